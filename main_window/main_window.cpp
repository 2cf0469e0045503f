#include "main_window.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QKeyEvent>
#include <QMenuBar>
#include <QResizeEvent>
#include <QWheelEvent>
#include <cmath>
#include <limits>
#include <vector>

#include "main_window/chart_files.h"
#include "main_window/chart_image.h"
#include "main_window/chart_tips.h"
#include "session/file_io.h"
#include "session/meteor_entry.h"
#include "session/number_text.h"
#include "session/recovery_journal.h"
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
    CreateControls();
    marks_ = new ChartMarksLayer(*chartPicture_, table_, *model_, this);
    CreateMenus();

    const int menuHeight = menuBar()->sizeHint().height();
    setMinimumSize(
        static_cast<int>(std::ceil((minimumOuterWidth - frameExtraWidth) / twipsPerPixel)),
        static_cast<int>(std::ceil((minimumOuterHeight - frameExtraHeight) / twipsPerPixel)) +
            menuHeight);
    resize(PixelsFromTwips(designClientWidth), PixelsFromTwips(designClientHeight) + menuHeight);

    Form_Load();
}

MainWindow::~MainWindow() = default;

void MainWindow::CreateControls() {
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    setCentralWidget(client);

    chartFrame_ = new QWidget(client);
    chartFrame_->setObjectName(QStringLiteral("Frame1"));

    chartPicture_ = new ChartPicture(chartFrame_);
    chartPicture_->setObjectName(QStringLiteral("Picture1"));
    titleImage_ = TitleImage();
    chartPicture_->setImage(titleImage_);
    connect(chartPicture_, &ChartPicture::pointerMoved, this, &MainWindow::Picture1_MouseMove);
    connect(chartPicture_, &ChartPicture::buttonPressed, this, &MainWindow::Picture1_MouseDown);
    radiantLayer_ = new RadiantLayer(*chartPicture_);

    horizontalScrollBar_ = new QScrollBar(Qt::Horizontal, client);
    horizontalScrollBar_->setObjectName(QStringLiteral("HScroll1"));
    verticalScrollBar_ = new QScrollBar(Qt::Vertical, client);
    verticalScrollBar_->setObjectName(QStringLiteral("VScroll2"));
    for (QScrollBar* bar : {horizontalScrollBar_, verticalScrollBar_}) {
        bar->setFocusPolicy(Qt::StrongFocus);
        bar->setRange(0, 0);
        bar->setSingleStep(1);
        bar->setPageStep(1);
        bar->setEnabled(false);  // until the first layout pass
    }
    vScroll_ = hScroll_ = ScrollBarSettings{0, 1, 1};
    chartFrame_->installEventFilter(this);
    chartPicture_->installEventFilter(this);
    connect(horizontalScrollBar_, &QScrollBar::valueChanged, this, &MainWindow::HScroll1_Scroll);
    connect(verticalScrollBar_, &QScrollBar::valueChanged, this, &MainWindow::VScroll2_Scroll);

    titlePicture_ = new QLabel(client);
    titlePicture_->setObjectName(QStringLiteral("Picture2"));
    titlePicture_->setGeometry(PixelRect(7920, 7800, 975, 495));
    titlePicture_->hide();

    // The column's fields, in the order of kColumn.
    const std::array<QLineEdit**, 13> fields{
        &beginRaEdit_,   &beginDecEdit_,     &endRaEdit_, &endDecEdit_, &velocityEdit_,
        &magnitudeEdit_, &meteorNumberEdit_, &timeEdit_,  &dateEdit_,   &headerEdit_,
        &placeEdit_,     &observerEdit_,     &showerEdit_};
    for (std::size_t i = 0; i < std::size(kColumn); ++i) {
        const ColumnEntry& entry = kColumn[i];
        auto* label = new QLabel(QString::fromLatin1(entry.caption), client);
        label->setObjectName(QString::fromLatin1(entry.label));
        const int labelNumber = QString::fromLatin1(entry.label).mid(5).toInt();
        labels_[static_cast<std::size_t>(labelNumber - 1)] = label;
        auto* field = new QLineEdit(client);
        field->setObjectName(QString::fromLatin1(entry.field));
        *fields[i] = field;
    }
    showerEdit_->setEnabled(false);
    // The readouts show what the chart reads; typing there would change nothing saved.
    for (QLineEdit* readout : {beginRaEdit_, beginDecEdit_, endRaEdit_, endDecEdit_}) {
        readout->setReadOnly(true);
    }
    // A record holds 40 characters a text.
    for (const EntryField& field : EntryFields()) {
        field.edit->setMaxLength(recordTextSize);
    }

    chartNameEdit_ = new QLineEdit(client);
    chartNameEdit_->setObjectName(QStringLiteral("Text13"));
    chartNameEdit_->setEnabled(false);
    QFont nameFont = chartNameEdit_->font();
    nameFont.setPointSize(12);
    nameFont.setBold(true);
    chartNameEdit_->setFont(nameFont);

    clearButton_ = new QPushButton(QStringLiteral("Clear"), client);
    clearButton_->setObjectName(QStringLiteral("Command2"));
    acceptButton_ = new QPushButton(QStringLiteral("Accept"), client);
    acceptButton_->setObjectName(QStringLiteral("Command1"));
    acceptButton_->setDefault(true);
    connect(acceptButton_, &QPushButton::clicked, this, &MainWindow::Command1_Click);
    connect(clearButton_, &QPushButton::clicked, this, &MainWindow::Command2_Click);

    // Tab order; disabled and hidden controls are skipped by Qt itself.
    const std::array<QWidget*, 17> order{
        beginRaEdit_,  beginDecEdit_,  endRaEdit_,        endDecEdit_,   horizontalScrollBar_,
        velocityEdit_, magnitudeEdit_, meteorNumberEdit_, timeEdit_,     dateEdit_,
        headerEdit_,   placeEdit_,     observerEdit_,     acceptButton_, verticalScrollBar_,
        clearButton_,  chartPicture_};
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

    fileMenu_ = named(bar->addMenu(QStringLiteral("&File")), "MenuFile");
    openAction_ = named(fileMenu_->addAction(QStringLiteral("&Open")), "MenuFileLoad");
    closeAction_ = named(fileMenu_->addAction(QStringLiteral("&Close")), "MenuClose");
    saveAction_ = named(fileMenu_->addAction(QStringLiteral("&Save")), "MenuFileSave");
    exportMenu_ = named(fileMenu_->addMenu(QStringLiteral("E&xport")), "MenuFileExport");
    exportCommaAction_ =
        named(exportMenu_->addAction(QStringLiteral("Comma separated text")), "MenuFileExportText");
    exportTabAction_ =
        named(exportMenu_->addAction(QStringLiteral("Tab separated text")), "MenuFileExportTText");
    exportSpaceAction_ = named(exportMenu_->addAction(QStringLiteral("Space separated text")),
                               "MenuFileExportSText");
    exportCsvAction_ = named(exportMenu_->addAction(QStringLiteral("Shower association (CSV)")),
                             "MenuFileExportShowers");
    exportDbAction_ = named(exportMenu_->addAction(QStringLiteral("DB File")), "MenuFileExportDB");
    exportDbAction_->setEnabled(false);
    named(fileMenu_->addSeparator(), "MenuNull1");
    quitAction_ = named(fileMenu_->addAction(QStringLiteral("&Quit")), "MenuFileQuit");

    editMenu_ = named(bar->addMenu(QStringLiteral("&Edit")), "MenuEdit");
    acceptAction_ = named(editMenu_->addAction(QStringLiteral("&Accept")), "MenuEditAccept");
    clearAction_ = named(editMenu_->addAction(QStringLiteral("&Clear")), "MenuEditClear");
    named(editMenu_->addSeparator(), "sep");
    dataSheetAction_ = named(editMenu_->addAction(QStringLiteral("&Data sheet")), "MenuEditData");

    mapMenu_ = named(bar->addMenu(QStringLiteral("&Map")), "MenuMap");
    mapMenu_->setToolTipsVisible(true);
    for (int n = 1; n <= 9; ++n) {
        QAction* item = mapMenu_->addAction(QStringLiteral("Map &%1").arg(n));
        item->setObjectName(QStringLiteral("MenuMap%1").arg(n));
        item->setCheckable(true);
        // Which chart is which: its centre and the constellations around it.
        item->setToolTip(ChartTip(n));
        item->setStatusTip(ChartTip(n));
        connect(item, &QAction::triggered, this, [this, n] {
            MenuMapClick(n);
            // Triggering a checkable item toggles its mark; only the chart
            // commands and Close decide the marks.
            SetMapChecks(checkedMap_);
        });
        mapActions_[static_cast<std::size_t>(n - 1)] = item;
    }

    viewMenu_ = named(bar->addMenu(QStringLiteral("&View")), "MenuView");
    radiantsAction_ = named(viewMenu_->addAction(QStringLiteral("&Radiants")), "MenuViewRadiants");
    radiantsAction_->setCheckable(true);

    connect(openAction_, &QAction::triggered, this, &MainWindow::MenuFileLoad_Click);
    connect(closeAction_, &QAction::triggered, this, &MainWindow::MenuClose_Click);
    connect(saveAction_, &QAction::triggered, this, &MainWindow::MenuFileSave_Click);
    connect(exportCommaAction_, &QAction::triggered, this, &MainWindow::MenuFileExportText_Click);
    connect(exportTabAction_, &QAction::triggered, this, &MainWindow::MenuFileExportTText_Click);
    connect(exportSpaceAction_, &QAction::triggered, this, &MainWindow::MenuFileExportSText_Click);
    connect(exportCsvAction_, &QAction::triggered, this, &MainWindow::MenuFileExportShowers_Click);
    connect(radiantsAction_, &QAction::triggered, this, &MainWindow::MenuViewRadiants_Click);
    connect(dateEdit_, &QLineEdit::textChanged, this, &MainWindow::PickedPathChanged);
    connect(timeEdit_, &QLineEdit::textChanged, this, &MainWindow::PickedPathChanged);
    connect(quitAction_, &QAction::triggered, this, &MainWindow::MenuFileQuit_Click);
    connect(acceptAction_, &QAction::triggered, this, &MainWindow::MenuEditAccept_Click);
    connect(clearAction_, &QAction::triggered, this, &MainWindow::MenuEditClear_Click);
    connect(dataSheetAction_, &QAction::triggered, this, &MainWindow::MenuEditData_Click);
}

void MainWindow::Form_Load() {
    titlePicture_->setPixmap(QPixmap::fromImage(chartPicture_->image()));
    for (QLineEdit* field : {headerEdit_, placeEdit_, observerEdit_, showerEdit_, dateEdit_,
                             velocityEdit_, magnitudeEdit_, timeEdit_, meteorNumberEdit_}) {
        field->clear();
    }
    SetEntryCommandsEnabled(false);
    chartNameEdit_->clear();
    showerEdit_->clear();
    SetMapChecks(0);
    path_.mapNumber = 0;
    sessionSaved_ = 1;
    pickEnabled_ = 1;
    geometry_.oldFrameWidth = geometry_.frame1.width;
    geometry_.oldFrameHeight = geometry_.frame1.height;
}

DataSheet& MainWindow::dataSheet() {
    // Made on first use: a start-up does not pay for a window it may never show.
    if (dataSheet_ == nullptr) {
        dataSheet_ = new DataSheet(*model_, *marks_, this);
        dataSheet_->SetColumnTitles();
        connect(dataSheet_, &DataSheet::meteorDeleted, this, [this] {
            sessionSaved_ = 0;  // the file still holds the deleted meteor
        });
    }
    return *dataSheet_;
}

void MainWindow::HideDataSheet() {
    if (dataSheet_ != nullptr) {
        dataSheet_->hide();
    }
}

// --- Geometry ----------------------------------------------------------------

float MainWindow::outerWidth() const {
    return TwipsFromPixels(width()) + frameExtraWidth;
}

float MainWindow::outerHeight() const {
    const int client = centralWidget() && centralWidget()->isVisible()
                           ? centralWidget()->height()
                           : height() - menuBar()->sizeHint().height();
    return TwipsFromPixels(client) + frameExtraHeight;
}

void MainWindow::setOuterSize(float outerWidthTwips, float outerHeightTwips) {
    const int menuHeight =
        menuBar()->isVisible() ? menuBar()->height() : menuBar()->sizeHint().height();
    resize(PixelsFromTwips(outerWidthTwips - frameExtraWidth),
           PixelsFromTwips(outerHeightTwips - frameExtraHeight) + menuHeight);
}

void MainWindow::ApplyGeometry() {
    const MainWindowGeometry& g = geometry_;
    chartFrame_->setGeometry(PixelRect(g.frame1));
    horizontalScrollBar_->setGeometry(PixelRect(g.hscroll1));
    verticalScrollBar_->setGeometry(PixelRect(g.vscroll2));
    for (const ColumnEntry& entry : kColumn) {
        auto* label = findChild<QLabel*>(QString::fromLatin1(entry.label));
        auto* field = findChild<QLineEdit*>(QString::fromLatin1(entry.field));
        label->setGeometry(PixelRect(g.rightColumnLeft, entry.top, columnWidth, labelHeight));
        field->setGeometry(
            PixelRect(g.rightColumnLeft, entry.top + fieldBelowLabel, columnWidth, fieldHeight));
    }
    chartNameEdit_->setGeometry(PixelRect(120, g.bottomRowTop, 975, 375));
    clearButton_->setGeometry(PixelRect(g.command2Left, g.bottomRowTop, 1455, 375));
    acceptButton_->setGeometry(PixelRect(g.command1Left, g.bottomRowTop, 1455, 375));
    PlacePicture();
}

void MainWindow::PlacePicture() {
    geometry_.picture1.width =
        TwipsFromPixels(chartPicture_->image().width() + 2 * ChartPicture::borderPixels);
    geometry_.picture1.height =
        TwipsFromPixels(chartPicture_->image().height() + 2 * ChartPicture::borderPixels);
    chartPicture_->move(PixelsFromTwips(geometry_.picture1.left),
                        PixelsFromTwips(geometry_.picture1.top));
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
    apply(verticalScrollBar_, vScroll_);
    SetupHorizontalScrollBar(hScroll_, geometry_.frame1.width, geometry_.picture1.width);
    apply(horizontalScrollBar_, hScroll_);
}

void MainWindow::HScroll1_Scroll() {
    geometry_.picture1.left = -static_cast<float>(horizontalScrollBar_->value());
    PlacePicture();
}

void MainWindow::VScroll2_Scroll() {
    geometry_.picture1.top = -static_cast<float>(verticalScrollBar_->value());
    PlacePicture();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if ((watched != chartFrame_ && watched != chartPicture_) || event->type() != QEvent::Wheel) {
        return QMainWindow::eventFilter(watched, event);
    }
    // The scroll bars stay the one truth of the picture's position: the wheel
    // moves them, and they move the picture. Shift or a sideways wheel
    // scrolls sideways; Shift is taken off, as a scroll bar would page with it.
    auto* wheel = static_cast<QWheelEvent*>(event);
    const QPoint angle = wheel->angleDelta();
    const bool sideways =
        (wheel->modifiers() & Qt::ShiftModifier) || std::abs(angle.x()) > std::abs(angle.y());
    QScrollBar* bar = sideways ? horizontalScrollBar_ : verticalScrollBar_;
    if (bar->isEnabled()) {
        QWheelEvent forwarded(wheel->position(), wheel->globalPosition(), wheel->pixelDelta(),
                              angle, wheel->buttons(), wheel->modifiers() & ~Qt::ShiftModifier,
                              wheel->phase(), wheel->inverted(), wheel->source());
        QCoreApplication::sendEvent(bar, &forwarded);
    }
    return true;
}

// --- Charts ------------------------------------------------------------------

bool MainWindow::MenuMapClick(int chart) {
    if (path_.mapNumber != chart && sessionSaved_ == 0) {
        ConfirmMapChange();
    }
    if (sessionSaved_ != 1) {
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
    ChartImageResult read = ReadChartImageFile(ChartImagePath(chart));
    if (!read.image) {
        QString message = read.message;
        for (const QString& more : {MissingChartNote(chart), consequence}) {
            if (!more.isEmpty()) {
                message += QLatin1Char(' ') + more;
            }
        }
        ShowProblem(message);
    }
    return std::move(read.image);
}

void MainWindow::ShowImage(const QImage& image) {
    chartPicture_->setImage(image);
    marks_->ImageReplaced();
    PlacePicture();
}

void MainWindow::ShowChart(int chart, const QImage& image) {
    ShowImage(image);
    SetupScrollBars();
    chartNameEdit_->setText(QStringLiteral("Map %1").arg(chart));
    SetMapChecks(chart);
    path_.mapNumber = static_cast<std::int16_t>(chart);
    mapMenu_->setEnabled(false);
    openAction_->setEnabled(false);
    DrawRadiants();
    JournalChart();
}

// --- Picking -------------------------------------------------------------------

void MainWindow::ShowCoordinates(bool beginning) {
    if (beginning) {
        beginRaEdit_->setText(CoordinateText(path_.beginRA));
        beginDecEdit_->setText(CoordinateText(path_.beginDec));
    } else {
        endRaEdit_->setText(CoordinateText(path_.endRA));
        endDecEdit_->setText(CoordinateText(path_.endDec));
    }
}

void MainWindow::Picture1_MouseMove(float x, float y) {
    if (beginFixed_ == 0 && endFixed_ == 0) {
        path_.beginX = x;
        path_.beginY = y;
        ComputeCoordinates(path_);
        ShowCoordinates(true);
    } else if (beginFixed_ == 1 && endFixed_ == 0) {
        path_.endX = x;
        path_.endY = y;
        ComputeCoordinates(path_);
        ShowCoordinates(false);
    }
}

void MainWindow::Picture1_MouseDown(int button, float x, float y) {
    if (pickEnabled_ == 1 && button == ChartPicture::leftButton) {
        path_.beginX = x;
        path_.beginY = y;
        ComputeCoordinates(path_);
        ShowCoordinates(true);
        beginFixed_ = 1;
        marks_->ShowBeginning(x, y);
    }
    if (beginFixed_ == 1 && button == ChartPicture::rightButton && pickEnabled_ == 1) {
        path_.endX = x;
        path_.endY = y;
        ComputeCoordinates(path_);
        ShowCoordinates(false);
        endFixed_ = 1;
    }
    if (beginFixed_ == 1 && endFixed_ == 1 && pickEnabled_ == 1) {
        marks_->DrawPickedPath(path_.beginX, path_.beginY, path_.endX, path_.endY);
        clearButton_->setEnabled(true);
        acceptButton_->setEnabled(true);
        acceptAction_->setEnabled(true);
        clearAction_->setEnabled(true);
        velocityEdit_->setFocus();
        pickEnabled_ = 0;
        PickedPathChanged();
    }
}

void MainWindow::SetMapChecks(int chart) {
    checkedMap_ = chart;
    for (int n = 1; n <= 9; ++n) {
        mapActions_[static_cast<std::size_t>(n - 1)]->setChecked(n == chart);
    }
}

void MainWindow::SetEntryCommandsEnabled(bool enabled) {
    acceptButton_->setEnabled(enabled);
    clearButton_->setEnabled(enabled);
    acceptAction_->setEnabled(enabled);
    clearAction_->setEnabled(enabled);
}

// --- Accept and Clear ------------------------------------------------------------

std::vector<MainWindow::EntryField> MainWindow::EntryFields() const {
    return {{velocityEdit_, QStringLiteral("velocity"), true},
            {magnitudeEdit_, QStringLiteral("magnitude"), true},
            {meteorNumberEdit_, QStringLiteral("meteor no."), false},
            {timeEdit_, QStringLiteral("time"), true},
            {dateEdit_, QStringLiteral("date"), true},
            {headerEdit_, QStringLiteral("header"), true},
            {placeEdit_, QStringLiteral("place ID"), true},
            {observerEdit_, QStringLiteral("observer ID"), true}};
}

void MainWindow::Command1_Click() {
    const std::vector<EntryField> fields = EntryFields();
    for (const EntryField& field : fields) {
        if (field.required && field.edit->text().isEmpty()) {
            dialogs_.showMessage(this, applicationTitle, QStringLiteral("Form not filled."),
                                 UserDialogs::Icon::None);
            field.edit->setFocus();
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
    // Every accepted meteor must be savable: a path needs a chart's
    // coordinates, the texts characters a session file holds, and the meteor
    // a number.
    if (path_.mapNumber == 0) {
        ShowProblem(
            QStringLiteral("Choose a chart from the Map menu first: a path picked on the "
                           "title picture has no coordinates. The meteor you entered is "
                           "still in the form."));
        return;
    }
    for (const EntryField& field : fields) {
        if (const auto character = FirstCharacterOutsideWindows1252(field.edit->text())) {
            ShowProblem(DescribeUnsavableCharacter(field.caption, *character));
            field.edit->setFocus();
            return;
        }
    }
    const MeteorNumberChoice number = ChooseMeteorNumber(meteorNumberEdit_->text(), table_);
    if (!number.number) {
        ShowProblem(number.problem);
        meteorNumberEdit_->setFocus();
        return;
    }
    MeteorRecord record;
    if (!SetPathFields(record, path_)) {
        ShowProblem(QStringLiteral("The path lies outside what a session file can hold (%1 to %2 "
                                   "twips). The meteor you entered is still in the form.")
                        .arg(-32768)
                        .arg(32767));
        return;
    }
    record.mag = magnitudeEdit_->text();
    record.observ = observerEdit_->text();
    record.header = headerEdit_->text();
    record.time = timeEdit_->text();
    record.date = dateEdit_->text();
    record.vel = velocityEdit_->text();
    record.place = placeEdit_->text();
    record.number = *number.number;
    sessionSaved_ = 0;
    beginFixed_ = 0;
    endFixed_ = 0;
    pickEnabled_ = 1;
    model_->appendMeteor(record);

    SetEntryCommandsEnabled(false);
    for (QLineEdit* field : {beginRaEdit_, beginDecEdit_, endRaEdit_, endDecEdit_, velocityEdit_,
                             magnitudeEdit_, meteorNumberEdit_}) {
        field->clear();
    }
    PickedPathChanged();
}

void MainWindow::Command2_Click() {
    beginFixed_ = 0;
    endFixed_ = 0;
    if (pickEnabled_ == 0) {
        marks_->EraseDrawings();
        marks_->DrawSessionMarks(-1);
        SetEntryCommandsEnabled(false);
        for (QLineEdit* field : {beginRaEdit_, beginDecEdit_, endRaEdit_, endDecEdit_,
                                 velocityEdit_, magnitudeEdit_}) {
            field->clear();
        }
    }
    pickEnabled_ = 1;
    PickedPathChanged();
}

void MainWindow::keyPressEvent(QKeyEvent* event) {
    // Enter presses the focused button, else Accept; Esc presses Clear.
    QPushButton* target = nullptr;
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        target = qobject_cast<QPushButton*>(focusWidget());
        if (target == nullptr) {
            target = acceptButton_;
        }
    } else if (event->key() == Qt::Key_Escape) {
        target = clearButton_;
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

// --- Data sheet ----------------------------------------------------------------

void MainWindow::MenuEditData_Click() {
    dataSheet().ShowWindow();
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
    const EncodedSession encoded = EncodeSession(table_, path_.mapNumber);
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
    sessionSaved_ = 1;
    JournalSaved();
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
                            sessionSaved_ == 1;
    std::optional<QImage> chartImage;
    if (showsChart) {
        chartImage = ReadChartImage(*decoded.mapNumber, QStringLiteral("Nothing was opened."));
        if (!chartImage) {
            return false;
        }
    }
    model_->appendMeteors(std::move(decoded.rows));
    if (decoded.mapNumber) {
        path_.mapNumber = *decoded.mapNumber;
        JournalChart();
    }
    if (showsChart) {
        ShowChart(path_.mapNumber, *chartImage);
    }
    marks_->DrawSessionMarks(-1);
    return true;
}

QString MainWindow::ExportFileName(const QString& filter) {
    const QString fileName =
        dialogs_.saveFileName(this, QStringLiteral("Save As"), exportFolder_, filter);
    if (!fileName.isEmpty()) {
        exportFolder_ = QFileInfo(fileName).absolutePath();
    }
    return fileName;
}

void MainWindow::ExportCommand(SeparatorCode separatorCode) {
    const QString fileName = ExportFileName(textFilter);
    if (!fileName.isEmpty()) {
        ExportText(fileName, separatorCode);
    }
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
    if (sessionSaved_ == 1) {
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
    // The title picture has no chart: nothing is converted over it until a
    // chart is chosen or a file opened, and it is shown from its top-left corner.
    path_.mapNumber = 0;
    path_.beginRA.reset();
    path_.beginDec.reset();
    path_.endRA.reset();
    path_.endDec.reset();
    horizontalScrollBar_->setValue(0);
    verticalScrollBar_->setValue(0);
    geometry_.picture1.left = 0;
    geometry_.picture1.top = 0;
    ShowImage(titleImage_);
    for (QLineEdit* field : {chartNameEdit_, velocityEdit_, magnitudeEdit_, timeEdit_, dateEdit_,
                             headerEdit_, placeEdit_, observerEdit_}) {
        field->clear();
    }
    SetMapChecks(0);
    SetEntryCommandsEnabled(false);
    pickEnabled_ = 1;
    sessionSaved_ = 1;
    beginFixed_ = 0;
    endFixed_ = 0;
    mapMenu_->setEnabled(true);
    openAction_->setEnabled(true);
    PickedPathChanged();
    JournalSaved();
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
    pickEnabled_ = 1;
    sessionSaved_ = 1;
    beginFixed_ = 0;
    endFixed_ = 0;
    PickedPathChanged();
}

void MainWindow::EndProgram() {
    quitting_ = true;
    HideDataSheet();
    close();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (!quitting_ && !ConfirmDiscardOnClose()) {
        event->ignore();
        return;
    }
    quitting_ = true;
    HideDataSheet();
    if (!endedBySignal_) {
        JournalSaved();  // ended by a signal, the recovery file stays for the next start
    }
    event->accept();
}

void MainWindow::CommitDataRequest(SessionEndRequest& request) {
    const bool mayAsk = request.allowsInteraction();
    if (!CommitSession(mayAsk)) {
        request.cancel();  // some desktops ignore it when they allowed no question
    }
    if (mayAsk) {
        request.release();
    }
}

bool MainWindow::CommitSession(bool mayAskUser) {
    if (sessionSaved_ == 1) {
        return true;
    }
    if (!mayAskUser) {
        return false;
    }
    return ConfirmDiscardOnClose();
}

}  // namespace orvenda
