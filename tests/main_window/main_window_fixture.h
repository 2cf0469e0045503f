#pragma once

// A main window in a temporary working directory with its own chart images,
// and dialogs that answer from a script instead of opening on screen.

#include <gtest/gtest.h>

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>
#include <deque>
#include <memory>
#include <vector>

#include "main_window/main_window.h"
#include "main_window/user_dialogs.h"

namespace orvenda::testing {

// Answers questions and file dialogs from queues and records every call. A
// question or file dialog that nothing was queued for is a test failure and
// answers Cancel or an empty name.
class ScriptedDialogs : public UserDialogs {
public:
    enum class Kind { Question, Message, Open, Save };
    struct Call {
        Kind kind;
        QString title;
        QString text;  // message text, or the file dialog's caption
        Icon icon = Icon::None;
        QString directory;
        QString filter;
    };

    std::deque<Answer> answers;
    std::deque<QString> fileNames;  // an empty name is a cancelled dialog
    std::vector<Call> calls;

    Answer askYesNoCancel(QWidget*, const QString& title, const QString& text) override {
        calls.push_back({Kind::Question, title, text, Icon::Critical, {}, {}});
        if (answers.empty()) {
            ADD_FAILURE() << "unexpected question: " << text.toStdString();
            return Answer::Cancel;
        }
        const Answer answer = answers.front();
        answers.pop_front();
        return answer;
    }
    void showMessage(QWidget*, const QString& title, const QString& text, Icon icon) override {
        calls.push_back({Kind::Message, title, text, icon, {}, {}});
    }
    QString openFileName(QWidget*, const QString& caption, const QString& directory,
                         const QString& filter) override {
        return NextFileName(Kind::Open, caption, directory, filter);
    }
    QString saveFileName(QWidget*, const QString& caption, const QString& directory,
                         const QString& filter) override {
        return NextFileName(Kind::Save, caption, directory, filter);
    }

    std::vector<Call> callsOf(Kind kind) const {
        std::vector<Call> result;
        for (const Call& call : calls) {
            if (call.kind == kind) {
                result.push_back(call);
            }
        }
        return result;
    }
    std::size_t countOf(Kind kind) const { return callsOf(kind).size(); }

private:
    QString NextFileName(Kind kind, const QString& caption, const QString& directory,
                         const QString& filter) {
        calls.push_back({kind, {}, caption, Icon::None, directory, filter});
        if (fileNames.empty()) {
            ADD_FAILURE() << "unexpected file dialog: " << caption.toStdString();
            return {};
        }
        const QString name = fileNames.front();
        fileNames.pop_front();
        return name;
    }
};

// Chart sizes in pixels written into maps/ of the working directory. Chart 5
// is larger than the viewport in both directions; chart 9 is missing.
inline QSize ChartSize(int chart) {
    switch (chart) {
        case 5:
            return {1240, 1045};
        case 9:
            return {};
        default:
            return {300, 200};
    }
}

// The grey that the test charts are filled with.
inline const QColor chartGrey{128, 128, 128};

inline bool WriteChart(const QString& path, QSize size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(chartGrey);
    QImageWriter writer(path, "jpg");
    return writer.write(image);
}

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        QLocale::setDefault(QLocale::c());
        ASSERT_TRUE(workDir.isValid());
        ASSERT_TRUE(QDir(workDir.path()).mkdir(QStringLiteral("maps")));
        for (int chart = 1; chart <= 9; ++chart) {
            const QSize size = ChartSize(chart);
            if (size.isValid()) {
                ASSERT_TRUE(
                    WriteChart(InWorkDir(QStringLiteral("maps/map%1.jpg").arg(chart)), size));
            }
        }
        oldCurrentDir = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(workDir.path()));
        window = std::make_unique<MainWindow>(&dialogs);
    }

    void TearDown() override {
        window.reset();
        QDir::setCurrent(oldCurrentDir);
    }

    QString InWorkDir(const QString& name) const { return QDir(workDir.path()).filePath(name); }

    // Shows the window and lets its first layout pass run.
    void Show() {
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    // Picks a path with the pointer handlers: move to and left click at the
    // beginning, move to and right click at the end (twips).
    void PickPath(float x1, float y1, float x2, float y2) {
        MainWindow& w = *window;
        w.Picture1_MouseMove(x1, y1);
        w.Picture1_MouseDown(ChartPicture::leftButton, x1, y1);
        w.Picture1_MouseMove(x2, y2);
        w.Picture1_MouseDown(ChartPicture::rightButton, x2, y2);
    }

    // Types the meteor's attributes, each field a different text.
    void FillForm(const QString& suffix = {}) {
        MainWindow& w = *window;
        w.Text5->setText(QStringLiteral("vel") + suffix);
        w.Text6->setText(QStringLiteral("mag") + suffix);
        w.Text16->setText(QStringLiteral("12") + suffix);
        w.Text7->setText(QStringLiteral("time") + suffix);
        w.Text11->setText(QStringLiteral("date") + suffix);
        w.Text12->setText(QStringLiteral("header") + suffix);
        w.Text8->setText(QStringLiteral("place") + suffix);
        w.Text9->setText(QStringLiteral("observer") + suffix);
    }

    // Picks, fills in and accepts one meteor; the meteor number is whole.
    void AcceptMeteor(float x1, float y1, float x2, float y2) {
        PickPath(x1, y1, x2, y2);
        FillForm();
        window->Command1_Click();
    }

    // Whether image pixel (x, y) is drawn over, opaque, in the colour.
    bool DrawnAt(int x, int y, const QColor& colour) const {
        const QImage& drawings = window->Picture1->drawings();
        return drawings.valid(x, y) && IsColour(drawings.pixel(x, y), colour);
    }
    static bool IsColour(QRgb pixel, const QColor& colour) {
        return qAlpha(pixel) == 255 && qRed(pixel) == colour.red() &&
               qGreen(pixel) == colour.green() && qBlue(pixel) == colour.blue();
    }

    // Whether some pixel of the drawings within `radius` pixels of (x, y) has
    // the colour.
    bool DrawnNear(int x, int y, int radius, const QColor& colour) const {
        const QImage& drawings = window->Picture1->drawings();
        for (int dy = -radius; dy <= radius; ++dy) {
            for (int dx = -radius; dx <= radius; ++dx) {
                const QPoint p(x + dx, y + dy);
                if (drawings.valid(p) && IsColour(drawings.pixel(p), colour)) {
                    return true;
                }
            }
        }
        return false;
    }

    bool NothingDrawn() const {
        const QImage& drawings = window->Picture1->drawings();
        for (int y = 0; y < drawings.height(); ++y) {
            for (int x = 0; x < drawings.width(); ++x) {
                if (qAlpha(drawings.pixel(x, y)) != 0) {
                    return false;
                }
            }
        }
        return true;
    }

    std::size_t Questions() const { return dialogs.countOf(ScriptedDialogs::Kind::Question); }
    std::size_t Messages() const { return dialogs.countOf(ScriptedDialogs::Kind::Message); }

    QTemporaryDir workDir;
    QString oldCurrentDir;
    ScriptedDialogs dialogs;
    std::unique_ptr<MainWindow> window;
};

inline const QColor red{255, 0, 0};
inline const QColor green{0, 255, 0};

}  // namespace orvenda::testing
