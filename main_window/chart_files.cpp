#include "chart_files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace orvenda {

namespace {

// `local` (relative to the working directory) when it exists, else
// `installed` (relative to the program's folder) when that exists, else `local`.
QString LocalOrInstalled(const QString& local, const QString& installed) {
    if (QFileInfo::exists(local)) {
        return local;
    }
    const QString beside = QDir(QCoreApplication::applicationDirPath()).filePath(installed);
    if (QFileInfo::exists(beside)) {
        return QDir::cleanPath(beside);
    }
    return local;
}

// A shower table larger than this is not a table (112 showers take 11 kB).
constexpr qint64 kMaxShowerTableBytes = 16 * 1024 * 1024;

}  // namespace

QString ChartImagePath(int mapNumber) {
    const QString name = QStringLiteral("map%1.jpg").arg(mapNumber);
    return LocalOrInstalled(QDir(QStringLiteral("maps")).filePath(name),
                            QStringLiteral("../share/orvenda2/maps/") + name);
}

QStringList ChartImageFolders() {
    return {QDir(QStringLiteral("maps")).absolutePath(),
            QDir::cleanPath(QDir(QCoreApplication::applicationDirPath())
                                .filePath(QStringLiteral("../share/orvenda2/maps")))};
}

QString MissingChartNote(int mapNumber) {
    if (QFileInfo::exists(ChartImagePath(mapNumber))) {
        return QString();
    }
    QStringList folders;
    for (const QString& folder : ChartImageFolders()) {
        folders << QStringLiteral("\"%1\"").arg(QDir::toNativeSeparators(folder));
    }
    return QStringLiteral("It is in none of the folders searched: %1.")
        .arg(folders.join(QStringLiteral(" and ")));
}

QString ShowerTablePath() {
    return LocalOrInstalled(QStringLiteral("showers.csv"),
                            QStringLiteral("../share/orvenda2/showers/showers.csv"));
}

LoadedShowerTable LoadShowerTable(const QString& path) {
    LoadedShowerTable loaded;
    const QString shown = QDir::toNativeSeparators(path);
    const auto readFailure = [&shown](const QString& reason) {
        return QStringLiteral("The shower table \"%1\" could not be read: %2.").arg(shown, reason);
    };
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        loaded.error = readFailure(file.errorString());
        return loaded;
    }
    if (file.size() > kMaxShowerTableBytes) {
        loaded.error = QStringLiteral("The shower table \"%1\" is too large (more than %2 bytes).")
                           .arg(shown)
                           .arg(kMaxShowerTableBytes);
        return loaded;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        loaded.error = readFailure(file.errorString());
        return loaded;
    }
    ShowerTableReading reading = ParseShowerTable(
        std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    if (!reading.ok()) {
        loaded.error = QStringLiteral("The shower table \"%1\" cannot be used: %2.")
                           .arg(shown, QString::fromStdString(DescribeTableError(reading)));
        return loaded;
    }
    loaded.showers = std::move(reading.showers);
    return loaded;
}

}  // namespace orvenda
