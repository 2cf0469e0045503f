#pragma once

// The data sheet window (Form2): the session table as a grid, with Delete and Close.

#include <QPushButton>
#include <QTableView>
#include <QWidget>

#include "data_sheet/chart_marks.h"
#include "session/session_grid_model.h"

namespace orvenda {

class DataSheet : public QWidget {
    Q_OBJECT
public:
    // Created hidden; Form_Load runs here.
    DataSheet(SessionGridModel& model, ChartMarks& marks, QWidget* parent = nullptr);

    // Writes the nine column titles; afterwards the current cell is row 0, column 8.
    void SetColumnTitles();
    // Shows the window, or raises and activates it when it is shown already.
    void ShowWindow();
    void HideWindow();

    // The grid's current row: 0 is the title row, k + 1 is table index k.
    int currentGridRow() const;
    int currentGridColumn() const;
    // Makes grid row `row` (0 = title row) current, as a click or the keyboard would.
    void setCurrentGridRow(int row);

    void MSFlexGrid1_Click();
    void Command1_Click();  // Delete
    void Command2_Click();  // Close

    QTableView* MSFlexGrid1 = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;

signals:
    // Delete removed table row `index`.
    void meteorDeleted(int index);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // Enter and Return press Close, the window's default button.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Form_Load();
    void Form_Resize();
    void ApplyLayout(float outerWidth, float outerHeight);
    void TitleRow_Click(int column);

    SessionGridModel& model_;
    ChartMarks& marks_;
    // The current column while the title row is current (no meteor cell is).
    int titleRowColumn_ = 0;
    // The current row moved and its meteor was highlighted: the click that
    // moved it has nothing more to do.
    bool highlightedByMove_ = false;
    bool deleting_ = false;
};

}  // namespace orvenda
