#pragma once

// A command's outcome as the user would read it: empty when it succeeded, so
// that a failing check shows the sentence.

#include <QString>

#include "session/expected.h"
#include "session/problem_text.h"

namespace orvenda::test_support {

inline QString ProblemOf(const Expected<void>& outcome) {
    return outcome.ok() ? QString() : ProblemText(outcome.problem());
}

}  // namespace orvenda::test_support
