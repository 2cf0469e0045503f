// Orvenda 2: plots meteor paths drawn on gnomonic sky charts.

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QImageReader>
#include <QSessionManager>
#include <cstdio>

#include "main_window/chart_files.h"
#include "main_window/main_window.h"

namespace {

class DesktopSessionEnd : public orvenda::SessionEndRequest {
public:
    explicit DesktopSessionEnd(QSessionManager& manager) : manager_(manager) {}
    bool allowsInteraction() override { return manager_.allowsInteraction(); }
    void cancel() override { manager_.cancel(); }
    void release() override { manager_.release(); }

private:
    QSessionManager& manager_;
};

// An installation check: can every chart image and the shower table be found
// and read from here?
int CheckCharts() {
    int failures = 0;
    for (int n = 1; n <= 9; ++n) {
        const QString path = orvenda::ChartImagePath(n);
        QImageReader reader(path);
        const QImage image = reader.read();
        if (image.isNull()) {
            ++failures;
            std::fprintf(stderr, "Map %d: %s: %s\n", n, qPrintable(QDir::toNativeSeparators(path)),
                         qPrintable(reader.errorString()));
        } else {
            std::printf("Map %d: %s (%d x %d)\n", n, qPrintable(QDir::toNativeSeparators(path)),
                        image.width(), image.height());
        }
    }
    const QString showers = orvenda::ShowerTablePath();
    const orvenda::LoadedShowerTable table = orvenda::LoadShowerTable(showers);
    if (table.ok()) {
        std::printf("Showers: %s (%d showers)\n", qPrintable(QDir::toNativeSeparators(showers)),
                    static_cast<int>(table.showers.size()));
    } else {
        ++failures;
        std::fprintf(stderr, "Showers: %s\n", qPrintable(table.error));
    }
    return failures == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (QCoreApplication::arguments().contains(QStringLiteral("--check-charts"))) {
        return CheckCharts();
    }
    // No application display name: Qt would add it to every window title.
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.orvenda.Orvenda2"));
    QIcon icon;
    icon.addFile(QStringLiteral(":/orvenda/icon-16.png"));
    icon.addFile(QStringLiteral(":/orvenda/icon-32.png"));
    QApplication::setWindowIcon(icon);

    orvenda::MainWindow window;
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &window,
                     [&window](QSessionManager& manager) {
                         DesktopSessionEnd request(manager);
                         window.CommitDataRequest(request);
                     });
    window.show();
    return app.exec();
}
