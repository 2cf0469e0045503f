#pragma once

// SIGTERM, SIGHUP and SIGINT as a Qt signal: the handler only writes the
// signal's number into a socket pair, and the event loop reads it there, so
// that the program ends through its own code instead of dying mid-handler.

#include <QObject>

class QSocketNotifier;

namespace orvenda {

class TerminationSignals : public QObject {
    Q_OBJECT

public:
    // Installs the handlers; only one object may exist at a time. The
    // handlers in place before are put back on destruction.
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

    // False when the socket pair or a handler could not be set up.
    bool isActive() const { return active_; }

signals:
    // Queued through the event loop: one emission per signal received.
    void terminationRequested(int signalNumber);

private:
    void readSignals();

    QSocketNotifier* notifier_ = nullptr;
    bool active_ = false;
};

}  // namespace orvenda
