#pragma once

// The main window (Form1): the chart view, the column of fields, Accept and
// Clear, and the File, Edit and Map menus. It owns the session table and the
// state of the meteor being entered.

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "data_sheet/chart_marks.h"
#include "data_sheet/data_sheet.h"
#include "main_window/chart_picture.h"
#include "main_window/main_window_layout.h"
#include "main_window/user_dialogs.h"
#include "session/session_grid_model.h"
#include "session/session_table.h"
#include "session/text_export.h"
#include "sky/path_coordinates.h"

namespace orvenda {

inline const QString applicationTitle = QStringLiteral("Orvenda 2");

class MainWindow : public QMainWindow, public ChartMarks {
    Q_OBJECT
public:
    // dialogs: where questions and file names come from; null for the real ones.
    explicit MainWindow(UserDialogs* dialogs = nullptr, QWidget* parent = nullptr);
    ~MainWindow() override;

    // --- State of the entry in progress -----------------------------------
    std::int16_t sessionSaved = 1;
    std::int16_t pickEnabled = 1;
    std::int16_t beginFixed = 0;
    std::int16_t endFixed = 0;
    PathCoordinates path;  // mapNumber, picked positions and their coordinates

    std::int16_t mapNumber() const { return path.mapNumber; }
    const SessionTable& sessionTable() const { return table_; }
    SessionGridModel& gridModel() { return *model_; }
    DataSheet& dataSheet() { return *dataSheet_; }
    const MainWindowGeometry& layoutGeometry() const { return geometry_; }

    // --- Handlers -----------------------------------------------------------
    void Command1_Click();  // Accept
    void Command2_Click();  // Clear
    void MenuEditAccept_Click() { Command1_Click(); }
    void MenuEditClear_Click() { Command2_Click(); }
    void MenuEditData_Click();
    // Chart command N (1 to 9). Returns false only when the chart's image
    // could not be read (the user has been told).
    bool MenuMapClick(int chart);
    void HScroll1_Scroll();
    void VScroll2_Scroll();
    void Form_Resize();
    void Picture1_MouseMove(float x, float y);
    void Picture1_MouseDown(int button, float x, float y);
    // Returns true when the session was written.
    bool MenuFileSave_Click();
    void MenuFileLoad_Click();
    void MenuFileExportText_Click() { ExportCommand(SeparatorCode::comma); }
    void MenuFileExportTText_Click() { ExportCommand(SeparatorCode::tab); }
    void MenuFileExportSText_Click() { ExportCommand(SeparatorCode::space); }
    void MenuClose_Click();
    void MenuFileQuit_Click();

    // --- Procedures -----------------------------------------------------------
    void SetupScrollBars();
    bool SaveSession(const QString& fileName);
    bool LoadSession(const QString& fileName);
    bool ExportText(const QString& fileName, SeparatorCode separatorCode);
    void DiscardSession();

    // ChartMarks
    void EraseDrawings() override;
    void DrawSessionMarks(int highlight) override;
    void RedrawAllRed() override;

    // The desktop session is ending: returns false to ask for the logout to
    // be cancelled (the user cancelled, or the save failed).
    bool CommitSession(bool mayAskUser);
    // True once the program has been told to end.
    bool isQuitting() const { return quitting_; }

    // The outer size in twips, as the layout pass sees it.
    float outerWidth() const;
    float outerHeight() const;
    // Sets the outer size in twips.
    void setOuterSize(float width, float height);

    // --- Controls -------------------------------------------------------------
    QWidget* Frame1 = nullptr;
    ChartPicture* Picture1 = nullptr;
    QScrollBar* HScroll1 = nullptr;
    QScrollBar* VScroll2 = nullptr;
    QLabel* Picture2 = nullptr;
    std::array<QLabel*, 13> labels{};  // Label1 .. Label13
    QLineEdit* Text1 = nullptr;
    QLineEdit* Text2 = nullptr;
    QLineEdit* Text3 = nullptr;
    QLineEdit* Text4 = nullptr;
    QLineEdit* Text5 = nullptr;
    QLineEdit* Text6 = nullptr;
    QLineEdit* Text7 = nullptr;
    QLineEdit* Text8 = nullptr;
    QLineEdit* Text9 = nullptr;
    QLineEdit* Text10 = nullptr;
    QLineEdit* Text11 = nullptr;
    QLineEdit* Text12 = nullptr;
    QLineEdit* Text13 = nullptr;
    QLineEdit* Text16 = nullptr;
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
    QAction* sep = nullptr;
    QAction* MenuEditData = nullptr;
    QMenu* MenuMap = nullptr;
    std::array<QAction*, 9> MenuMapItems{};  // MenuMap1 .. MenuMap9

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void CreateControls();
    void CreateMenus();
    void Form_Load();
    void ApplyGeometry();
    void PlacePicture();
    // Reads chart `chart`'s image; tells the user (adding `consequence`) when
    // it cannot be read.
    std::optional<QImage> ReadChartImage(int chart, const QString& consequence);
    // Shows chart `chart` with its image, ticks it and locks the chart choice.
    void ShowChart(int chart, const QImage& image);
    void SetEntryCommandsEnabled(bool enabled);
    // Ticks Map `chart` and unticks the others (0: none).
    void SetMapChecks(int chart);
    void ShowCoordinates(bool beginning);
    void ExportCommand(SeparatorCode separatorCode);
    void ShowProblem(const QString& text);
    // Asks the Close/Quit question when meteors are unsaved; returns true
    // when the caller may go on (nothing unsaved, No, or Yes and saved).
    bool ConfirmDiscardOnClose();
    void ConfirmMapChange();
    void EndProgram();
    void MarksInserted(int first, int last);
    void MarksAboutToBeRemoved(int first, int last);
    // Erases the damaged part of the drawings and redraws in red the marks
    // that meet it.
    void RepairDrawings();

    std::unique_ptr<UserDialogs> ownDialogs_;
    UserDialogs& dialogs_;
    SessionTable table_;
    SessionGridModel* model_ = nullptr;
    DataSheet* dataSheet_ = nullptr;
    MainWindowGeometry geometry_;
    QImage titleImage_;
    ScrollBarSettings vScroll_;
    ScrollBarSettings hScroll_;
    QString saveFolder_;
    QString openFolder_;
    QString exportFolder_;
    int checkedMap_ = 0;

    // Every row's mark as numbers (nothing for a row whose positions cannot
    // be read), kept in step with the rows through the grid model.
    std::vector<std::optional<MarkPainter::Mark>> marks_;
    // What the chart picture's drawings hold, so that a Delete redraws only
    // the part of the picture it changes.
    enum class Drawings {
        blank,    // nothing
        exact,    // every row's mark in order, row greenRow_ green
        covered,  // nothing but pixels of the rows' marks, in any colour
        damaged,  // exact with every row in red, except inside damage_
        other,    // anything else
    };
    Drawings drawings_ = Drawings::blank;
    int greenRow_ = -1;
    QRect damage_;
    bool quitting_ = false;
    bool inLayout_ = false;
};

}  // namespace orvenda
