#include "main_window.h"

#include <QCloseEvent>
#include <QDir>
#include <QImageReader>
#include <QKeyEvent>
#include <QMenuBar>
#include <QResizeEvent>
#include <cmath>
#include <limits>
#include <vector>

#include "main_window/chart_files.h"
#include "session/file_io.h"
#include "session/number_text.h"
#include "session/session_file.h"
#include "sky/calibration.h"

namespace orvenda {

namespace {

// The outer size is the client size plus a fixed frame: the borders, caption
// and menu bar of a classic desktop window. A fixed frame keeps the layout the
// same on every desktop, whatever the window manager draws.
constexpr float frameExtraWidth = 120;   // borders, 4 pixels each side
constexpr float frameExtraHeight = 675;  // caption, menu bar and borders, 45 pixels

// Design client area.
constexpr float designClientWidth = 10125;
constexpr float designClientHeight = 8310;

// The right-hand column.
constexpr float columnWidth = 975;
constexpr float labelHeight = 255;
constexpr float fieldHeight = 285;
constexpr float fieldBelowLabel = 240;

const QString alertTitle = QStringLiteral("Alert");
const QString closeQuestion = QStringLiteral(
    "You are about to close session without saving. All the unsaved data will be lost!\n\n"
    "Do you want to save data?");
const QString mapChangeQuestion = QStringLiteral(
    "You are about to change the map during the session. All the unsaved data will be lost. "
    "Do you want to save data?");
const QString sessionFilter = QStringLiteral("Orvenda Files (*.orv)");
const QString textFilter = QStringLiteral("Text Files (*.txt)");

int Pixels(float twips) {
    return static_cast<int>(std::lround(twips / twipsPerPixel));
}

QRect PixelRect(float left, float top, float width, float height) {
    return QRect(Pixels(left), Pixels(top), Pixels(width), Pixels(height));
}

QRect PixelRect(const TwipsRect& r) {
    return PixelRect(r.left, r.top, r.width, r.height);
}

QImage TitleImage() {
    QImage image(QStringLiteral(":/orvenda/title.jpg"));
    if (image.isNull()) {
        image = QImage(568, 480, QImage::Format_RGB32);
        image.fill(Qt::black);
    }
    return image;
}

}  // namespace

// The right-hand column: label caption, label Top, in order from the top.
struct ColumnEntry {
    const char* label;
    const char* caption;
    float top;
    const char* field;
};

static constexpr ColumnEntry kColumn[] = {
    {"Label1", "beg RA", 0, "Text1"},          {"Label2", "beg DEC", 600, "Text2"},
    {"Label3", "end RA", 1200, "Text3"},       {"Label4", "end DEC", 1800, "Text4"},
    {"Label5", "velocity", 2400, "Text5"},     {"Label6", "magnitude", 3000, "Text6"},
    {"Label13", "meteor no.", 3600, "Text16"}, {"Label7", "time", 4200, "Text7"},
    {"Label11", "date", 4800, "Text11"},       {"Label12", "header", 5400, "Text12"},
    {"Label8", "place ID", 6000, "Text8"},     {"Label9", "observer ID", 6600, "Text9"},
    {"Label10", "shower ID", 7200, "Text10"},
};

MainWindow::MainWindow(UserDialogs* dialogs, QWidget* parent)
    : QMainWindow(parent),
      ownDialogs_(dialogs ? nullptr : std::make_unique<QtUserDialogs>()),
      dialogs_(dialogs ? *dialogs : *ownDialogs_),
      saveFolder_(QDir::homePath()),
      openFolder_(QDir::homePath()),
      exportFolder_(QDir::homePath()) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(applicationTitle);
    setWindowIcon(QIcon(QStringLiteral(":/orvenda/icon-32.png")));
    QFont base = font();
    base.setPointSizeF(8.25);
    setFont(base);

    model_ = new SessionGridModel(table_, this);
    connect(model_, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int first, int last) { MarksInserted(first, last); });
    connect(
        model_, &QAbstractItemModel::rowsAboutToBeRemoved, this,
        [this](const QModelIndex&, int first, int last) { MarksAboutToBeRemoved(first, last); });
    CreateControls();
    CreateMenus();

    const int menuHeight = menuBar()->sizeHint().height();
    setMinimumSize(
        static_cast<int>(std::ceil((minimumOuterWidth - frameExtraWidth) / twipsPerPixel)),
        static_cast<int>(std::ceil((minimumOuterHeight - frameExtraHeight) / twipsPerPixel)) +
            menuHeight);
    resize(Pixels(designClientWidth), Pixels(designClientHeight) + menuHeight);

    Form_Load();
}

MainWindow::~MainWindow() = default;

void MainWindow::CreateControls() {
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    setCentralWidget(client);

    Frame1 = new QWidget(client);
    Frame1->setObjectName(QStringLiteral("Frame1"));

    Picture1 = new ChartPicture(Frame1);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    titleImage_ = TitleImage();
    Picture1->setImage(titleImage_);
    connect(Picture1, &ChartPicture::pointerMoved, this, &MainWindow::Picture1_MouseMove);
    connect(Picture1, &ChartPicture::buttonPressed, this, &MainWindow::Picture1_MouseDown);

    HScroll1 = new QScrollBar(Qt::Horizontal, client);
    HScroll1->setObjectName(QStringLiteral("HScroll1"));
    VScroll2 = new QScrollBar(Qt::Vertical, client);
    VScroll2->setObjectName(QStringLiteral("VScroll2"));
    for (QScrollBar* bar : {HScroll1, VScroll2}) {
        bar->setFocusPolicy(Qt::StrongFocus);
        bar->setRange(0, 0);
        bar->setSingleStep(1);
        bar->setPageStep(1);
        bar->setEnabled(false);  // until the first layout pass
    }
    vScroll_ = hScroll_ = ScrollBarSettings{0, 1, 1};
    connect(HScroll1, &QScrollBar::valueChanged, this, &MainWindow::HScroll1_Scroll);
    connect(VScroll2, &QScrollBar::valueChanged, this, &MainWindow::VScroll2_Scroll);

    Picture2 = new QLabel(client);
    Picture2->setObjectName(QStringLiteral("Picture2"));
    Picture2->setGeometry(PixelRect(7920, 7800, 975, 495));
    Picture2->hide();

    std::array<QLineEdit*, 13> fields{};
    for (std::size_t i = 0; i < std::size(kColumn); ++i) {
        const ColumnEntry& entry = kColumn[i];
        auto* label = new QLabel(QString::fromLatin1(entry.caption), client);
        label->setObjectName(QString::fromLatin1(entry.label));
        const int labelNumber = QString::fromLatin1(entry.label).mid(5).toInt();
        labels[static_cast<std::size_t>(labelNumber - 1)] = label;
        auto* field = new QLineEdit(client);
        field->setObjectName(QString::fromLatin1(entry.field));
        fields[i] = field;
    }
    Text1 = fields[0];
    Text2 = fields[1];
    Text3 = fields[2];
    Text4 = fields[3];
    Text5 = fields[4];
    Text6 = fields[5];
    Text16 = fields[6];
    Text7 = fields[7];
    Text11 = fields[8];
    Text12 = fields[9];
    Text8 = fields[10];
    Text9 = fields[11];
    Text10 = fields[12];
    Text10->setEnabled(false);

    Text13 = new QLineEdit(client);
    Text13->setObjectName(QStringLiteral("Text13"));
    Text13->setEnabled(false);
    QFont nameFont = Text13->font();
    nameFont.setPointSize(12);
    nameFont.setBold(true);
    Text13->setFont(nameFont);

    Command2 = new QPushButton(QStringLiteral("Clear"), client);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command1 = new QPushButton(QStringLiteral("Accept"), client);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setDefault(true);
    connect(Command1, &QPushButton::clicked, this, &MainWindow::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &MainWindow::Command2_Click);

    // Tab order; disabled and hidden controls are skipped by Qt itself.
    const std::array<QWidget*, 17> order{Text1, Text2,    Text3,    Text4,    HScroll1, Text5,
                                         Text6, Text16,   Text7,    Text11,   Text12,   Text8,
                                         Text9, Command1, VScroll2, Command2, Picture1};
    for (std::size_t i = 1; i < order.size(); ++i) {
        setTabOrder(order[i - 1], order[i]);
    }

    ApplyGeometry();
}

void MainWindow::CreateMenus() {
    auto named = [](auto* object, const char* name) {
        object->setObjectName(QString::fromLatin1(name));
        return object;
    };
    QMenuBar* bar = menuBar();

    MenuFile = named(bar->addMenu(QStringLiteral("&File")), "MenuFile");
    MenuFileLoad = named(MenuFile->addAction(QStringLiteral("&Open")), "MenuFileLoad");
    MenuClose = named(MenuFile->addAction(QStringLiteral("&Close")), "MenuClose");
    MenuFileSave = named(MenuFile->addAction(QStringLiteral("&Save")), "MenuFileSave");
    MenuFileExport = named(MenuFile->addMenu(QStringLiteral("E&xport")), "MenuFileExport");
    MenuFileExportText = named(MenuFileExport->addAction(QStringLiteral("Comma separated text")),
                               "MenuFileExportText");
    MenuFileExportTText = named(MenuFileExport->addAction(QStringLiteral("Tab separated text")),
                                "MenuFileExportTText");
    MenuFileExportSText = named(MenuFileExport->addAction(QStringLiteral("Space separated text")),
                                "MenuFileExportSText");
    MenuFileExportDB =
        named(MenuFileExport->addAction(QStringLiteral("DB File")), "MenuFileExportDB");
    MenuFileExportDB->setEnabled(false);
    MenuNull1 = named(MenuFile->addSeparator(), "MenuNull1");
    MenuFileQuit = named(MenuFile->addAction(QStringLiteral("&Quit")), "MenuFileQuit");

    MenuEdit = named(bar->addMenu(QStringLiteral("&Edit")), "MenuEdit");
    MenuEditAccept = named(MenuEdit->addAction(QStringLiteral("&Accept")), "MenuEditAccept");
    MenuEditClear = named(MenuEdit->addAction(QStringLiteral("&Clear")), "MenuEditClear");
    sep = named(MenuEdit->addSeparator(), "sep");
    MenuEditData = named(MenuEdit->addAction(QStringLiteral("&Data sheet")), "MenuEditData");

    MenuMap = named(bar->addMenu(QStringLiteral("&Map")), "MenuMap");
    for (int n = 1; n <= 9; ++n) {
        QAction* item = MenuMap->addAction(QStringLiteral("Map &%1").arg(n));
        item->setObjectName(QStringLiteral("MenuMap%1").arg(n));
        item->setCheckable(true);
        connect(item, &QAction::triggered, this, [this, n] {
            MenuMapClick(n);
            // Triggering a checkable item toggles its mark; only the chart
            // commands and Close decide the marks.
            SetMapChecks(checkedMap_);
        });
        MenuMapItems[static_cast<std::size_t>(n - 1)] = item;
    }

    connect(MenuFileLoad, &QAction::triggered, this, &MainWindow::MenuFileLoad_Click);
    connect(MenuClose, &QAction::triggered, this, &MainWindow::MenuClose_Click);
    connect(MenuFileSave, &QAction::triggered, this, &MainWindow::MenuFileSave_Click);
    connect(MenuFileExportText, &QAction::triggered, this, &MainWindow::MenuFileExportText_Click);
    connect(MenuFileExportTText, &QAction::triggered, this, &MainWindow::MenuFileExportTText_Click);
    connect(MenuFileExportSText, &QAction::triggered, this, &MainWindow::MenuFileExportSText_Click);
    connect(MenuFileQuit, &QAction::triggered, this, &MainWindow::MenuFileQuit_Click);
    connect(MenuEditAccept, &QAction::triggered, this, &MainWindow::MenuEditAccept_Click);
    connect(MenuEditClear, &QAction::triggered, this, &MainWindow::MenuEditClear_Click);
    connect(MenuEditData, &QAction::triggered, this, &MainWindow::MenuEditData_Click);
}

void MainWindow::Form_Load() {
    Picture2->setPixmap(QPixmap::fromImage(Picture1->image()));
    for (QLineEdit* field : {Text12, Text8, Text9, Text10, Text11, Text5, Text6, Text7, Text16}) {
        field->clear();
    }
    SetEntryCommandsEnabled(false);
    Text13->clear();
    Text10->clear();
    SetMapChecks(0);
    path.mapNumber = 0;
    sessionSaved = 1;
    pickEnabled = 1;
    geometry_.oldFrameWidth = geometry_.frame1.width;
    geometry_.oldFrameHeight = geometry_.frame1.height;

    dataSheet_ = new DataSheet(*model_, *this, this);
    dataSheet_->SetColumnTitles();
}

// --- Geometry ----------------------------------------------------------------

float MainWindow::outerWidth() const {
    return static_cast<float>(width()) * twipsPerPixel + frameExtraWidth;
}

float MainWindow::outerHeight() const {
    const int client = centralWidget() && centralWidget()->isVisible()
                           ? centralWidget()->height()
                           : height() - menuBar()->sizeHint().height();
    return static_cast<float>(client) * twipsPerPixel + frameExtraHeight;
}

void MainWindow::setOuterSize(float outerWidthTwips, float outerHeightTwips) {
    const int menuHeight =
        menuBar()->isVisible() ? menuBar()->height() : menuBar()->sizeHint().height();
    resize(Pixels(outerWidthTwips - frameExtraWidth),
           Pixels(outerHeightTwips - frameExtraHeight) + menuHeight);
}

void MainWindow::ApplyGeometry() {
    const MainWindowGeometry& g = geometry_;
    Frame1->setGeometry(PixelRect(g.frame1));
    HScroll1->setGeometry(PixelRect(g.hscroll1));
    VScroll2->setGeometry(PixelRect(g.vscroll2));
    for (const ColumnEntry& entry : kColumn) {
        auto* label = findChild<QLabel*>(QString::fromLatin1(entry.label));
        auto* field = findChild<QLineEdit*>(QString::fromLatin1(entry.field));
        label->setGeometry(PixelRect(g.rightColumnLeft, entry.top, columnWidth, labelHeight));
        field->setGeometry(
            PixelRect(g.rightColumnLeft, entry.top + fieldBelowLabel, columnWidth, fieldHeight));
    }
    Text13->setGeometry(PixelRect(120, g.bottomRowTop, 975, 375));
    Command2->setGeometry(PixelRect(g.command2Left, g.bottomRowTop, 1455, 375));
    Command1->setGeometry(PixelRect(g.command1Left, g.bottomRowTop, 1455, 375));
    PlacePicture();
}

void MainWindow::PlacePicture() {
    geometry_.picture1.width =
        static_cast<float>(Picture1->image().width() + 2 * ChartPicture::borderPixels) *
        twipsPerPixel;
    geometry_.picture1.height =
        static_cast<float>(Picture1->image().height() + 2 * ChartPicture::borderPixels) *
        twipsPerPixel;
    Picture1->move(Pixels(geometry_.picture1.left), Pixels(geometry_.picture1.top));
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    Form_Resize();
}

void MainWindow::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && !isMinimized()) {
        Form_Resize();
    }
}

void MainWindow::Form_Resize() {
    if (isMinimized()) {
        return;
    }
    float W = outerWidth();
    float H = outerHeight();
    if (IsMinimizedOuterSize(W, H)) {
        return;
    }
    if (W < minimumOuterWidth) {
        setOuterSize(minimumOuterWidth, H);
        update();
        W = std::max(outerWidth(), minimumOuterWidth);
    }
    if (H < minimumOuterHeight) {
        setOuterSize(W, minimumOuterHeight);
        update();
        H = std::max(outerHeight(), minimumOuterHeight);
    }
    LayOutMainWindow(geometry_, W, H);
    ApplyGeometry();
    SetupScrollBars();
}

void MainWindow::SetupScrollBars() {
    auto apply = [](QScrollBar* bar, const ScrollBarSettings& settings) {
        bar->setEnabled(true);
        bar->setPageStep(settings.largeStep);
        bar->setSingleStep(settings.smallStep);
        bar->setMaximum(settings.maximum);  // lowers a larger value, which scrolls
    };
    SetupVerticalScrollBar(vScroll_, geometry_.frame1.height, geometry_.picture1.height);
    apply(VScroll2, vScroll_);
    SetupHorizontalScrollBar(hScroll_, geometry_.frame1.width, geometry_.picture1.width);
    apply(HScroll1, hScroll_);
}

void MainWindow::HScroll1_Scroll() {
    geometry_.picture1.left = -static_cast<float>(HScroll1->value());
    PlacePicture();
}

void MainWindow::VScroll2_Scroll() {
    geometry_.picture1.top = -static_cast<float>(VScroll2->value());
    PlacePicture();
}

// --- Charts ------------------------------------------------------------------

bool MainWindow::MenuMapClick(int chart) {
    if (path.mapNumber != chart && sessionSaved == 0) {
        ConfirmMapChange();
    }
    if (sessionSaved != 1) {
        return true;
    }
    const std::optional<QImage> image = ReadChartImage(chart, QString());
    if (!image) {
        return false;
    }
    ShowChart(chart, *image);
    return true;
}

std::optional<QImage> MainWindow::ReadChartImage(int chart, const QString& consequence) {
    const QString fileName = ChartImagePath(chart);
    QImageReader reader(fileName);
    QImage image = reader.read();
    if (image.isNull()) {
        ShowProblem(QStringLiteral("The chart image \"%1\" could not be read: %2.%3")
                        .arg(QDir::toNativeSeparators(fileName), reader.errorString(),
                             consequence.isEmpty() ? QString() : QLatin1Char(' ') + consequence));
        return std::nullopt;
    }
    return image;
}

void MainWindow::ShowChart(int chart, const QImage& image) {
    Picture1->setImage(image);
    drawings_ = Drawings::blank;
    PlacePicture();
    SetupScrollBars();
    Text13->setText(QStringLiteral("Map %1").arg(chart));
    SetMapChecks(chart);
    path.mapNumber = static_cast<std::int16_t>(chart);
    MenuMap->setEnabled(false);
    MenuFileLoad->setEnabled(false);
}

// --- Picking -------------------------------------------------------------------

void MainWindow::ShowCoordinates(bool beginning) {
    if (beginning) {
        Text1->setText(CoordinateText(path.beginRA));
        Text2->setText(CoordinateText(path.beginDec));
    } else {
        Text3->setText(CoordinateText(path.endRA));
        Text4->setText(CoordinateText(path.endDec));
    }
}

void MainWindow::Picture1_MouseMove(float x, float y) {
    if (beginFixed == 0 && endFixed == 0) {
        path.beginX = x;
        path.beginY = y;
        ComputeCoordinates(path);
        ShowCoordinates(true);
    } else if (beginFixed == 1 && endFixed == 0) {
        path.endX = x;
        path.endY = y;
        ComputeCoordinates(path);
        ShowCoordinates(false);
    }
}

void MainWindow::Picture1_MouseDown(int button, float x, float y) {
    if (pickEnabled == 1 && button == ChartPicture::leftButton) {
        path.beginX = x;
        path.beginY = y;
        ComputeCoordinates(path);
        ShowCoordinates(true);
        beginFixed = 1;
    }
    if (beginFixed == 1 && button == ChartPicture::rightButton && pickEnabled == 1) {
        path.endX = x;
        path.endY = y;
        ComputeCoordinates(path);
        ShowCoordinates(false);
        endFixed = 1;
    }
    if (beginFixed == 1 && endFixed == 1 && pickEnabled == 1) {
        {
            MarkPainter painter(*Picture1);
            painter.drawMark(path.beginX, path.beginY, path.endX, path.endY, markRed);
        }
        drawings_ = Drawings::other;
        Command2->setEnabled(true);
        Command1->setEnabled(true);
        MenuEditAccept->setEnabled(true);
        MenuEditClear->setEnabled(true);
        Text5->setFocus();
        pickEnabled = 0;
    }
}

void MainWindow::SetMapChecks(int chart) {
    checkedMap_ = chart;
    for (int n = 1; n <= 9; ++n) {
        MenuMapItems[static_cast<std::size_t>(n - 1)]->setChecked(n == chart);
    }
}

void MainWindow::SetEntryCommandsEnabled(bool enabled) {
    Command1->setEnabled(enabled);
    Command2->setEnabled(enabled);
    MenuEditAccept->setEnabled(enabled);
    MenuEditClear->setEnabled(enabled);
}

// --- Accept and Clear ------------------------------------------------------------

void MainWindow::Command1_Click() {
    for (const QLineEdit* field : {Text5, Text6, Text7, Text8, Text9, Text11, Text12}) {
        if (field->text().isEmpty()) {
            dialogs_.showMessage(this, applicationTitle, QStringLiteral("Form not filled."),
                                 UserDialogs::Icon::None);
            return;
        }
    }
    if (table_.isFull()) {
        ShowProblem(QStringLiteral("This session already holds %1 meteors, the most one session "
                                   "can hold. Save it and start a new session with File > Close "
                                   "to go on; the meteor you entered is still in the form.")
                        .arg(SessionTable::maxRows));
        return;
    }
    sessionSaved = 0;
    beginFixed = 0;
    endFixed = 0;
    pickEnabled = 1;

    MeteorRecord record;
    SetPathFields(record, path);
    record.mag = Text6->text();
    record.observ = Text9->text();
    record.header = Text12->text();
    record.time = Text7->text();
    record.date = Text11->text();
    record.vel = Text5->text();
    record.place = Text8->text();
    record.number = Text16->text();
    model_->appendMeteor(record);

    SetEntryCommandsEnabled(false);
    for (QLineEdit* field : {Text1, Text2, Text3, Text4, Text5, Text6, Text16}) {
        field->clear();
    }
}

void MainWindow::Command2_Click() {
    beginFixed = 0;
    endFixed = 0;
    if (pickEnabled == 0) {
        EraseDrawings();
        DrawSessionMarks(-1);
        SetEntryCommandsEnabled(false);
        for (QLineEdit* field : {Text1, Text2, Text3, Text4, Text5, Text6}) {
            field->clear();
        }
    }
    pickEnabled = 1;
}

void MainWindow::keyPressEvent(QKeyEvent* event) {
    // Enter presses the focused button, else Accept; Esc presses Clear.
    QPushButton* target = nullptr;
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        target = qobject_cast<QPushButton*>(focusWidget());
        if (target == nullptr) {
            target = Command1;
        }
    } else if (event->key() == Qt::Key_Escape) {
        target = Command2;
    }
    if (target == nullptr) {
        QMainWindow::keyPressEvent(event);
        return;
    }
    if (target->isEnabled()) {
        target->click();
    }
    event->accept();
}

// --- Marks ---------------------------------------------------------------------

void MainWindow::EraseDrawings() {
    Picture1->eraseDrawings();
    drawings_ = Drawings::blank;
    greenRow_ = -1;
}

void MainWindow::MarksInserted(int first, int last) {
    const PositionReader reader{QLocale()};
    std::vector<std::optional<MarkPainter::Mark>> added;
    added.reserve(static_cast<std::size_t>(last - first + 1));
    for (int i = first; i <= last; ++i) {
        const MeteorRecord& row = table_.row(i);
        MarkPainter::Mark mark{};
        if (reader.read(row.x1, mark.x1) && reader.read(row.y1, mark.y1) &&
            reader.read(row.x2, mark.x2) && reader.read(row.y2, mark.y2)) {
            added.push_back(mark);
        } else {
            added.push_back(std::nullopt);
        }
    }
    marks_.insert(marks_.begin() + first, added.begin(), added.end());
    if (drawings_ == Drawings::exact) {
        drawings_ = Drawings::covered;  // the new rows' marks are not all drawn
    } else if (drawings_ == Drawings::damaged) {
        drawings_ = Drawings::other;
    }
}

void MainWindow::MarksAboutToBeRemoved(int first, int last) {
    const auto begin = marks_.begin() + first;
    const auto end = marks_.begin() + last + 1;
    // A few rows out of exact drawings: only where their marks and the green
    // one were does the picture change.
    constexpr int fewRows = 16;
    if ((drawings_ == Drawings::exact || drawings_ == Drawings::damaged) &&
        last - first < fewRows) {
        if (drawings_ == Drawings::exact) {
            damage_ = greenRow_ >= 0 && marks_[static_cast<std::size_t>(greenRow_)]
                          ? MarkPainter::Bounds(*marks_[static_cast<std::size_t>(greenRow_)])
                          : QRect();
        }
        for (auto it = begin; it != end; ++it) {
            if (*it) {
                damage_ |= MarkPainter::Bounds(**it);
            }
        }
        drawings_ = Drawings::damaged;
        greenRow_ = -1;
    } else if (drawings_ != Drawings::blank) {
        drawings_ = Drawings::other;  // marks of rows that are gone may be drawn
    }
    marks_.erase(begin, end);
}

void MainWindow::DrawSessionMarks(int highlight) {
    // Rows whose positions cannot be read are left out; `highlightAt` is the
    // highlighted row's place among the marks, if it has one.
    std::vector<MarkPainter::Mark> marks;
    marks.reserve(marks_.size());
    std::size_t highlightAt = std::numeric_limits<std::size_t>::max();
    for (std::size_t i = 0; i < marks_.size(); ++i) {
        if (!marks_[i]) {
            continue;
        }
        if (static_cast<int>(i) == highlight) {
            highlightAt = marks.size();
        }
        marks.push_back(*marks_[i]);
    }
    // The highlighted mark is drawn in its place: later marks go over it.
    {
        MarkPainter painter(*Picture1);
        if (highlightAt < marks.size()) {
            painter.drawMarks(marks, 0, highlightAt, markRed);
            painter.drawMarks(marks, highlightAt, highlightAt + 1, markGreen);
            painter.drawMarks(marks, highlightAt + 1, marks.size(), markRed);
        } else {
            painter.drawMarks(marks, 0, marks.size(), markRed);
        }
    }
    // Drawing every mark over drawings that hold nothing but pixels of those
    // marks gives exactly the marks: each pixel takes the last mark over it.
    if (drawings_ == Drawings::blank || drawings_ == Drawings::exact ||
        drawings_ == Drawings::covered) {
        drawings_ = Drawings::exact;
        greenRow_ = highlightAt < marks.size() ? highlight : -1;
    }
}

void MainWindow::RedrawAllRed() {
    if (drawings_ == Drawings::exact) {
        // Only the green mark, if any, changes colour.
        damage_ = greenRow_ >= 0 ? MarkPainter::Bounds(*marks_[static_cast<std::size_t>(greenRow_)])
                                 : QRect();
        drawings_ = Drawings::damaged;
    }
    if (drawings_ == Drawings::damaged) {
        RepairDrawings();
        return;
    }
    EraseDrawings();
    DrawSessionMarks(-1);
}

void MainWindow::RepairDrawings() {
    const QRect area = damage_ & Picture1->drawings().rect();
    if (!area.isEmpty()) {
        std::vector<MarkPainter::Mark> meeting;
        for (const std::optional<MarkPainter::Mark>& mark : marks_) {
            if (mark && MarkPainter::Bounds(*mark).intersects(area)) {
                meeting.push_back(*mark);
            }
        }
        MarkPainter painter(*Picture1);
        painter.erase(area);
        // All one colour, so their order changes no pixel; drawn whole, they
        // only repeat their pixels outside the area.
        painter.drawMarks(meeting, 0, meeting.size(), markRed);
    }
    drawings_ = Drawings::exact;
    greenRow_ = -1;
    damage_ = QRect();
}

// --- Data sheet ----------------------------------------------------------------

void MainWindow::MenuEditData_Click() {
    dataSheet_->ShowWindow();
}

// --- Files -----------------------------------------------------------------------

void MainWindow::ShowProblem(const QString& text) {
    dialogs_.showMessage(this, applicationTitle, text, UserDialogs::Icon::Warning);
}

bool MainWindow::MenuFileSave_Click() {
    const QString fileName =
        dialogs_.saveFileName(this, QStringLiteral("Save As"), saveFolder_, sessionFilter);
    if (fileName.isEmpty()) {
        return false;
    }
    saveFolder_ = QFileInfo(fileName).absolutePath();
    return SaveSession(fileName);
}

bool MainWindow::SaveSession(const QString& fileName) {
    const EncodedSession encoded = EncodeSession(table_, path.mapNumber);
    if (encoded.failure) {
        ShowProblem(DescribeConversionFailure(*encoded.failure) +
                    QStringLiteral(" Nothing was written."));
        return false;
    }
    const QString error = WriteWholeFile(fileName, encoded.bytes);
    if (!error.isEmpty()) {
        ShowProblem(error);
        return false;
    }
    sessionSaved = 1;
    return true;
}

void MainWindow::MenuFileLoad_Click() {
    const QString fileName =
        dialogs_.openFileName(this, QStringLiteral("Open"), openFolder_, sessionFilter);
    if (fileName.isEmpty()) {
        return;
    }
    openFolder_ = QFileInfo(fileName).absolutePath();
    LoadSession(fileName);
}

bool MainWindow::LoadSession(const QString& fileName) {
    // The file's bytes live until the rows are in: freed before, their memory
    // goes back to the system and growing again makes Open twice as slow.
    QByteArray bytes;
    QString error = ReadWholeFile(fileName, maxSessionFileSize, bytes);
    if (!error.isEmpty()) {
        ShowProblem(error);
        return false;
    }
    DecodedSession decoded = DecodeSession(bytes);
    if (!decoded.ok()) {
        ShowProblem(RefusedSessionFile(fileName, decoded.error));
        return false;
    }
    const std::size_t loaded = decoded.rows.size();
    if (table_.rowCount() + loaded > static_cast<std::size_t>(SessionTable::maxRows)) {
        ShowProblem(QStringLiteral("\"%1\" holds %2 meteors; with the %3 already in this session "
                                   "that is more than the %4 one session can hold. Nothing was "
                                   "opened.")
                        .arg(QDir::toNativeSeparators(fileName))
                        .arg(loaded)
                        .arg(table_.rowCount())
                        .arg(SessionTable::maxRows));
        return false;
    }
    // The file's chart is shown once its meteors are in (as if the user chose
    // it; with meteors unsaved the chart command does nothing). Its image is
    // read first, so that a chart that cannot be shown leaves the session as
    // it was instead of leaving meteors behind on the wrong chart.
    const bool showsChart = decoded.mapNumber &&
                            CalibrationTable::find(*decoded.mapNumber) != nullptr &&
                            sessionSaved == 1;
    std::optional<QImage> chartImage;
    if (showsChart) {
        chartImage = ReadChartImage(*decoded.mapNumber, QStringLiteral("Nothing was opened."));
        if (!chartImage) {
            return false;
        }
    }
    model_->appendMeteors(std::move(decoded.rows));
    if (decoded.mapNumber) {
        path.mapNumber = *decoded.mapNumber;
    }
    if (showsChart) {
        ShowChart(path.mapNumber, *chartImage);
    }
    DrawSessionMarks(-1);
    return true;
}

void MainWindow::ExportCommand(SeparatorCode separatorCode) {
    const QString fileName =
        dialogs_.saveFileName(this, QStringLiteral("Save As"), exportFolder_, textFilter);
    if (fileName.isEmpty()) {
        return;
    }
    exportFolder_ = QFileInfo(fileName).absolutePath();
    ExportText(fileName, separatorCode);
}

bool MainWindow::ExportText(const QString& fileName, SeparatorCode separatorCode) {
    const QString error = WriteWholeFile(fileName, ExportLines(table_, separatorCode));
    if (!error.isEmpty()) {
        ShowProblem(error);
        return false;
    }
    return true;
}

// --- Session prompts ---------------------------------------------------------------

void MainWindow::DiscardSession() {
    model_->removeAllMeteors();
}

bool MainWindow::ConfirmDiscardOnClose() {
    if (sessionSaved == 1) {
        return true;
    }
    switch (dialogs_.askYesNoCancel(this, alertTitle, closeQuestion)) {
        case UserDialogs::Answer::Yes:
            // A save that was cancelled or failed keeps the session.
            return MenuFileSave_Click();
        case UserDialogs::Answer::No:
            return true;
        case UserDialogs::Answer::Cancel:
            break;
    }
    return false;
}

void MainWindow::MenuClose_Click() {
    if (!ConfirmDiscardOnClose()) {
        return;
    }
    DiscardSession();
    Picture1->setImage(Picture2->pixmap().toImage());
    drawings_ = Drawings::blank;
    PlacePicture();
    for (QLineEdit* field : {Text13, Text5, Text6, Text7, Text11, Text12, Text8, Text9}) {
        field->clear();
    }
    SetMapChecks(0);
    SetEntryCommandsEnabled(false);
    pickEnabled = 1;
    sessionSaved = 1;
    beginFixed = 0;
    endFixed = 0;
    MenuMap->setEnabled(true);
    MenuFileLoad->setEnabled(true);
}

void MainWindow::MenuFileQuit_Click() {
    if (!ConfirmDiscardOnClose()) {
        return;
    }
    EndProgram();
}

void MainWindow::ConfirmMapChange() {
    switch (dialogs_.askYesNoCancel(this, alertTitle, mapChangeQuestion)) {
        case UserDialogs::Answer::Cancel:
            return;
        case UserDialogs::Answer::Yes:
            if (!MenuFileSave_Click()) {
                return;  // not saved: keep the session and the chart
            }
            break;
        case UserDialogs::Answer::No:
            break;
    }
    DiscardSession();
    pickEnabled = 1;
    sessionSaved = 1;
    beginFixed = 0;
    endFixed = 0;
}

void MainWindow::EndProgram() {
    quitting_ = true;
    dataSheet_->hide();
    close();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (!quitting_ && !ConfirmDiscardOnClose()) {
        event->ignore();
        return;
    }
    quitting_ = true;
    dataSheet_->hide();
    event->accept();
}

bool MainWindow::CommitSession(bool mayAskUser) {
    if (sessionSaved == 1) {
        return true;
    }
    if (!mayAskUser) {
        return false;
    }
    return ConfirmDiscardOnClose();
}

}  // namespace orvenda
