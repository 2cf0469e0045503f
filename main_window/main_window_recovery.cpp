// The main window's side of the recovery journal: every change to the session
// is handed to the journal as it happens, and at start what an earlier run
// left unsaved is offered back.

#include <algorithm>

#include "main_window/main_window.h"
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
    journal_ = std::make_unique<RecoveryJournal>(folder);
    const QString problem = journal_->open();
    if (!problem.isEmpty()) {
        // Without a slot, changes would pile up unwritten: this run keeps no journal.
        journal_.reset();
        ShowProblem(problem);
    } else {
        // Emitted by the journal's worker thread; shown through the event loop.
        connect(journal_.get(), &RecoveryJournal::writeFailed, this, &MainWindow::ShowProblem);
        // Every row that comes or goes passes the grid model: Accept, Open,
        // Delete in the data sheet, Close and the change of chart.
        connect(
            model_, &SessionGridModel::rowsInserted, this,
            [this](const QModelIndex&, int first, int last) { JournalRowsInserted(first, last); });
        connect(model_, &SessionGridModel::rowsAboutToBeRemoved, this,
                [this](const QModelIndex&, int first, int last) {
                    JournalRowsAboutToBeRemoved(first, last);
                });
        // The session so far, normally none.
        journal_->reset(EncodeJournalRows(table_, 0, table_.rowCount() - 1, path_.mapNumber),
                        path_.mapNumber, sessionSaved_ == 0);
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
    sessionSaved_ = 0;
    model_->appendMeteors(offer.session().rows);
    ShowChart(chart, *image);
    marks_->DrawSessionMarks(-1);
    if (!journal_) {
        return;  // nothing else keeps them: the file stays for the next start
    }
    // The file goes only once this run's journal holds its meteors.
    const QString kept = journal_->flush();
    const QString removed = kept.isEmpty() ? offer.restored() : QString();
    if (!removed.isEmpty()) {
        ShowProblem(removed);
    }
}

void MainWindow::JournalRowsInserted(int first, int last) {
    journal_->append(EncodeJournalRows(table_, first, last, path_.mapNumber));
    journal_->setUnsaved(sessionSaved_ == 0);
}

void MainWindow::JournalRowsAboutToBeRemoved(int first, int last) {
    if (first == 0 && last == table_.rowCount() - 1) {
        journal_->reset({}, path_.mapNumber, false);
        return;
    }
    for (int row = last; row >= first; --row) {
        journal_->removeRow(row);
    }
    journal_->setUnsaved(true);  // only Delete removes some rows: a change the file lacks
}

void MainWindow::JournalChart() {
    if (journal_) {
        journal_->setChart(path_.mapNumber);
    }
}

void MainWindow::JournalSaved() {
    if (journal_) {
        journal_->saved();
    }
}

void MainWindow::FlushRecovery() {
    if (journal_) {
        journal_->flush();
    }
}

void MainWindow::EndOnSignal() {
    FlushRecovery();
    endedBySignal_ = true;
    EndProgram();
}

}  // namespace orvenda
