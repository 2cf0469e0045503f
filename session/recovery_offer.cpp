#include "recovery_offer.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <algorithm>

namespace orvenda {

namespace {

QString Native(const QString& path) {
    return QDir::toNativeSeparators(path);
}

}  // namespace

RecoveryOffer::RecoveryOffer(RecoveryOffer&&) noexcept = default;
RecoveryOffer& RecoveryOffer::operator=(RecoveryOffer&&) noexcept = default;
RecoveryOffer::~RecoveryOffer() = default;

QString RenameToDatedName(const QString& path, const QString& prefix, QString& error) {
    const QFileInfo info(path);
    const QString stem =
        QStringLiteral("%1/%2-%3")
            .arg(info.absolutePath(), prefix,
                 QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd-HHmmss")));
    for (int k = 1; k <= 1000; ++k) {
        const QString target =
            k == 1 ? stem + QStringLiteral(".orv") : QStringLiteral("%1-%2.orv").arg(stem).arg(k);
        if (QFileInfo::exists(target)) {
            continue;
        }
        QFile file(path);
        // QFile::rename never replaces an existing file.
        if (file.rename(target)) {
            return target;
        }
        if (!QFileInfo::exists(target)) {
            error = file.errorString();
            return QString();
        }
    }
    error = QStringLiteral("too many files of that name");
    return QString();
}

std::vector<RecoveryOffer> RecoveryOffer::Find(const QString& folder) {
    struct Found {
        RecoveryOffer offer;
        QDateTime written;
    };
    std::vector<Found> found;
    const QDir dir(folder);
    const QStringList names =
        dir.entryList({QStringLiteral("recovery-*.orv")}, QDir::Files | QDir::System);
    for (const QString& name : names) {
        const std::optional<int> slot = RecoverySlotOf(name);
        if (!slot) {
            continue;
        }
        auto lock = std::make_unique<QLockFile>(RecoveryLockPath(folder, *slot));
        lock->setStaleLockTime(0);
        if (!lock->tryLock(0)) {
            continue;  // a running program's file, or one that another start is offering
        }
        QFile::remove(RecoveryTempPath(folder, *slot));

        RecoveryOffer offer;
        offer.path_ = dir.filePath(name);
        offer.lock_ = std::move(lock);
        QByteArray bytes;
        QString problem;
        QFile file(offer.path_);
        if (!file.open(QIODevice::ReadOnly)) {
            problem = file.errorString();
        } else if (file.size() > maxSessionFileSize + recordSize) {
            problem = QStringLiteral("it is too large");
        } else {
            bytes = file.readAll();
            if (file.error() != QFileDevice::NoError) {
                problem = file.errorString();
            }
        }
        file.close();
        if (problem.isEmpty()) {
            RecoveryFileContent content = ReadRecoveryFileBytes(bytes);
            problem = content.problem;
            if (content.ok()) {
                offer.session_ = DecodeSession(content.state.records);
                problem = offer.session_.error;
                offer.mapNumber_ = content.state.mapNumber;
                offer.unsaved_ = content.state.unsaved;
            }
        }
        if (problem.isEmpty() && offer.meteorCount() == 0) {
            // Nothing to restore: a journal never leaves such a file.
            problem = QStringLiteral("it holds no meteors");
        }
        if (!problem.isEmpty()) {
            if (problem.endsWith(QLatin1Char('.'))) {
                problem.chop(1);  // the message below ends the sentence
            }
            QString error;
            const QString kept = RenameToDatedName(offer.path_, QStringLiteral("damaged"), error);
            offer.problem_ =
                kept.isEmpty()
                    ? QStringLiteral(
                          "The recovery file \"%1\" cannot be restored: %2. It could not be put "
                          "aside either (%3).")
                          .arg(Native(offer.path_), problem, error)
                    : QStringLiteral(
                          "The recovery file \"%1\" cannot be restored: %2. It was kept as "
                          "\"%3\".")
                          .arg(Native(offer.path_), problem, Native(kept));
            if (!kept.isEmpty()) {
                offer.path_ = kept;
            }
        }
        const QDateTime written = QFileInfo(offer.path_).lastModified();
        found.push_back({std::move(offer), written});
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const Found& a, const Found& b) { return a.written > b.written; });
    std::vector<RecoveryOffer> offers;
    offers.reserve(found.size());
    for (Found& f : found) {
        offers.push_back(std::move(f.offer));
    }
    return offers;
}

QString RecoveryOffer::question() const {
    return QStringLiteral(
               "Orvenda 2 ended before these meteors were saved: %1 meteors on Map %2. Restore "
               "them?")
        .arg(meteorCount())
        .arg(mapNumber_);
}

SetAsideResult RecoveryOffer::setAside() {
    SetAsideResult result;
    QString error;
    result.path = RenameToDatedName(path_, QStringLiteral("unsaved"), error);
    if (result.path.isEmpty()) {
        result.message =
            QStringLiteral(
                "The recovery file \"%1\" could not be put aside: %2. It will be offered again "
                "at the next start.")
                .arg(Native(path_), error);
        return result;
    }
    result.message =
        QStringLiteral("The meteors were kept in \"%1\". File > Open opens them as a session.")
            .arg(Native(result.path));
    path_ = result.path;
    return result;
}

QString RecoveryOffer::restored() {
    QFile file(path_);
    if (!file.remove()) {
        return QStringLiteral("The recovery file \"%1\" could not be removed: %2.")
            .arg(Native(path_), file.errorString());
    }
    return QString();
}

}  // namespace orvenda
