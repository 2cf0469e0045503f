// orvenda_chartgen: draws the nine chart images, the title image and the
// window icon from the star catalogue extract.
//
//   orvenda_chartgen <catalog dir> <maps dir> <resources dir>
//
// Writes <maps dir>/map1.jpg .. map9.jpg and, in <resources dir>, title.jpg
// and icon-16.png .. icon-256.png. The output depends only on the catalogue
// and the installed fonts, so repeated runs on one machine give the same bytes.

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QSaveFile>
#include <QString>
#include <cstdio>

#include "tools/chartgen/catalog.h"
#include "tools/chartgen/chart_images.h"

namespace {

// Writes an image atomically; JPEGs are baseline (not progressive).
bool WriteImage(const QImage& image, const QString& path) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        std::fprintf(stderr, "cannot write %s: %s\n", qPrintable(path),
                     qPrintable(file.errorString()));
        return false;
    }
    const bool jpeg = path.endsWith(QLatin1String(".jpg"));
    QImageWriter writer(&file, jpeg ? "jpeg" : "png");
    if (jpeg) {
        writer.setQuality(90);
        writer.setOptimizedWrite(false);
        writer.setProgressiveScanWrite(false);
    }
    if (!writer.write(image) || !file.commit()) {
        std::fprintf(stderr, "cannot write %s: %s\n", qPrintable(path),
                     qPrintable(writer.errorString()));
        return false;
    }
    std::printf("wrote %s\n", qPrintable(path));
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);
    const QStringList args = QGuiApplication::arguments();
    if (args.size() != 4) {
        std::fprintf(stderr, "usage: orvenda_chartgen <catalog dir> <maps dir> <resources dir>\n");
        return 2;
    }
    QString error;
    const auto catalog = orvenda::chartgen::LoadCatalog(args[1], &error);
    if (!catalog) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    const QDir maps(args[2]);
    const QDir resources(args[3]);
    if (!QDir().mkpath(maps.path()) || !QDir().mkpath(resources.path())) {
        std::fprintf(stderr, "cannot create the output folders\n");
        return 1;
    }

    bool ok = true;
    for (int map = 1; map <= 9; ++map) {
        orvenda::chartgen::ChartReport report;
        const QImage chart = orvenda::chartgen::DrawChart(map, *catalog, &report);
        for (const QString& note : report.notes) {
            std::printf("map%d: %s\n", map, qPrintable(note));
        }
        for (const QString& problem : report.problems) {
            std::fprintf(stderr, "map%d: %s\n", map, qPrintable(problem));
        }
        // A chart that hides a bright star or misses a name is not written.
        ok = report.problems.isEmpty() &&
             WriteImage(chart, maps.filePath(QStringLiteral("map%1.jpg").arg(map))) && ok;
    }
    ok = WriteImage(orvenda::chartgen::DrawTitleImage(*catalog),
                    resources.filePath(QStringLiteral("title.jpg"))) &&
         ok;
    for (const int size : {16, 32, 48, 128, 256}) {
        ok = WriteImage(orvenda::chartgen::DrawIcon(size),
                        resources.filePath(QStringLiteral("icon-%1.png").arg(size))) &&
             ok;
    }
    return ok ? 0 : 1;
}
