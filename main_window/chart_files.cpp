#include "chart_files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace orvenda {

QString ChartImagePath(int mapNumber) {
    const QString name = QStringLiteral("map%1.jpg").arg(mapNumber);
    const QString local = QDir(QStringLiteral("maps")).filePath(name);
    if (QFileInfo::exists(local)) {
        return local;
    }
    const QString installed = QDir(QCoreApplication::applicationDirPath())
                                  .filePath(QStringLiteral("../share/orvenda2/maps/") + name);
    if (QFileInfo::exists(installed)) {
        return QDir::cleanPath(installed);
    }
    return local;
}

}  // namespace orvenda
