// Orvenda 2: plots meteor paths drawn on gnomonic sky charts.

#include <QApplication>
#include <QIcon>
#include <QSessionManager>

#include "main_window/main_window.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // No application display name: Qt would add it to every window title.
    QIcon icon;
    icon.addFile(QStringLiteral(":/orvenda/icon-16.png"));
    icon.addFile(QStringLiteral(":/orvenda/icon-32.png"));
    QApplication::setWindowIcon(icon);

    orvenda::MainWindow window;
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &window,
                     [&window](QSessionManager& manager) {
                         const bool mayAsk = manager.allowsInteraction();
                         if (!window.CommitSession(mayAsk) && mayAsk) {
                             manager.cancel();
                         }
                         if (mayAsk) {
                             manager.release();
                         }
                     });
    window.show();
    return app.exec();
}
