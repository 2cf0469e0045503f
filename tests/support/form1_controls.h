/*
 * Gathers pointers to the main window's child widgets, menus and actions into one struct, looked
 * up by object name, so that tests can drive the window directly. FindControls fills every field
 * through Find, which records a non-fatal test failure for each name it cannot find and leaves
 * that field null. Ui runs the lookup once per window and hands back a reference to one shared
 * static copy, so a later call with another window replaces what earlier references see.
 */
#pragma once

// The main window's controls for tests, found by their object names (the
// names of the window's design: Text1, Command1, MenuFileSave ...).

#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <array>

#include "main_window/chart_picture.h"
#include "main_window/main_window.h"

namespace orvenda::test_support {

struct Form1Controls {
    QWidget* Frame1 = nullptr;
    ChartPicture* Picture1 = nullptr;
    QScrollBar* HScroll1 = nullptr;
    QScrollBar* VScroll2 = nullptr;
    QLabel* Picture2 = nullptr;
    // Index n - 1 holds the label named Label<n>, as filled in FindControls.
    std::array<QLabel*, 13> labels{};  // Label1 .. Label13
    // Only Text1 to Text13 and Text16 are looked up; there are no fields for Text14 or Text15.
    QLineEdit *Text1 = nullptr, *Text2 = nullptr, *Text3 = nullptr, *Text4 = nullptr,
              *Text5 = nullptr, *Text6 = nullptr, *Text7 = nullptr, *Text8 = nullptr,
              *Text9 = nullptr, *Text10 = nullptr, *Text11 = nullptr, *Text12 = nullptr,
              *Text13 = nullptr, *Text16 = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;
    QMenu* MenuFile = nullptr;
    QAction* MenuFileLoad = nullptr;
    QAction* MenuClose = nullptr;
    QAction* MenuFileSave = nullptr;
    QMenu* MenuFileExport = nullptr;
    QAction* MenuFileExportText = nullptr;
    QAction* MenuFileExportTText = nullptr;
    QAction* MenuFileExportSText = nullptr;
    QAction* MenuFileExportDB = nullptr;
    QAction* MenuNull1 = nullptr;
    QAction* MenuFileQuit = nullptr;
    QMenu* MenuEdit = nullptr;
    QAction* MenuEditAccept = nullptr;
    QAction* MenuEditClear = nullptr;
    // Filled by looking up a QAction whose object name is "sep".
    QAction* sep = nullptr;
    QAction* MenuEditData = nullptr;
    QMenu* MenuMap = nullptr;
    std::array<QAction*, 9> MenuMapItems{};  // MenuMap1 .. MenuMap9
};

namespace detail {

// findChild searches all descendants by default, not just direct children. A miss gives a
// non-fatal EXPECT failure so the test keeps running, so callers get nullptr back and must check
// it before dereferencing.
template <typename T>
T* Find(const MainWindow& window, const QString& name) {
    T* found = window.findChild<T*>(name);
    EXPECT_NE(found, nullptr) << "no control named " << name.toStdString();
    return found;
}

// Runs about fifty recursive child searches per call, which is why Ui keeps the result instead of
// calling this each time.
inline Form1Controls FindControls(const MainWindow& w) {
    Form1Controls c;
    c.Frame1 = Find<QWidget>(w, QStringLiteral("Frame1"));
    c.Picture1 = Find<ChartPicture>(w, QStringLiteral("Picture1"));
    c.HScroll1 = Find<QScrollBar>(w, QStringLiteral("HScroll1"));
    c.VScroll2 = Find<QScrollBar>(w, QStringLiteral("VScroll2"));
    c.Picture2 = Find<QLabel>(w, QStringLiteral("Picture2"));
    for (int n = 1; n <= 13; ++n) {
        c.labels[static_cast<std::size_t>(n - 1)] =
            Find<QLabel>(w, QStringLiteral("Label%1").arg(n));
    }
    // Captures the window by reference, which is only used while FindControls is running.
    auto text = [&w](int n) { return Find<QLineEdit>(w, QStringLiteral("Text%1").arg(n)); };
    c.Text1 = text(1);
    c.Text2 = text(2);
    c.Text3 = text(3);
    c.Text4 = text(4);
    c.Text5 = text(5);
    c.Text6 = text(6);
    c.Text7 = text(7);
    c.Text8 = text(8);
    c.Text9 = text(9);
    c.Text10 = text(10);
    c.Text11 = text(11);
    c.Text12 = text(12);
    c.Text13 = text(13);
    c.Text16 = text(16);
    c.Command1 = Find<QPushButton>(w, QStringLiteral("Command1"));
    c.Command2 = Find<QPushButton>(w, QStringLiteral("Command2"));
    c.MenuFile = Find<QMenu>(w, QStringLiteral("MenuFile"));
    c.MenuFileLoad = Find<QAction>(w, QStringLiteral("MenuFileLoad"));
    c.MenuClose = Find<QAction>(w, QStringLiteral("MenuClose"));
    c.MenuFileSave = Find<QAction>(w, QStringLiteral("MenuFileSave"));
    c.MenuFileExport = Find<QMenu>(w, QStringLiteral("MenuFileExport"));
    c.MenuFileExportText = Find<QAction>(w, QStringLiteral("MenuFileExportText"));
    c.MenuFileExportTText = Find<QAction>(w, QStringLiteral("MenuFileExportTText"));
    c.MenuFileExportSText = Find<QAction>(w, QStringLiteral("MenuFileExportSText"));
    c.MenuFileExportDB = Find<QAction>(w, QStringLiteral("MenuFileExportDB"));
    c.MenuNull1 = Find<QAction>(w, QStringLiteral("MenuNull1"));
    c.MenuFileQuit = Find<QAction>(w, QStringLiteral("MenuFileQuit"));
    c.MenuEdit = Find<QMenu>(w, QStringLiteral("MenuEdit"));
    c.MenuEditAccept = Find<QAction>(w, QStringLiteral("MenuEditAccept"));
    c.MenuEditClear = Find<QAction>(w, QStringLiteral("MenuEditClear"));
    c.sep = Find<QAction>(w, QStringLiteral("sep"));
    c.MenuEditData = Find<QAction>(w, QStringLiteral("MenuEditData"));
    c.MenuMap = Find<QMenu>(w, QStringLiteral("MenuMap"));
    for (int n = 1; n <= 9; ++n) {
        c.MenuMapItems[static_cast<std::size_t>(n - 1)] =
            Find<QAction>(w, QStringLiteral("MenuMap%1").arg(n));
    }
    return c;
}

}  // namespace detail

// The controls of `window`, looked up once per window.
inline const Form1Controls& Ui(const MainWindow& window) {
    // QPointer becomes null when the window is destroyed, so a new window built at the same
    // address does not match and is never handed the dead window's pointers.
    static QPointer<const MainWindow> cachedWindow;
    static Form1Controls cached;
    if (cachedWindow.data() != &window) {
        // The struct is replaced whole, so any field not found in the new window is null instead
        // of left over from the previous window.
        cached = detail::FindControls(window);
        cachedWindow = &window;
    }
    // The reference points into static storage and stays valid, but its contents change when Ui is
    // next called with a different window.
    return cached;
}

}  // namespace orvenda::test_support
