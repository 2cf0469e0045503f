#include "radiant_search_dialog.h"

#include <QDir>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImageWriter>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSaveFile>
#include <QTableWidget>
#include <QVBoxLayout>

#include "session/file_io.h"
#include "session/problem_text.h"
#include "session/session_file.h"

namespace orvenda {

namespace {

const QString kTitle = QStringLiteral("Radiant search");

QString Fixed(double value) {
    return QString::number(value, 'f', 2);
}

}  // namespace

RadiantSearchDialog::RadiantSearchDialog(UserDialogs& dialogs, QWidget* parent)
    : QDialog(parent), dialogs_(dialogs) {
    setObjectName(QStringLiteral("RadiantSearchDialog"));
    setWindowTitle(kTitle);

    sessions_ = new QListWidget(this);
    sessions_->setObjectName(QStringLiteral("sessions"));
    auto* add = new QPushButton(QStringLiteral("Add files…"), this);
    add->setObjectName(QStringLiteral("addFiles"));
    auto* remove = new QPushButton(QStringLiteral("Remove"), this);
    remove->setObjectName(QStringLiteral("removeFile"));
    connect(add, &QPushButton::clicked, this, &RadiantSearchDialog::addFiles);
    connect(remove, &QPushButton::clicked, this, &RadiantSearchDialog::removeFile);

    sigma_ = new QDoubleSpinBox(this);
    sigma_->setObjectName(QStringLiteral("sigma"));
    sigma_->setRange(0.2, 10);
    sigma_->setSingleStep(0.1);
    sigma_->setDecimals(1);
    sigma_->setSuffix(QStringLiteral("°"));
    sigma_->setValue(RadiantSearchSettings().sigma);
    window_ = new QDoubleSpinBox(this);
    window_->setObjectName(QStringLiteral("lsunWindow"));
    window_->setRange(0.5, 30);
    window_->setSingleStep(0.5);
    window_->setDecimals(1);
    window_->setSuffix(QStringLiteral("°"));
    window_->setValue(RadiantSearchSettings().lsunWindow);

    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("progress"));
    progress_->setRange(0, 100);
    progress_->setValue(0);
    search_ = new QPushButton(QStringLiteral("Search"), this);
    search_->setObjectName(QStringLiteral("search"));
    search_->setDefault(true);
    cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
    cancel_->setObjectName(QStringLiteral("cancel"));
    cancel_->setEnabled(false);
    connect(search_, &QPushButton::clicked, this, &RadiantSearchDialog::startSearch);
    connect(cancel_, &QPushButton::clicked, this, &RadiantSearchDialog::cancelSearch);
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("status"));

    peaks_ = new QTableWidget(0, 7, this);
    peaks_->setObjectName(QStringLiteral("peaks"));
    peaks_->setHorizontalHeaderLabels({QStringLiteral("RA"), QStringLiteral("Dec"),
                                       QStringLiteral("members"), QStringLiteral("significance"),
                                       QStringLiteral("shower"), QStringLiteral("λ☉ from"),
                                       QStringLiteral("λ☉ to")});
    peaks_->setSelectionBehavior(QAbstractItemView::SelectRows);
    peaks_->setSelectionMode(QAbstractItemView::SingleSelection);
    peaks_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    peaks_->verticalHeader()->setVisible(false);
    connect(peaks_, &QTableWidget::itemSelectionChanged, this, &RadiantSearchDialog::choosePeak);

    exportCsv_ = new QPushButton(QStringLiteral("Export CSV…"), this);
    exportCsv_->setObjectName(QStringLiteral("exportCsv"));
    exportPng_ = new QPushButton(QStringLiteral("Export PNG…"), this);
    exportPng_->setObjectName(QStringLiteral("exportPng"));
    exportCsv_->setEnabled(false);
    exportPng_->setEnabled(false);
    connect(exportCsv_, &QPushButton::clicked, this, &RadiantSearchDialog::exportCsv);
    connect(exportPng_, &QPushButton::clicked, this, &RadiantSearchDialog::exportPng);
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    auto* fileButtons = new QVBoxLayout;
    fileButtons->addWidget(add);
    fileButtons->addWidget(remove);
    fileButtons->addStretch();
    auto* files = new QHBoxLayout;
    files->addWidget(sessions_);
    files->addLayout(fileButtons);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Plotting error σ:"), sigma_);
    form->addRow(QStringLiteral("Window of solar longitude:"), window_);
    auto* run = new QHBoxLayout;
    run->addWidget(progress_, 1);
    run->addWidget(search_);
    run->addWidget(cancel_);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(exportCsv_);
    bottom->addWidget(exportPng_);
    bottom->addStretch();
    bottom->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Sessions:"), this));
    layout->addLayout(files);
    layout->addLayout(form);
    layout->addLayout(run);
    layout->addWidget(status_);
    layout->addWidget(peaks_, 1);
    layout->addLayout(bottom);
    resize(640, 520);
}

RadiantSearchDialog::~RadiantSearchDialog() {
    if (worker_) {
        cancelFlag_->store(true);
        worker_->join();
    }
}

namespace {

QString CurrentSessionName(std::size_t meteors) {
    return QStringLiteral("Current session (%1 meteors)").arg(meteors);
}

}  // namespace

void RadiantSearchDialog::setCurrentSession(const std::vector<PlottedMeteor>& meteors, int chart) {
    const bool had = !sources_.empty() && sources_.front().current;
    if (had) {
        sources_.erase(sources_.begin());
    }
    currentChanged_ = false;
    Source source;
    source.name = CurrentSessionName(meteors.size());
    source.current = true;
    source.paths = RadiantPathsOf(meteors, chart, nullptr, &source.rows);
    if (had) {
        sessions_->item(0)->setText(source.name);
    } else {
        sessions_->insertItem(0, source.name);
    }
    sources_.insert(sources_.begin(), std::move(source));
}

void RadiantSearchDialog::takeCurrentSession() {
    if (currentSource_) {
        const CurrentSession current = currentSource_();
        setCurrentSession(current.meteors, current.chart);
    }
}

void RadiantSearchDialog::currentSessionChanged(int meteors) {
    if (sources_.empty() || !sources_.front().current) {
        return;
    }
    currentChanged_ = true;
    sessions_->item(0)->setText(CurrentSessionName(static_cast<std::size_t>(std::max(0, meteors))));
    bool forgotten = false;
    for (int& row : pathRows_) {
        forgotten = forgotten || row >= 0;
        row = -1;
    }
    if (forgotten && !worker_) {
        status_->setText(
            QStringLiteral("The session has changed since this search: search again "
                           "to see its meteors in the data sheet."));
    }
}

bool RadiantSearchDialog::addSessionFile(const QString& path) {
    const Expected<QByteArray> bytes = ReadWholeFile(path, maxSessionFileSize);
    if (!bytes) {
        dialogs_.showMessage(this, kTitle, ProblemText(bytes.problem()),
                             UserDialogs::Icon::Warning);
        return false;
    }
    const DecodedSession session = DecodeSession(*bytes);
    if (!session.ok()) {
        dialogs_.showMessage(this, kTitle, RefusedSessionFile(path, session.error),
                             UserDialogs::Icon::Warning);
        return false;
    }
    Source source;
    source.name = QDir::toNativeSeparators(path);
    source.paths = RadiantPathsOf(PlottedMeteorsOf(session.rows), session.mapNumber.value_or(0),
                                  nullptr, &source.rows);
    sessions_->addItem(source.name);
    sources_.push_back(std::move(source));
    return true;
}

void RadiantSearchDialog::addFiles() {
    const QString path = dialogs_.openFileName(this, QStringLiteral("Add a session file"),
                                               QString(), QStringLiteral("Orvenda Files (*.orv)"));
    if (!path.isEmpty()) {
        addSessionFile(path);
    }
}

void RadiantSearchDialog::removeFile() {
    const int row = sessions_->currentRow();
    if (row < 0 || row >= static_cast<int>(sources_.size()) ||
        sources_[static_cast<std::size_t>(row)].current) {
        return;
    }
    sources_.erase(sources_.begin() + row);
    delete sessions_->takeItem(row);
}

void RadiantSearchDialog::setPictureSource(std::function<QImage()> source) {
    pictureSource_ = std::move(source);
    exportPng_->setEnabled(pictureSource_ && !result_.density.empty());
}

void RadiantSearchDialog::setBusy(bool busy) {
    search_->setEnabled(!busy);
    cancel_->setEnabled(busy);
    sigma_->setEnabled(!busy);
    window_->setEnabled(!busy);
    exportCsv_->setEnabled(!busy && !result_.peaks.empty());
    exportPng_->setEnabled(!busy && pictureSource_ && !result_.density.empty());
}

void RadiantSearchDialog::startSearch() {
    if (worker_) {
        return;
    }
    if (currentChanged_) {
        takeCurrentSession();
    }
    std::vector<RadiantSearchPath> paths;
    pathRows_.clear();
    pathEnds_.clear();
    for (const Source& source : sources_) {
        for (std::size_t i = 0; i < source.paths.size(); ++i) {
            paths.push_back(source.paths[i]);
            pathRows_.push_back(source.current ? static_cast<int>(source.rows[i]) : -1);
            pathEnds_.push_back({source.paths[i].begin, source.paths[i].end});
        }
    }
    RadiantSearchSettings settings;
    settings.sigma = sigma_->value();
    settings.lsunWindow = window_->value();
    result_ = RadiantSearchResult();
    peaks_->setRowCount(0);
    progress_->setValue(0);
    status_->setText(QStringLiteral("Searching %1 paths…").arg(paths.size()));
    setBusy(true);

    cancelFlag_ = std::make_shared<std::atomic<bool>>(false);
    auto flag = cancelFlag_;
    auto lastPercent = std::make_shared<std::atomic<int>>(0);
    QPointer<RadiantSearchDialog> self(this);
    const ShowerTable* showers = showers_;
    worker_ = std::make_unique<std::thread>(
        [self, flag, lastPercent, showers, settings, paths = std::move(paths)] {
            RadiantSearchResult result = SearchRadiants(
                paths, settings, showers,
                [self, lastPercent](double fraction) {
                    const int percent = static_cast<int>(fraction * 100);
                    if (percent > lastPercent->exchange(percent)) {
                        QMetaObject::invokeMethod(
                            self.data(),
                            [self, percent] {
                                if (self) {
                                    self->progress_->setValue(percent);
                                }
                            },
                            Qt::QueuedConnection);
                    }
                },
                flag.get());
            QMetaObject::invokeMethod(
                self.data(),
                [self, result = std::move(result)]() mutable {
                    if (self) {
                        self->finish(std::move(result));
                    }
                },
                Qt::QueuedConnection);
        });
}

void RadiantSearchDialog::cancelSearch() {
    if (cancelFlag_) {
        cancelFlag_->store(true);
    }
}

void RadiantSearchDialog::finish(RadiantSearchResult result) {
    if (worker_) {
        worker_->join();
        worker_.reset();
    }
    result_ = std::move(result);
    if (result_.cancelled) {
        status_->setText(QStringLiteral("Search cancelled."));
        progress_->setValue(0);
    } else {
        progress_->setValue(100);
        status_->setText(QStringLiteral("%1 peaks of significance 2 or more in %2 windows of "
                                        "solar longitude.")
                             .arg(result_.peaks.size())
                             .arg(result_.windows));
    }
    showPeaks();
    setBusy(false);
    emit searchFinished();
}

void RadiantSearchDialog::showPeaks() {
    peaks_->setRowCount(static_cast<int>(result_.peaks.size()));
    for (std::size_t i = 0; i < result_.peaks.size(); ++i) {
        const RadiantPeak& peak = result_.peaks[i];
        const QStringList cells{Fixed(peak.position.ra),
                                Fixed(peak.position.dec),
                                QString::number(peak.members.size()),
                                Fixed(peak.significance),
                                QString::fromStdString(peak.shower),
                                Fixed(peak.lsunFrom),
                                Fixed(peak.lsunTo)};
        for (int column = 0; column < cells.size(); ++column) {
            peaks_->setItem(static_cast<int>(i), column, new QTableWidgetItem(cells[column]));
        }
    }
}

void RadiantSearchDialog::choosePeak() {
    const QList<QTableWidgetItem*> selected = peaks_->selectedItems();
    if (selected.isEmpty()) {
        return;
    }
    const int peak = selected.first()->row();
    if (peak < 0 || peak >= static_cast<int>(result_.peaks.size())) {
        return;
    }
    QList<int> rows;
    for (std::size_t index : result_.peaks[static_cast<std::size_t>(peak)].members) {
        if (index < pathRows_.size() && pathRows_[index] >= 0) {
            rows << pathRows_[index];
        }
    }
    std::sort(rows.begin(), rows.end());
    emit peakChosen(peak, rows);
}

std::vector<std::array<SkyPosition, 2>> RadiantSearchDialog::memberPaths(std::size_t peak) const {
    std::vector<std::array<SkyPosition, 2>> paths;
    if (peak < result_.peaks.size()) {
        for (std::size_t index : result_.peaks[peak].members) {
            if (index < pathEnds_.size()) {
                paths.push_back(pathEnds_[index]);
            }
        }
    }
    return paths;
}

void RadiantSearchDialog::exportCsv() {
    const QString path = dialogs_.saveFileName(this, QStringLiteral("Export the peaks"), QString(),
                                               QStringLiteral("CSV Files (*.csv)"));
    if (path.isEmpty()) {
        return;
    }
    const std::string text = RadiantPeaksCsv(result_.peaks);
    const Expected<void> written =
        WriteWholeFile(path, QByteArray(text.data(), static_cast<qsizetype>(text.size())));
    if (!written) {
        dialogs_.showMessage(this, kTitle, ProblemText(written.problem()),
                             UserDialogs::Icon::Warning);
    }
}

void RadiantSearchDialog::exportPng() {
    if (!pictureSource_) {
        return;
    }
    const QString path = dialogs_.saveFileName(this, QStringLiteral("Export the map"), QString(),
                                               QStringLiteral("PNG Images (*.png)"));
    if (path.isEmpty()) {
        return;
    }
    QSaveFile file(path);
    QImageWriter writer(&file, "png");
    const bool written =
        file.open(QIODevice::WriteOnly) && writer.write(pictureSource_()) && file.commit();
    if (!written) {
        const QString reason = writer.error() != QImageWriter::UnknownError ? writer.errorString()
                                                                            : file.errorString();
        dialogs_.showMessage(this, kTitle,
                             QStringLiteral("The map could not be written to \"%1\": %2.")
                                 .arg(QDir::toNativeSeparators(path), reason),
                             UserDialogs::Icon::Warning);
    }
}

}  // namespace orvenda
