// A program killed at random points of its session: what the next start
// offers is exactly the session as of the last change the program finished.
//
// The child (journal_kill_child) runs a scripted session through the recovery
// journal and prints a step's number once the journal has that step on disk.
// After a SIGKILL, with step L the last number printed, recovery may offer:
//   - the session after step L, or
//   - the session after any journal call of step L + 1 (the kill came after
//     the journal wrote part or all of the next step but before its number
//     was printed);
// with no number printed, nothing or a state of step 0. Never an older state,
// never a state of step L + 2 or later, never a damaged file.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>
#include <random>
#include <thread>

#include "session/recovery_offer.h"
#include "tests/reliability/journal_script.h"

namespace orvenda {
namespace {

using journal_script::Expected;
using journal_script::MakeScript;
using journal_script::Model;
using journal_script::Op;
using journal_script::Step;

// The number on the last whole line, -1 for none.
int LastPrinted(const QByteArray& output) {
    const qsizetype end = output.lastIndexOf('\n');
    if (end < 0) {
        return -1;
    }
    const qsizetype start = output.lastIndexOf('\n', end - 1) + 1;
    return output.mid(start, end - start).toInt();
}

// What recovery offers in folder, in the terms of the model.
struct Offered {
    bool damaged = false;
    int offers = 0;
    Expected state;
};

Offered Recover(const QString& folder) {
    Offered offered;
    std::vector<RecoveryOffer> offers = RecoveryOffer::Find(folder);
    offered.offers = static_cast<int>(offers.size());
    if (offers.empty()) {
        return offered;
    }
    RecoveryOffer& offer = offers.front();
    offered.damaged = !offer.ok();
    if (offer.ok()) {
        SessionTable table;
        table.appendAll(offer.session().rows);
        offered.state.records = EncodeSession(table, offer.mapNumber()).bytes;
        offered.state.mapNumber = offer.mapNumber();
        offered.state.unsaved = offer.unsaved();
        offer.restored();  // an empty folder for the next run
    }
    return offered;
}

TEST(JournalKill, RecoveryOffersTheSessionAsOfTheLastFinishedChange) {
    QLocale::setDefault(QLocale::c());
    constexpr unsigned seed = 20240812;
    constexpr int stepCount = 30;
    constexpr int runs = 50;
    const std::vector<Step> steps = MakeScript(seed, stepCount);

    // The states after each journal call of each step.
    std::vector<std::vector<Expected>> statesOf(steps.size());
    Model model;
    const Expected initial = model.expected();
    for (std::size_t k = 0; k < steps.size(); ++k) {
        for (const Op& op : steps[k]) {
            model.apply(op);
            statesOf[k].push_back(model.expected());
        }
    }

    // A SIGKILL tests what the rename promises, not what fsync does (that is
    // for power cuts), so the folder may live in memory, where fsync costs
    // nothing and the runs are quick.
    const QString memory = QStringLiteral("/dev/shm");
    const bool inMemory = QFileInfo(memory).isDir() && QFileInfo(memory).isWritable();
    QTemporaryDir dir((inMemory ? memory : QDir::tempPath()) +
                      QStringLiteral("/orvenda-kill-XXXXXX"));
    ASSERT_TRUE(dir.isValid());
    std::mt19937 random(seed);
    int killedMidWrite = 0;
    int killedBeforePrint = 0;
    for (int run = 0; run < runs; ++run) {
        SCOPED_TRACE(run);
        const int target = std::uniform_int_distribution<int>(-1, stepCount - 2)(random);
        const int delayMicroseconds = std::uniform_int_distribution<int>(0, 3000)(random);

        QProcess child;
        child.start(QStringLiteral(ORVENDA_JOURNAL_KILL_CHILD),
                    {dir.path(), QString::number(seed), QString::number(stepCount)});
        ASSERT_TRUE(child.waitForStarted());
        QByteArray output;
        while (LastPrinted(output) < target && child.state() == QProcess::Running) {
            child.waitForReadyRead(5000);
            output += child.readAllStandardOutput();
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicroseconds));
        child.kill();
        ASSERT_TRUE(child.waitForFinished(5000));
        output += child.readAllStandardOutput();
        ASSERT_EQ(child.exitStatus(), QProcess::CrashExit)
            << "the child failed: " << child.readAllStandardError().toStdString();

        if (QFile::exists(RecoveryTempPath(dir.path(), 1))) {
            ++killedMidWrite;
        }
        const int printed = LastPrinted(output);
        std::vector<Expected> allowed{printed < 0 ? initial : statesOf[printed].back()};
        if (printed + 1 < stepCount) {
            const std::vector<Expected>& next = statesOf[printed + 1];
            allowed.insert(allowed.end(), next.begin(), next.end());
        }

        const Offered offered = Recover(dir.path());
        ASSERT_FALSE(offered.damaged);
        ASSERT_LE(offered.offers, 1);
        const auto match = std::find(allowed.begin(), allowed.end(), offered.state);
        ASSERT_NE(match, allowed.end()) << "after step " << printed << ", offered "
                                        << (offered.state.records ? "a session" : "nothing")
                                        << " that is neither that step's nor the next's";
        if (match != allowed.begin() && !(*match == allowed.front())) {
            ++killedBeforePrint;
        }
        // Restored, the file is gone; with it, the dead child's temporary
        // file and lock. Without a file, they stay for the next child to take over.
        const QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
        if (offered.offers == 1) {
            EXPECT_TRUE(left.isEmpty()) << left.join(' ').toStdString();
        } else {
            EXPECT_TRUE(left.filter(QStringLiteral(".orv")).isEmpty())
                << left.join(' ').toStdString();
        }
    }
    RecordProperty("killed_mid_write", killedMidWrite);
    RecordProperty("killed_between_write_and_print", killedBeforePrint);
}

}  // namespace
}  // namespace orvenda
