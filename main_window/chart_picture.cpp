#include "chart_picture.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <algorithm>
#include <cmath>
#include <cstdlib>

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

MarkPainter::MarkPainter(ChartPicture& picture, const QRect& changed)
    : picture_(picture), changed_(changed), painter_(&picture.drawings_) {
    painter_.setRenderHint(QPainter::Antialiasing, false);
    painter_.setBrush(Qt::NoBrush);
}

MarkPainter::~MarkPainter() {
    painter_.end();
    if (changed_.isNull()) {
        picture_.update();
    } else {
        picture_.update(
            changed_.translated(ChartPicture::borderPixels, ChartPicture::borderPixels));
    }
}

void MarkPainter::setColour(const QColor& colour) {
    if (colour.rgb() != currentColour_) {
        currentColour_ = colour.rgb();
        painter_.setPen(QPen(colour, 0, Qt::SolidLine));
    }
}

namespace {

// The pixels of a mark's circle around a whole pixel, relative to it, as the
// painter draws them.
const std::vector<QPoint>& CirclePixels() {
    static const std::vector<QPoint> pixels = [] {
        constexpr int centre = 16;
        QImage image(2 * centre, 2 * centre, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing, false);
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(Qt::black, 0, Qt::SolidLine));
            painter.drawEllipse(QPointF(centre, centre), 50.0 / twipsPerPixel,
                                50.0 / twipsPerPixel);
        }
        std::vector<QPoint> result;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (qAlpha(image.pixel(x, y)) != 0) {
                    result.emplace_back(x - centre, y - centre);
                }
            }
        }
        return result;
    }();
    return pixels;
}

// The drawings' pixels, to write marks into directly.
struct Pixels {
    QRgb* bits;
    qsizetype stride;  // pixels per line
    int width;
    int height;

    explicit Pixels(QImage& image)
        : bits(reinterpret_cast<QRgb*>(image.bits())),
          stride(image.bytesPerLine() / qsizetype{sizeof(QRgb)}),
          width(image.width()),
          height(image.height()) {}

    void put(long long x, long long y, QRgb value) const {
        if (x >= 0 && x < width && y >= 0 && y < height) {
            bits[y * stride + x] = value;
        }
    }
};

// Cuts the line from (a1, b1) to (a2, b2) to low <= a <= high, in floating
// point as the raster engine does; false when nothing is left.
bool CutAxis(double& a1, double& b1, double& a2, double& b2, double low, double high) {
    if (a1 < low) {
        if (a2 <= low) {
            return false;
        }
        b1 += (b2 - b1) / (a2 - a1) * (low - a1);
        a1 = low;
    } else if (a1 > high) {
        if (a2 >= high) {
            return false;
        }
        b1 += (b2 - b1) / (a2 - a1) * (high - a1);
        a1 = high;
    }
    if (a2 < low) {
        b2 += (b2 - b1) / (a2 - a1) * (low - a2);
        a2 = low;
    } else if (a2 > high) {
        b2 += (b2 - b1) / (a2 - a1) * (high - a2);
        a2 = high;
    }
    return true;
}

// Cuts the line (pixel coordinates) to the picture and one pixel around it.
bool CutToPicture(double& x1, double& y1, double& x2, double& y2, const Pixels& pixels) {
    return CutAxis(x1, y1, x2, y2, -1, pixels.width + 1) &&
           CutAxis(y1, x1, y2, x2, -1, pixels.height + 1);
}

// One pixel per step along the line's longer axis, from `from` to `to`
// (26.6 fixed point, from <= to), the other axis at `across` (16.16) moving
// by the slope; square caps reach half a pixel past both ends. These are
// the pixels of the painter's one-pixel aliased pen.
template <class Put>
void Walk(long long from, long long to, long long across, long long slope, Put put) {
    from -= 32;
    to += 32;
    across -= slope >> 1;
    long long step = (from + 32) >> 6;
    const long long end = (to + 32) >> 6;
    if (step == end) {
        return;
    }
    const long long round = slope > 0 ? 32 : 0;
    across += ((step * 64 + round - from) * slope) >> 6;
    do {
        put(step, across >> 16);
        across += slope;
    } while (++step < end);
}

// The painter's one-pixel aliased line from (x1, y1) to (x2, y2), pixel
// coordinates, written straight into the pixels.
void DrawLine(const Pixels& pixels, double x1, double y1, double x2, double y2, QRgb value) {
    if (x1 == x2 && y1 == y2) {
        pixels.put(qRound(x1), qRound(y1), value);
        return;
    }
    if (!CutToPicture(x1, y1, x2, y2, pixels)) {
        return;
    }
    long long fx1 = static_cast<int>(x1 * 64.);
    long long fy1 = static_cast<int>(y1 * 64.);
    long long fx2 = static_cast<int>(x2 * 64.);
    long long fy2 = static_cast<int>(y2 * 64.);
    if (std::llabs(fx2 - fx1) < std::llabs(fy2 - fy1)) {
        if (fy1 > fy2) {
            std::swap(fx1, fx2);
            std::swap(fy1, fy2);
        }
        Walk(fy1, fy2, fx1 * 1024, (fx2 - fx1) * 65536 / (fy2 - fy1),
             [&](long long y, long long x) { pixels.put(x, y, value); });
    } else if (fx1 != fx2) {
        if (fx1 > fx2) {
            std::swap(fx1, fx2);
            std::swap(fy1, fy2);
        }
        Walk(fx1, fx2, fy1 * 1024, (fy2 - fy1) * 65536 / (fx2 - fx1),
             [&](long long x, long long y) { pixels.put(x, y, value); });
    }
}

}  // namespace

void MarkPainter::drawMarks(const std::vector<Mark>& marks, std::size_t first, std::size_t last,
                            const QColor& colour) {
    if (first >= last) {
        return;
    }
    setColour(colour);
    // One opaque colour without antialiasing: the order of the lines and
    // circles among themselves changes no pixel. The lines and every circle
    // around a whole pixel (the pixels of one circle drawn once) are written
    // straight into the drawings, the pixels the painter would give them
    // without its cost per line and per point.
    constexpr double scale = 1.0 / twipsPerPixel;
    constexpr double radius = 50.0 / twipsPerPixel;
    const std::vector<QPoint>& circle = CirclePixels();
    // How far the circle's pixels reach from its centre.
    static const int circleReach = [&circle] {
        int reach = 0;
        for (const QPoint& offset : circle) {
            reach = std::max({reach, std::abs(offset.x()), std::abs(offset.y())});
        }
        return reach;
    }();
    std::vector<QPoint> centres;
    centres.reserve(last - first);
    for (std::size_t i = first; i < last; ++i) {
        const Mark& m = marks[i];
        const QPointF begin(m.x1 * scale, m.y1 * scale);
        if (std::fmod(m.x1, float{twipsPerPixel}) == 0 &&
            std::fmod(m.y1, float{twipsPerPixel}) == 0 && std::fabs(m.x1) < 1e6f &&
            std::fabs(m.y1) < 1e6f) {
            centres.emplace_back(static_cast<int>(m.x1) / twipsPerPixel,
                                 static_cast<int>(m.y1) / twipsPerPixel);
        } else {
            painter_.drawEllipse(begin, radius, radius);
        }
    }

    const Pixels pixels(picture_.drawings_);
    const int width = pixels.width;
    const int height = pixels.height;
    const QRgb value = qPremultiply(colour.rgba());
    for (std::size_t i = first; i < last; ++i) {
        const Mark& m = marks[i];
        DrawLine(pixels, m.x1 * scale, m.y1 * scale, m.x2 * scale, m.y2 * scale, value);
    }
    for (const QPoint& centre : centres) {
        const bool inside = centre.x() >= circleReach && centre.x() + circleReach < width &&
                            centre.y() >= circleReach && centre.y() + circleReach < height;
        for (const QPoint& offset : circle) {
            const int x = centre.x() + offset.x();
            const int y = centre.y() + offset.y();
            if (inside) {
                pixels.bits[y * pixels.stride + x] = value;
            } else {
                pixels.put(x, y, value);
            }
        }
    }
}

void MarkPainter::erase(const QRect& area) {
    const QPainter::CompositionMode mode = painter_.compositionMode();
    painter_.setCompositionMode(QPainter::CompositionMode_Clear);
    painter_.fillRect(area, Qt::transparent);
    painter_.setCompositionMode(mode);
}

QRect MarkPainter::Bounds(const Mark& mark) {
    // The circle reaches 50 twips (3.4 pixels) around the beginning and an
    // aliased line one pixel past its ends; six pixels cover both. Far-off
    // positions are held to a range that still covers every picture.
    constexpr double margin = 6;
    constexpr double far = 1e7;
    auto pixels = [far](float twips) { return qBound(-far, double{twips} / twipsPerPixel, far); };
    const double left = std::min(pixels(mark.x1), pixels(mark.x2)) - margin;
    const double right = std::max(pixels(mark.x1), pixels(mark.x2)) + margin;
    const double top = std::min(pixels(mark.y1), pixels(mark.y2)) - margin;
    const double bottom = std::max(pixels(mark.y1), pixels(mark.y2)) + margin;
    return QRect(QPoint(static_cast<int>(std::floor(left)), static_cast<int>(std::floor(top))),
                 QPoint(static_cast<int>(std::ceil(right)), static_cast<int>(std::ceil(bottom))));
}

void MarkPainter::drawMark(float x1, float y1, float x2, float y2, const QColor& colour) {
    setColour(colour);
    constexpr double scale = 1.0 / twipsPerPixel;
    constexpr double radius = 50.0 / twipsPerPixel;
    const QPointF begin(x1 * scale, y1 * scale);
    painter_.drawLine(begin, QPointF(x2 * scale, y2 * scale));
    painter_.drawEllipse(begin, radius, radius);
}

}  // namespace orvenda
