// Writes a realistic session file, by default at the size limit of 32,767
// meteors on chart 1, for the benchmarks and for trying the program by hand:
//
//   orvenda_sessiongen <output.orv> [--chart N] [--rows N] [--seed N] [--maps DIR]
//
// Positions are spread over the whole chart image; its size is read from
// DIR/mapN.jpg (default: maps/ below the working directory) when it is there.

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QImageReader>
#include <cstdio>

#include "session/session_table.h"
#include "tools/sessiongen/session_generator.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Writes a realistic Orvenda 2 session file."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("output"),
                                 QStringLiteral("Session file to write."));
    const QCommandLineOption chartOption(QStringLiteral("chart"),
                                         QStringLiteral("Chart number, 1 to 9 (default 1)."),
                                         QStringLiteral("N"), QStringLiteral("1"));
    const QCommandLineOption rowsOption(
        QStringLiteral("rows"),
        QStringLiteral("Number of meteors (default %1).").arg(orvenda::SessionTable::maxRows),
        QStringLiteral("N"), QString::number(orvenda::SessionTable::maxRows));
    const QCommandLineOption seedOption(QStringLiteral("seed"),
                                        QStringLiteral("Random seed (default 20260812)."),
                                        QStringLiteral("N"), QStringLiteral("20260812"));
    const QCommandLineOption mapsOption(
        QStringLiteral("maps"), QStringLiteral("Folder of the chart images (default maps)."),
        QStringLiteral("DIR"), QStringLiteral("maps"));
    parser.addOptions({chartOption, rowsOption, seedOption, mapsOption});
    parser.process(app);

    const QStringList positional = parser.positionalArguments();
    if (positional.size() != 1) {
        parser.showHelp(2);
    }
    orvenda::SessionGeneratorOptions options;
    bool chartOk = false;
    bool rowsOk = false;
    bool seedOk = false;
    options.chart = parser.value(chartOption).toInt(&chartOk);
    options.rows = parser.value(rowsOption).toInt(&rowsOk);
    options.seed = parser.value(seedOption).toUInt(&seedOk);
    if (!chartOk || options.chart < 1 || options.chart > 9) {
        std::fprintf(stderr, "--chart must be 1 to 9\n");
        return 2;
    }
    if (!rowsOk || options.rows < 0 || options.rows > orvenda::SessionTable::maxRows) {
        std::fprintf(stderr, "--rows must be 0 to %d\n", orvenda::SessionTable::maxRows);
        return 2;
    }
    if (!seedOk) {
        std::fprintf(stderr, "--seed must be a whole number\n");
        return 2;
    }

    const QString image =
        QDir(parser.value(mapsOption)).filePath(QStringLiteral("map%1.jpg").arg(options.chart));
    const QSize size = QImageReader(image).size();
    if (size.isValid()) {
        options.imageWidth = size.width();
        options.imageHeight = size.height();
    } else {
        std::fprintf(stderr, "%s not readable; positions spread over %d x %d pixels\n",
                     qPrintable(QDir::toNativeSeparators(image)), options.imageWidth,
                     options.imageHeight);
    }

    const QString error = orvenda::WriteGeneratedSession(positional.first(), options);
    if (!error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    std::printf("%s: %d meteors on chart %d (%d x %d pixels)\n",
                qPrintable(QDir::toNativeSeparators(positional.first())), options.rows,
                options.chart, options.imageWidth, options.imageHeight);
    return 0;
}
