// The main window right after start-up, its controls and menus, the keys
// that press Accept and Clear, and Edit > Data sheet.

#include <QApplication>
#include <QHeaderView>
#include <QMenuBar>
#include <QSet>

#include "main_window_fixture.h"

namespace orvenda::testing {
namespace {

using StartTest = MainWindowTest;

TEST_F(StartTest, CaptionAndControlNames) {
    MainWindow& w = *window;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Orvenda 2"));
    EXPECT_EQ(w.objectName(), QStringLiteral("Form1"));
    for (const char* name :
         {"Frame1", "Picture1", "HScroll1", "VScroll2", "Picture2", "Text1",    "Text2",
          "Text3",  "Text4",    "Text5",    "Text6",    "Text7",    "Text8",    "Text9",
          "Text10", "Text11",   "Text12",   "Text13",   "Text16",   "Command1", "Command2",
          "Label1", "Label2",   "Label3",   "Label4",   "Label5",   "Label6",   "Label7",
          "Label8", "Label9",   "Label10",  "Label11",  "Label12",  "Label13"}) {
        EXPECT_NE(w.findChild<QWidget*>(QString::fromLatin1(name)), nullptr) << name;
    }
    EXPECT_EQ(w.Picture1->parentWidget(), w.Frame1);
    EXPECT_EQ(w.Command1->text(), QStringLiteral("Accept"));
    EXPECT_EQ(w.Command2->text(), QStringLiteral("Clear"));
    EXPECT_TRUE(w.Picture2->isHidden());
    EXPECT_EQ(w.Picture1->cursor().shape(), Qt::CrossCursor);
    EXPECT_TRUE(w.Picture1->hasMouseTracking());
}

TEST_F(StartTest, LabelCaptions) {
    const struct {
        int label;
        const char* caption;
    } cases[] = {{1, "beg RA"},      {2, "beg DEC"},    {3, "end RA"}, {4, "end DEC"},
                 {5, "velocity"},    {6, "magnitude"},  {7, "time"},   {8, "place ID"},
                 {9, "observer ID"}, {10, "shower ID"}, {11, "date"},  {12, "header"},
                 {13, "meteor no."}};
    for (const auto& c : cases) {
        const QLabel* label = window->labels[static_cast<std::size_t>(c.label - 1)];
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->objectName(), QStringLiteral("Label%1").arg(c.label));
        EXPECT_EQ(label->text(), QString::fromLatin1(c.caption)) << c.label;
    }
}

TEST_F(StartTest, MenusCaptionsAndNoShortcuts) {
    MainWindow& w = *window;
    const struct {
        QAction* action;
        const char* name;
        const char* caption;
    } items[] = {
        {w.MenuFile->menuAction(), "MenuFile", "&File"},
        {w.MenuFileLoad, "MenuFileLoad", "&Open"},
        {w.MenuClose, "MenuClose", "&Close"},
        {w.MenuFileSave, "MenuFileSave", "&Save"},
        {w.MenuFileExport->menuAction(), "MenuFileExport", "E&xport"},
        {w.MenuFileExportText, "MenuFileExportText", "Comma separated text"},
        {w.MenuFileExportTText, "MenuFileExportTText", "Tab separated text"},
        {w.MenuFileExportSText, "MenuFileExportSText", "Space separated text"},
        {w.MenuFileExportDB, "MenuFileExportDB", "DB File"},
        {w.MenuFileQuit, "MenuFileQuit", "&Quit"},
        {w.MenuEdit->menuAction(), "MenuEdit", "&Edit"},
        {w.MenuEditAccept, "MenuEditAccept", "&Accept"},
        {w.MenuEditClear, "MenuEditClear", "&Clear"},
        {w.MenuEditData, "MenuEditData", "&Data sheet"},
        {w.MenuMap->menuAction(), "MenuMap", "&Map"},
    };
    for (const auto& item : items) {
        ASSERT_NE(item.action, nullptr) << item.name;
        EXPECT_EQ(item.action->text(), QString::fromLatin1(item.caption)) << item.name;
        EXPECT_TRUE(item.action->shortcut().isEmpty()) << item.name;
    }
    EXPECT_EQ(w.MenuFile->objectName(), QStringLiteral("MenuFile"));
    EXPECT_EQ(w.MenuMap->objectName(), QStringLiteral("MenuMap"));
    EXPECT_TRUE(w.MenuNull1->isSeparator());
    EXPECT_TRUE(w.sep->isSeparator());
    for (int n = 1; n <= 9; ++n) {
        const QAction* item = w.MenuMapItems[static_cast<std::size_t>(n - 1)];
        EXPECT_EQ(item->objectName(), QStringLiteral("MenuMap%1").arg(n));
        EXPECT_EQ(item->text(), QStringLiteral("Map &%1").arg(n));
        EXPECT_TRUE(item->isCheckable());
        EXPECT_TRUE(item->shortcut().isEmpty());
    }
    // Menu order: File, Edit, Map; File's items in their order.
    const QList<QAction*> bar = w.menuBar()->actions();
    ASSERT_EQ(bar.size(), 3);
    EXPECT_EQ(bar[0], w.MenuFile->menuAction());
    EXPECT_EQ(bar[1], w.MenuEdit->menuAction());
    EXPECT_EQ(bar[2], w.MenuMap->menuAction());
    const QList<QAction*> file = w.MenuFile->actions();
    const QList<QAction*> expectedFile{w.MenuFileLoad, w.MenuClose,
                                       w.MenuFileSave, w.MenuFileExport->menuAction(),
                                       w.MenuNull1,    w.MenuFileQuit};
    EXPECT_EQ(file, expectedFile);
    const QList<QAction*> edit = w.MenuEdit->actions();
    const QList<QAction*> expectedEdit{w.MenuEditAccept, w.MenuEditClear, w.sep, w.MenuEditData};
    EXPECT_EQ(edit, expectedEdit);
}

TEST_F(StartTest, StartState) {
    MainWindow& w = *window;
    EXPECT_EQ(w.mapNumber(), 0);
    EXPECT_EQ(w.sessionSaved, 1);
    EXPECT_EQ(w.pickEnabled, 1);
    EXPECT_EQ(w.beginFixed, 0);
    EXPECT_EQ(w.endFixed, 0);
    EXPECT_EQ(w.sessionTable().rowCount(), 0);

    for (const QAction* item : w.MenuMapItems) {
        EXPECT_FALSE(item->isChecked()) << item->objectName().toStdString();
        EXPECT_TRUE(item->isEnabled());
    }
    EXPECT_FALSE(w.Command1->isEnabled());
    EXPECT_FALSE(w.Command2->isEnabled());
    EXPECT_FALSE(w.MenuEditAccept->isEnabled());
    EXPECT_FALSE(w.MenuEditClear->isEnabled());
    EXPECT_FALSE(w.MenuFileExportDB->isEnabled());
    EXPECT_TRUE(w.MenuMap->isEnabled());
    EXPECT_TRUE(w.MenuFileLoad->isEnabled());
    EXPECT_TRUE(w.MenuFileSave->isEnabled());
    EXPECT_TRUE(w.MenuClose->isEnabled());
    EXPECT_TRUE(w.MenuEditData->isEnabled());

    for (const QLineEdit* field :
         {w.Text1, w.Text2, w.Text3, w.Text4, w.Text5, w.Text6, w.Text7, w.Text8, w.Text9, w.Text10,
          w.Text11, w.Text12, w.Text13, w.Text16}) {
        EXPECT_TRUE(field->text().isEmpty()) << field->objectName().toStdString();
    }
    EXPECT_FALSE(w.Text10->isEnabled());
    EXPECT_FALSE(w.Text13->isEnabled());
    EXPECT_TRUE(w.Text13->font().bold());
    EXPECT_EQ(w.Text13->font().pointSize(), 12);

    // The title image, 568 x 480, shown at the viewport's top-left corner with
    // its border, and a copy kept in Picture2.
    EXPECT_EQ(w.Picture1->image().size(), QSize(568, 480));
    EXPECT_EQ(w.Picture1->size(), QSize(572, 484));
    EXPECT_EQ(w.Picture1->pos(), QPoint(0, 0));
    EXPECT_FALSE(w.Picture2->pixmap().isNull());
    EXPECT_EQ(w.Picture2->pixmap().size(), QSize(568, 480));
    EXPECT_TRUE(NothingDrawn());

    // The data sheet exists, hidden, with its titles and no meteors.
    EXPECT_FALSE(w.dataSheet().isVisible());
    EXPECT_EQ(w.gridModel().rowCount(), 0);
    EXPECT_EQ(dialogs.calls.size(), 0u);
}

TEST_F(StartTest, ScrollBarsAreEnabledByTheFirstLayoutPass) {
    EXPECT_FALSE(window->HScroll1->isEnabled());
    EXPECT_FALSE(window->VScroll2->isEnabled());
    Show();
    EXPECT_TRUE(window->HScroll1->isEnabled());
    EXPECT_TRUE(window->VScroll2->isEnabled());
    EXPECT_EQ(window->HScroll1->minimum(), 0);
    EXPECT_EQ(window->VScroll2->minimum(), 0);
}

TEST_F(StartTest, TabOrder) {
    MainWindow& w = *window;
    const std::vector<QWidget*> expected{w.Text1,    w.Text2,   w.Text3,  w.Text4,    w.HScroll1,
                                         w.Text5,    w.Text6,   w.Text16, w.Text7,    w.Text11,
                                         w.Text12,   w.Text8,   w.Text9,  w.Command1, w.VScroll2,
                                         w.Command2, w.Picture1};
    const QSet<QWidget*> wanted(expected.begin(), expected.end());
    std::vector<QWidget*> chain;
    QWidget* widget = w.Text1;
    do {
        if (wanted.contains(widget)) {
            chain.push_back(widget);
        }
        widget = widget->nextInFocusChain();
    } while (widget != w.Text1 && chain.size() <= expected.size());
    EXPECT_EQ(chain, expected);
}

TEST_F(StartTest, TabMovesThroughTheFieldsInOrder) {
    Show();
    MainWindow& w = *window;
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.Text5->setFocus();
    const std::vector<QWidget*> expected{w.Text6,  w.Text16, w.Text7, w.Text11,
                                         w.Text12, w.Text8,  w.Text9};
    for (QWidget* next : expected) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), next)
            << "expected " << next->objectName().toStdString();
    }
}

TEST_F(StartTest, DataSheetCommandShowsTheSheetOnce) {
    MainWindow& w = *window;
    Show();
    w.MenuEditData->trigger();
    EXPECT_TRUE(w.dataSheet().isVisible());
    EXPECT_TRUE(w.dataSheet().isWindow());
    EXPECT_TRUE(w.isVisible());  // non-modal: the main window stays
    const QRect where = w.dataSheet().geometry();
    w.MenuEditData_Click();
    EXPECT_TRUE(w.dataSheet().isVisible());
    EXPECT_EQ(w.dataSheet().geometry(), where);
    EXPECT_EQ(w.gridModel().rowCount(), 0);

    const char* titles[] = {"No.", "beg RA", "beg DEC", "end RA", "end DEC",
                            "VEL", "MAG",    "PLACE",   "OBS"};
    for (int c = 0; c < 9; ++c) {
        EXPECT_EQ(w.gridModel().headerData(c, Qt::Horizontal).toString(),
                  QString::fromLatin1(titles[c]));
    }
    EXPECT_EQ(dialogs.calls.size(), 0u);
}

// Enter presses Accept and Esc presses Clear, from a field of the window.
TEST_F(StartTest, EnterPressesAcceptAndEscapePressesClear) {
    Show();
    MainWindow& w = *window;
    EXPECT_TRUE(w.Command1->isDefault());

    // Nothing picked: the keys do nothing.
    QTest::keyClick(w.Text5, Qt::Key_Return);
    QTest::keyClick(w.Text5, Qt::Key_Escape);
    EXPECT_EQ(Messages(), 0u);

    PickPath(1500, 600, 3000, 600);
    FillForm();
    QTest::keyClick(w.Text9, Qt::Key_Return);
    EXPECT_EQ(w.sessionTable().rowCount(), 1);
    EXPECT_EQ(w.sessionSaved, 0);

    PickPath(1500, 1500, 3000, 1500);
    w.Text5->setText(QStringLiteral("v"));
    w.Text6->setText(QStringLiteral("m"));
    QTest::keyClick(w.Text6, Qt::Key_Escape);
    EXPECT_EQ(w.sessionTable().rowCount(), 1);
    EXPECT_EQ(w.pickEnabled, 1);
    EXPECT_TRUE(w.Text5->text().isEmpty());
    EXPECT_FALSE(w.Command1->isEnabled());

    // The keypad's Enter as well.
    PickPath(1500, 2100, 3000, 2100);
    FillForm();
    QTest::keyClick(w.Text7, Qt::Key_Enter);
    EXPECT_EQ(w.sessionTable().rowCount(), 2);
}

}  // namespace
}  // namespace orvenda::testing
