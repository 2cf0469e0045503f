// Runs the scripted session through the recovery journal and prints the
// number of each step once the journal has it on disk; the kill test kills
// this program at random points.
//
// Usage: journal_kill_child <folder> <seed> <steps>

#include <QLocale>
#include <QString>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "tests/reliability/journal_script.h"
#include "tests/support/problem_of.h"

int main(int argc, char** argv) {
    using namespace orvenda;
    using namespace orvenda::journal_script;
    using test_support::ProblemOf;
    if (argc != 4) {
        std::fprintf(stderr, "usage: journal_kill_child <folder> <seed> <steps>\n");
        return 2;
    }
    QLocale::setDefault(QLocale::c());
    const std::vector<Step> steps =
        MakeScript(static_cast<unsigned>(std::atoi(argv[2])), std::atoi(argv[3]));
    RecoveryJournal journal(QString::fromLocal8Bit(argv[1]));
    const QString error = ProblemOf(journal.open());
    if (!error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    Model model;
    for (std::size_t k = 0; k < steps.size(); ++k) {
        for (const Op& op : steps[k]) {
            Perform(journal, op, model);
            model.apply(op);
        }
        const QString failure = ProblemOf(journal.flush());
        if (!failure.isEmpty()) {
            std::fprintf(stderr, "%s\n", qPrintable(failure));
            return 1;
        }
        std::printf("%zu\n", k);
        std::fflush(stdout);
    }
    // Done: wait for the kill, which the test always sends.
    std::this_thread::sleep_for(std::chrono::seconds(30));
    return 0;
}
