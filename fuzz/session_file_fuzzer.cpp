// Fuzz target: arbitrary bytes opened as a session file, as File > Open reads
// them; a file that opens must save and open again unchanged.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "fuzz/fuzz_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::vector<QLocale> locales = orvenda::fuzzing::CheckedLocales();
    const QByteArrayView bytes(data, static_cast<qsizetype>(size));
    for (const QLocale& locale : locales) {
        const QString problem = orvenda::fuzzing::CheckSessionFile(bytes, locale);
        if (!problem.isEmpty()) {
            std::fprintf(stderr, "session file check failed (%s): %s\n", qPrintable(locale.name()),
                         qPrintable(problem));
            std::abort();
        }
    }
    return 0;
}
