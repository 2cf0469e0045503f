#pragma once

// The one fixture of the window tests: a main window working in a temporary
// folder whose maps/ holds the chart images the test chooses, with dialogs
// that answer from a script instead of opening on screen.

#include <gtest/gtest.h>

#include <QImage>
#include <QString>
#include <QTest>
#include <memory>

#include "main_window/main_window.h"
#include "tests/support/chart_folder.h"
#include "tests/support/scripted_dialogs.h"

namespace orvenda::test_support {

class WindowTest : public ::testing::Test {
protected:
    // chartImage: the image of chart N in maps/; a null image leaves it missing.
    explicit WindowTest(ChartFolder::ChartImage chartImage) : chartImage_(std::move(chartImage)) {}

    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(workDir.Enter(9, chartImage_));
        window = NewWindow();
    }

    void TearDown() override {
        window.reset();
        workDir.Leave();
    }

    std::unique_ptr<MainWindow> NewWindow() { return std::make_unique<MainWindow>(&dialogs); }

    QString InWorkDir(const QString& name) const { return workDir.filePath(name); }

    // Shows the window and lets its first layout pass run.
    void Show() {
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    std::size_t Questions() const { return dialogs.countOf(ScriptedDialogs::Kind::Question); }
    std::size_t Messages() const { return dialogs.countOf(ScriptedDialogs::Kind::Message); }

    ChartFolder workDir;
    ScriptedDialogs dialogs;
    std::unique_ptr<MainWindow> window;

private:
    ChartFolder::ChartImage chartImage_;
};

}  // namespace orvenda::test_support
