#include "chart_picture.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <cmath>

#include "sky/calibration.h"

namespace orvenda {

namespace {

// Twips from the image's top-left corner of the pixel under the pointer.
float PixelToTwips(qreal coordinate) {
    return static_cast<float>((std::floor(coordinate) - ChartPicture::borderPixels) *
                              twipsPerPixel);
}

int ButtonCode(Qt::MouseButton button) {
    switch (button) {
        case Qt::LeftButton:
            return ChartPicture::leftButton;
        case Qt::RightButton:
            return ChartPicture::rightButton;
        case Qt::MiddleButton:
            return ChartPicture::middleButton;
        default:
            return 0;
    }
}

}  // namespace

ChartPicture::ChartPicture(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);
    setCursor(Qt::CrossCursor);
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ChartPicture::setImage(const QImage& image) {
    image_ = image;
    drawings_ = QImage(image.size(), QImage::Format_ARGB32_Premultiplied);
    drawings_.fill(Qt::transparent);
    resize(image.width() + 2 * borderPixels, image.height() + 2 * borderPixels);
    update();
}

void ChartPicture::eraseDrawings() {
    drawings_.fill(Qt::transparent);
    update();
}

void ChartPicture::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.setClipRegion(event->region());
    // A sunken two-pixel border, as a picture box draws it.
    const QRect outer = rect();
    painter.fillRect(outer, palette().color(QPalette::Window));
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawLine(outer.topLeft(), outer.topRight());
    painter.drawLine(outer.topLeft(), outer.bottomLeft());
    painter.setPen(palette().color(QPalette::Shadow));
    painter.drawLine(outer.topLeft() + QPoint(1, 1), outer.topRight() + QPoint(-1, 1));
    painter.drawLine(outer.topLeft() + QPoint(1, 1), outer.bottomLeft() + QPoint(1, -1));
    painter.setPen(palette().color(QPalette::Light));
    painter.drawLine(outer.bottomLeft(), outer.bottomRight());
    painter.drawLine(outer.topRight(), outer.bottomRight());

    const QPoint origin(borderPixels, borderPixels);
    painter.drawImage(origin, image_);
    painter.drawImage(origin, drawings_);
}

void ChartPicture::mouseMoveEvent(QMouseEvent* event) {
    const QPointF p = event->position();
    emit pointerMoved(PixelToTwips(p.x()), PixelToTwips(p.y()));
}

void ChartPicture::mousePressEvent(QMouseEvent* event) {
    const QPointF p = event->position();
    emit buttonPressed(ButtonCode(event->button()), PixelToTwips(p.x()), PixelToTwips(p.y()));
}

MarkPainter::MarkPainter(ChartPicture& picture)
    : picture_(picture), painter_(&picture.drawings_) {
    painter_.setRenderHint(QPainter::Antialiasing, false);
    painter_.setBrush(Qt::NoBrush);
}

MarkPainter::~MarkPainter() {
    painter_.end();
    picture_.update();
}

void MarkPainter::drawMark(float x1, float y1, float x2, float y2, const QColor& colour) {
    if (colour.rgb() != currentColour_) {
        currentColour_ = colour.rgb();
        painter_.setPen(QPen(colour, 0, Qt::SolidLine));
    }
    constexpr double scale = 1.0 / twipsPerPixel;
    constexpr double radius = 50.0 / twipsPerPixel;
    const QPointF begin(x1 * scale, y1 * scale);
    painter_.drawLine(begin, QPointF(x2 * scale, y2 * scale));
    painter_.drawEllipse(begin, radius, radius);
}

}  // namespace orvenda
