// SIGTERM, SIGHUP and SIGINT reach the event loop as a Qt signal instead of
// ending the program where it stands.

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <csignal>

#include "main_window/termination_signals.h"

namespace orvenda {
namespace {

TEST(TerminationSignals, EachSignalArrivesThroughTheEventLoop) {
    for (const int signalNumber : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(signalNumber);
        TerminationSignals termination;
        ASSERT_TRUE(termination.isActive());
        QSignalSpy spy(&termination, &TerminationSignals::terminationRequested);
        ASSERT_EQ(std::raise(signalNumber), 0);
        ASSERT_EQ(std::raise(signalNumber), 0);
        // Not from inside the handler: only the event loop delivers it.
        EXPECT_EQ(spy.count(), 0);
        ASSERT_TRUE(spy.wait(5000));
        if (spy.count() < 2) {
            spy.wait(1000);
        }
        ASSERT_EQ(spy.count(), 2);
        EXPECT_EQ(spy[0][0].toInt(), signalNumber);
        EXPECT_EQ(spy[1][0].toInt(), signalNumber);
    }
}

TEST(TerminationSignals, TheFormerHandlersComeBack) {
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    struct sigaction before = {};
    ASSERT_EQ(::sigaction(SIGHUP, &ignore, &before), 0);
    { TerminationSignals termination; }
    struct sigaction after = {};
    ASSERT_EQ(::sigaction(SIGHUP, &before, &after), 0);
    EXPECT_EQ(after.sa_handler, SIG_IGN);
}

}  // namespace
}  // namespace orvenda
