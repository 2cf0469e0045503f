#pragma once

// Tools > Radiant search…: chooses the sessions (the current one and any
// session files), the window of solar longitude and the plotting error, runs
// the search on a worker thread with a progress bar and Cancel, and lists the
// peaks. Choosing a peak reports its member paths of the current session
// (memberPaths gives them from every session searched); the peaks export as
// CSV and the map as PNG, through UserDialogs.

#include <QDialog>
#include <QImage>
#include <QList>
#include <QString>
#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "main_window/shower_association.h"
#include "main_window/user_dialogs.h"
#include "session/session_table.h"
#include "showers/radiant_search.h"

class QDoubleSpinBox;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTableWidget;

namespace orvenda {

class RadiantSearchDialog : public QDialog {
    Q_OBJECT
public:
    RadiantSearchDialog(UserDialogs& dialogs, QWidget* parent = nullptr);
    ~RadiantSearchDialog() override;

    // The current session: its meteors (as the association takes them, in
    // row order) and its chart (0 for none). Peaks report their members among
    // these rows.
    void setCurrentSession(const std::vector<PlottedMeteor>& meteors, int chart);
    // Where the current session comes from again when it changed.
    struct CurrentSession {
        std::vector<PlottedMeteor> meteors;
        int chart = 0;
    };
    void setCurrentSessionSource(std::function<CurrentSession()> source) {
        currentSource_ = std::move(source);
    }
    // Takes the current session from the source, as it is now (nothing
    // without a source).
    void takeCurrentSession();
    // The current session changed and holds `meteors` meteors now: the next
    // search takes it from the source again, and the peaks of the last
    // search no longer say which of its rows are their members.
    void currentSessionChanged(int meteors);
    // Adds a session file as the file dialog would; false (and a message)
    // when it cannot be read or is no session file.
    bool addSessionFile(const QString& path);
    // The shower table the peaks are named from (none: not named).
    void setShowers(const ShowerTable* showers) { showers_ = showers; }
    // Where Export PNG takes its picture (the chart with the density layer);
    // without it the button is disabled.
    void setPictureSource(std::function<QImage()> source);

    // Starts the search (as the Search button does); the result comes with
    // searchFinished.
    void startSearch();
    void cancelSearch();
    bool isSearching() const { return worker_ != nullptr; }

    const RadiantSearchResult& result() const { return result_; }
    // The member paths of peak `peak` of the last search, from every session
    // searched: each path's beginning and end.
    std::vector<std::array<SkyPosition, 2>> memberPaths(std::size_t peak) const;

    // The controls, for tests and the window's wiring.
    QDoubleSpinBox* sigmaBox() const { return sigma_; }
    QDoubleSpinBox* windowBox() const { return window_; }
    QTableWidget* peakTable() const { return peaks_; }
    QProgressBar* progressBar() const { return progress_; }
    QPushButton* searchButton() const { return search_; }
    QPushButton* cancelButton() const { return cancel_; }
    QLabel* statusLabel() const { return status_; }

    // The exports, as their buttons run them.
    void exportCsv();
    void exportPng();

signals:
    // A search ended (cancelled or not); result() holds what it found.
    void searchFinished();
    // A peak was chosen: its index in result().peaks and its member paths
    // among the current session's rows (0-based, ascending).
    void peakChosen(int peak, const QList<int>& currentRows);

private:
    void addFiles();
    void removeFile();
    void finish(RadiantSearchResult result);
    void showPeaks();
    void choosePeak();
    void setBusy(bool busy);

    UserDialogs& dialogs_;
    const ShowerTable* showers_ = nullptr;
    std::function<QImage()> pictureSource_;

    struct Source {
        QString name;
        std::vector<RadiantSearchPath> paths;
        std::vector<std::size_t> rows;  // the row of each path in its session
        bool current = false;
    };
    std::vector<Source> sources_;
    std::function<CurrentSession()> currentSource_;
    bool currentChanged_ = false;  // since it was last taken from the source
    std::vector<int> pathRows_;    // of the last search: current-session row, or -1
    std::vector<std::array<SkyPosition, 2>> pathEnds_;  // of the last search

    RadiantSearchResult result_;
    std::unique_ptr<std::thread> worker_;
    std::shared_ptr<std::atomic<bool>> cancelFlag_;

    QListWidget* sessions_ = nullptr;
    QDoubleSpinBox* sigma_ = nullptr;
    QDoubleSpinBox* window_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QPushButton* search_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* exportCsv_ = nullptr;
    QPushButton* exportPng_ = nullptr;
    QLabel* status_ = nullptr;
    QTableWidget* peaks_ = nullptr;
};

}  // namespace orvenda
