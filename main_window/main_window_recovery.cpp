// The main window's side of the recovery journal: every change to the session
// is handed to the journal as it happens, and at start what an earlier run
// left unsaved is offered back.

#include <QTimer>
#include <algorithm>
#include <cstdio>

#include "main_window/main_window.h"
#include "session/problem_text.h"
#include "session/recovery_journal.h"
#include "session/recovery_offer.h"

namespace orvenda {

namespace {

const QString recoveryTitle = QStringLiteral("Alert");

}  // namespace

void MainWindow::StartRecovery(const QString& folder) {
    if (journal_) {
        return;
    }
    recoveryFolder_ = folder;
    journal_ = std::make_unique<RecoveryJournal>(folder);
    const Expected<void> opened = journal_->open();
    if (!opened.ok()) {
        // Without a slot, changes would pile up unwritten: this run keeps no journal.
        journal_.reset();
        ShowProblem(ProblemText(opened.problem()));
    } else {
        // Emitted by the journal's worker thread; shown through the event loop.
        connect(journal_.get(), &RecoveryJournal::writeFailed, this,
                [this](const Problem& problem) { ShowProblem(ProblemText(problem)); });
        journalFeed_ = new JournalFeed(*document_, *journal_, this);
    }
    OfferRecovery(folder);
}

void MainWindow::OfferRecovery(const QString& folder) {
    std::vector<RecoveryOffer> offers = RecoveryOffer::Find(folder);
    for (const RecoveryOffer& offer : offers) {
        if (quitting_) {
            return;
        }
        if (!offer.ok()) {
            ShowProblem(offer.problem());
        }
    }
    // One session at a time: the others are offered at the next start.
    const auto good = std::find_if(offers.begin(), offers.end(),
                                   [](const RecoveryOffer& offer) { return offer.ok(); });
    if (good == offers.end() || quitting_) {
        return;
    }
    // A watching program (a test that ends this one while the question is
    // open) learns from a line on standard output that the question is up.
    if (qEnvironmentVariableIsSet("ORVENDA_READY_LINES")) {
        QTimer::singleShot(0, this, [] {
            std::fputs("ready: recovery question\n", stdout);
            std::fflush(stdout);
        });
    }
    const UserDialogs::Answer answer = dialogs_.askYesNo(this, recoveryTitle, good->question());
    // A question that went without an answer (the program is ending while it
    // was open) leaves the file as it is, for the next start.
    if (quitting_ || answer == UserDialogs::Answer::Cancel) {
        return;
    }
    if (answer == UserDialogs::Answer::No) {
        const SetAsideResult aside = good->setAside();
        dialogs_.showMessage(
            this, applicationTitle, aside.message,
            aside.ok() ? UserDialogs::Icon::Information : UserDialogs::Icon::Warning);
        return;
    }
    RestoreSession(*good);
}

void MainWindow::RestoreSession(RecoveryOffer& offer) {
    const int chart = offer.mapNumber();
    const std::optional<QImage> image = ReadChartImage(
        chart, QStringLiteral("The meteors were not restored; they will be offered again at the "
                              "next start."));
    if (!image) {
        return;
    }
    // Restored meteors are unsaved: Close, Quit and a change of chart ask first.
    document_->restore({offer.session().rows, static_cast<std::int16_t>(chart)});
    ShowChart(*image);
    marks_->DrawSessionMarks(-1);
    // The night's texts, where the observer left off.
    const JournalForm& form = offer.form();
    timeEdit_->setText(form.time);
    dateEdit_->setText(form.date);
    headerEdit_->setText(form.header);
    placeEdit_->setText(form.place);
    observerEdit_->setText(form.observer);
    if (!journal_) {
        return;  // nothing else keeps them: the file stays for the next start
    }
    // What the next question counts carries over; the file goes only once
    // this run's journal holds its meteors.
    journal_->setSavedRows(offer.meteorCount() - offer.unsavedMeteorCount(),
                           offer.deletedMeteorCount());
    keepFormInJournal();
    const bool kept = journal_->flush().ok();
    const QString removed = kept ? offer.restored() : QString();
    if (!removed.isEmpty()) {
        ShowProblem(removed);
    }
}

void MainWindow::keepFormInJournal() {
    if (journal_) {
        journal_->setForm({timeEdit_->text(), dateEdit_->text(), headerEdit_->text(),
                           placeEdit_->text(), observerEdit_->text()});
    }
}

void MainWindow::FlushRecovery() {
    if (journal_) {
        // A failure was told when it happened (writeFailed).
        static_cast<void>(journal_->flush());
    }
}

void MainWindow::EndOnSignal() {
    FlushRecovery();
    endedBySignal_ = true;
    EndProgram();
}

}  // namespace orvenda
