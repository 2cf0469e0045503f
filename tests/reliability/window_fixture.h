#pragma once

// A main window working in a temporary folder with nine small chart images,
// dialogs answered from a script, and a snapshot of everything a failed file
// command must leave alone.

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QLocale>
#include <QTemporaryDir>
#include <deque>
#include <memory>
#include <vector>

#include "main_window/main_window.h"
#include "main_window/user_dialogs.h"
#include "session/session_table.h"

namespace orvenda::reliability {

// Questions and file dialogs answer from queues; every call is recorded. A
// question or file dialog nothing was queued for fails the test and answers
// Cancel or an empty name (a cancelled dialog).
class ScriptedDialogs : public UserDialogs {
public:
    struct Message {
        QString text;
        Icon icon;
    };

    std::deque<Answer> answers;
    std::deque<QString> fileNames;
    std::vector<QString> questions;
    std::vector<Message> messages;
    int fileDialogs = 0;

    Answer askYesNoCancel(QWidget*, const QString&, const QString& text) override {
        questions.push_back(text);
        if (answers.empty()) {
            ADD_FAILURE() << "unexpected question: " << text.toStdString();
            return Answer::Cancel;
        }
        const Answer answer = answers.front();
        answers.pop_front();
        return answer;
    }
    void showMessage(QWidget*, const QString&, const QString& text, Icon icon) override {
        messages.push_back({text, icon});
    }
    QString openFileName(QWidget*, const QString&, const QString&, const QString&) override {
        return NextFileName();
    }
    QString saveFileName(QWidget*, const QString&, const QString&, const QString&) override {
        return NextFileName();
    }

private:
    QString NextFileName() {
        ++fileDialogs;
        if (fileNames.empty()) {
            ADD_FAILURE() << "unexpected file dialog";
            return {};
        }
        const QString name = fileNames.front();
        fileNames.pop_front();
        return name;
    }
};

// Chart N is a plain image of 200 + 10 N by 150 pixels, in a shade of its own.
inline QImage ChartImage(int chart) {
    QImage image(200 + 10 * chart, 150, QImage::Format_RGB32);
    image.fill(QColor(20 * chart, 100, 200 - 10 * chart));
    return image;
}

// A meteor whose texts all save.
inline MeteorRecord SavableRow(int number) {
    MeteorRecord row;
    row.x1 = QString::number(100 + number);
    row.y1 = QStringLiteral("200");
    row.x2 = QStringLiteral("300.5");
    row.y2 = QStringLiteral("-12");
    row.rightasc1 = QStringLiteral("97.25");
    row.decl1 = QStringLiteral("-7.5");
    row.rightasc2 = QStringLiteral("360");
    row.decl2 = QStringLiteral("0");
    row.mag = QStringLiteral("2");
    row.observ = QStringLiteral("obs");
    row.header = QStringLiteral("Perseids");
    row.time = QStringLiteral("23:10");
    row.date = QStringLiteral("2024-08-12");
    row.vel = QStringLiteral("3");
    row.place = QStringLiteral("P1");
    row.number = QString::number(number);
    return row;
}

// What the user sees of a session and what a failed command must not touch.
struct WindowState {
    std::vector<MeteorRecord> rows;
    int gridRows = 0;
    std::int16_t sessionSaved = 0;
    std::int16_t mapNumber = 0;
    qint64 imageKey = 0;
    QString chartName;
    std::vector<bool> mapChecks;
    bool mapMenuEnabled = false;
    bool openEnabled = false;

    bool operator==(const WindowState&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const WindowState& s) {
    return out << s.rows.size() << " rows, grid " << s.gridRows << ", saved " << s.sessionSaved
               << ", map " << s.mapNumber << " \"" << s.chartName.toStdString() << "\", image "
               << s.imageKey << ", Map menu " << s.mapMenuEnabled << ", Open " << s.openEnabled;
}

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        QLocale::setDefault(QLocale::c());
        ASSERT_TRUE(workDir.isValid());
        ASSERT_TRUE(QDir(workDir.path()).mkdir(QStringLiteral("maps")));
        for (int chart = 1; chart <= 9; ++chart) {
            QImageWriter writer(InWorkDir(QStringLiteral("maps/map%1.jpg").arg(chart)), "jpg");
            ASSERT_TRUE(writer.write(ChartImage(chart))) << writer.errorString().toStdString();
        }
        oldCurrentDir = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(workDir.path()));
        window = NewWindow();
    }

    void TearDown() override {
        window.reset();
        QDir::setCurrent(oldCurrentDir);
        QLocale::setDefault(QLocale::c());
    }

    std::unique_ptr<MainWindow> NewWindow() { return std::make_unique<MainWindow>(&dialogs); }

    QString InWorkDir(const QString& name) const { return QDir(workDir.path()).filePath(name); }

    // A session of `count` meteors accepted on chart `chart` and not saved.
    void UnsavedSession(int chart, int count) {
        ASSERT_TRUE(window->MenuMapClick(chart));
        std::vector<MeteorRecord> rows;
        for (int i = 1; i <= count; ++i) {
            rows.push_back(SavableRow(i));
        }
        ASSERT_TRUE(window->gridModel().appendMeteors(rows));
        window->sessionSaved = 0;
    }

    WindowState State() const {
        WindowState s;
        const SessionTable& table = window->sessionTable();
        for (int i = 0; i < table.rowCount(); ++i) {
            s.rows.push_back(table.row(i));
        }
        s.gridRows = window->gridModel().rowCount();
        s.sessionSaved = window->sessionSaved;
        s.mapNumber = window->mapNumber();
        s.imageKey = window->Picture1->image().cacheKey();
        s.chartName = window->Text13->text();
        for (QAction* item : window->MenuMapItems) {
            s.mapChecks.push_back(item->isChecked());
        }
        s.mapMenuEnabled = window->MenuMap->isEnabled();
        s.openEnabled = window->MenuFileLoad->isEnabled();
        return s;
    }

    static bool WriteFile(const QString& path, const QByteArray& bytes) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    }
    static QByteArray ReadFile(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir workDir;
    QString oldCurrentDir;
    ScriptedDialogs dialogs;
    std::unique_ptr<MainWindow> window;
};

}  // namespace orvenda::reliability
