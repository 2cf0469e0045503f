#include "tools/chartgen/chart_images.h"

#include <QFont>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <vector>

#include "sky/transform.h"

namespace orvenda::chartgen {

namespace {

constexpr double kPi = 3.14159265358979323846;

double Radians(double degrees) {
    return degrees * kPi / 180;
}
double Degrees(double radians) {
    return radians * 180 / kPi;
}

// Nothing farther than this from the tangent point is drawn; the frame's
// corners lie about 54 degrees out, and beyond this the gnomonic plane grows
// too fast for sampled curves.
constexpr double kMaxDistanceDeg = 75;

// A grid or constellation curve is sampled at this step, degrees.
constexpr double kCurveStepDeg = 0.25;

const QColor kGridColour(150, 175, 225);
const QColor kGridLabelColour(80, 110, 175);
const QColor kConstellationLineColour(175, 175, 175);
const QColor kConstellationLabelColour(125, 125, 125);

QFont ChartFont(int pixelSize, bool bold = false, bool italic = false) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    font.setItalic(italic);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

// Maps sky positions to painter coordinates on one chart. A position in
// twips lands on the centre of the pixel that point picking reports for it:
// twips x belongs to pixel column x / 15, whose centre is at x / 15 + 0.5.
class ChartProjection {
public:
    explicit ChartProjection(const ChartCalibration& calibration)
        : calibration_(calibration),
          norm_(std::hypot(calibration.sinCentreDec, calibration.cosCentreDec)) {}

    std::optional<QPointF> operator()(double raDeg, double decDeg) const {
        const double s = calibration_.sinCentreDec / norm_;
        const double c = calibration_.cosCentreDec / norm_;
        const double dec = Radians(decDeg);
        const double cosDistance =
            s * std::sin(dec) +
            c * std::cos(dec) * std::cos(Radians(raDeg - calibration_.centreRA));
        if (cosDistance < std::cos(Radians(kMaxDistanceDeg))) {
            return std::nullopt;
        }
        const auto picture = ProjectToPicture(calibration_, raDeg, decDeg);
        if (!picture) {
            return std::nullopt;
        }
        return QPointF(picture->x / twipsPerPixel + 0.5, picture->y / twipsPerPixel + 0.5);
    }

    double TangentDec() const {
        return Degrees(std::atan2(calibration_.sinCentreDec, calibration_.cosCentreDec));
    }

private:
    const ChartCalibration& calibration_;
    double norm_;
};

// Samples a curve given by a parameter t from t0 to t1 into polylines, split
// where the curve leaves the drawable part of the sky.
std::vector<QPolygonF> SampleCurve(const ChartProjection& project,
                                   const std::function<std::pair<double, double>(double)>& sky,
                                   double t0, double t1) {
    std::vector<QPolygonF> pieces;
    QPolygonF current;
    const int steps = static_cast<int>(std::lround((t1 - t0) / kCurveStepDeg));
    for (int i = 0; i <= steps; ++i) {
        const auto [ra, dec] = sky(t0 + (t1 - t0) * i / steps);
        if (const auto point = project(ra, dec)) {
            current << *point;
        } else if (!current.isEmpty()) {
            pieces.push_back(current);
            current.clear();
        }
    }
    if (current.size() > 1) {
        pieces.push_back(current);
    }
    return pieces;
}

enum class Edge { Left, Top, Right, Bottom, None };

struct Crossing {
    QPointF point;
    Edge edge;
};

// Where the polylines pass through the frame's edges.
std::vector<Crossing> FrameCrossings(const std::vector<QPolygonF>& pieces, const QRectF& frame) {
    std::vector<Crossing> crossings;
    for (const QPolygonF& piece : pieces) {
        for (qsizetype i = 1; i < piece.size(); ++i) {
            QPointF inside = piece[i - 1];
            QPointF outside = piece[i];
            if (frame.contains(inside) == frame.contains(outside)) {
                continue;
            }
            if (!frame.contains(inside)) {
                std::swap(inside, outside);
            }
            for (int step = 0; step < 40; ++step) {
                const QPointF middle = (inside + outside) / 2;
                (frame.contains(middle) ? inside : outside) = middle;
            }
            const double distances[] = {inside.x() - frame.left(), inside.y() - frame.top(),
                                        frame.right() - inside.x(), frame.bottom() - inside.y()};
            const auto nearest = std::min_element(std::begin(distances), std::end(distances));
            crossings.push_back({inside, static_cast<Edge>(nearest - std::begin(distances))});
        }
    }
    return crossings;
}

// Puts short labels at the frame's edges without letting them overlap.
class LabelPlacer {
public:
    LabelPlacer(QPainter& painter, const QRectF& frame) : painter_(painter), frame_(frame) {}

    void Reserve(const QRectF& area) { taken_.push_back(area); }

    void Place(const QString& text, QPointF anchor, Edge edge) {
        const QFontMetricsF metrics(painter_.font());
        const QSizeF size(metrics.horizontalAdvance(text) + 2, metrics.height());
        constexpr double inset = 3;
        QRectF box(QPointF(), size);
        switch (edge) {
            case Edge::Left:
                box.moveTopLeft({frame_.left() + inset, anchor.y() - size.height() / 2});
                break;
            case Edge::Right:
                box.moveTopRight({frame_.right() - inset, anchor.y() - size.height() / 2});
                break;
            case Edge::Top:
                box.moveTopLeft({anchor.x() - size.width() / 2, frame_.top() + inset});
                break;
            case Edge::Bottom:
                box.moveBottomLeft({anchor.x() - size.width() / 2, frame_.bottom() - inset});
                break;
            case Edge::None:
                box.moveCenter(anchor);
                break;
        }
        const QRectF inner = frame_.adjusted(inset, inset, -inset, -inset);
        if (!inner.contains(box)) {
            return;
        }
        const QRectF spaced = box.adjusted(-3, -3, 3, 3);
        for (const QRectF& other : taken_) {
            if (other.intersects(spaced)) {
                return;
            }
        }
        taken_.push_back(box);
        painter_.fillRect(box, Qt::white);
        painter_.drawText(box, Qt::AlignCenter, text);
    }

private:
    QPainter& painter_;
    QRectF frame_;
    std::vector<QRectF> taken_;
};

QString DegreesText(int value, bool signedValue) {
    QString text = QString::number(std::abs(value)) + QChar(0x00B0);
    if (signedValue && value > 0) {
        text.prepend(QLatin1Char('+'));
    } else if (value < 0) {
        text.prepend(QChar(0x2212));
    }
    return text;
}

struct GridLine {
    std::vector<QPolygonF> pieces;
    QString label;
    std::optional<QPointF> fallbackAnchor;  // label spot when the line never meets the frame
};

std::vector<GridLine> GridLines(const ChartProjection& project,
                                const ChartCalibration& calibration) {
    std::vector<GridLine> lines;
    for (int ra = 0; ra < 360; ra += 10) {
        // Every third meridian runs on to half a degree from the pole, where
        // the others would crowd.
        const double topDec = ra % 30 == 0 ? 89.5 : 80;
        lines.push_back(
            {SampleCurve(
                 project, [ra](double dec) { return std::pair<double, double>(ra, dec); }, -80,
                 topDec),
             DegreesText(ra, false), std::nullopt});
    }
    for (int dec = -80; dec <= 80; dec += 10) {
        lines.push_back(
            {SampleCurve(
                 project, [dec](double ra) { return std::pair<double, double>(ra, dec); }, 0, 360),
             DegreesText(dec, true), project(calibration.centreRA, dec)});
    }
    return lines;
}

void DrawStarDiscs(QPainter& painter, const std::vector<std::pair<QPointF, double>>& discs,
                   double haloWidth) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    for (const auto& [centre, radius] : discs) {
        painter.drawEllipse(centre, radius + haloWidth, radius + haloWidth);
    }
    painter.setBrush(Qt::black);
    for (const auto& [centre, radius] : discs) {
        painter.drawEllipse(centre, radius, radius);
    }
}

QRectF DrawLegend(QPainter& painter, const QRectF& frame, int mapNumber, const ChartCalibration& c,
                  double tangentDec) {
    const QRectF box(frame.left() + 8, frame.bottom() - 8 - 104, 270, 104);
    painter.setBrush(Qt::white);
    painter.setPen(QPen(Qt::black, 1));
    painter.drawRect(box);

    painter.setPen(Qt::black);
    painter.setFont(ChartFont(20, true));
    painter.drawText(QRectF(box.left() + 8, box.top() + 4, 250, 24),
                     Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Map %1").arg(mapNumber));
    painter.setFont(ChartFont(12));
    painter.drawText(QRectF(box.left() + 8, box.top() + 28, 254, 16),
                     Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("Tangent point RA %1%2  Dec %3%4%5")
                         .arg(c.centreRA)
                         .arg(QChar(0x00B0))
                         .arg(tangentDec < 0 ? QChar(0x2212) : QLatin1Char('+'))
                         .arg(std::abs(tangentDec), 0, 'f', 2)
                         .arg(QChar(0x00B0)));
    painter.drawText(
        QRectF(box.left() + 8, box.top() + 44, 254, 16), Qt::AlignLeft | Qt::AlignVCenter,
        QStringLiteral("J2000  gnomonic  grid 10%1  RA in degrees").arg(QChar(0x00B0)));

    // Magnitude scale.
    painter.setFont(ChartFont(10));
    std::vector<std::pair<QPointF, double>> discs;
    for (int mag = 0; mag <= 6; ++mag) {
        const QPointF centre(box.left() + 20 + mag * 22, box.top() + 72);
        discs.emplace_back(centre, StarRadius(mag));
        painter.setPen(Qt::black);
        painter.drawText(QRectF(centre.x() - 10, box.top() + 80, 20, 12), Qt::AlignCenter,
                         QString::number(mag));
    }
    DrawStarDiscs(painter, discs, 0);
    painter.setPen(Qt::black);
    painter.setFont(ChartFont(10, false, true));
    painter.drawText(QRectF(box.left() + 172, box.top() + 62, 94, 36),
                     Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("stars: XHIP via\nd3-celestial"));
    return box;
}

}  // namespace

QRectF FrameInTwips(const ChartCalibration& c) {
    const double left = c.originX;
    const double right = c.originX + frameWidthMm * c.unitsPerMmX;
    // Upright charts count millimetres up the picture from the origin, rotated
    // ones down it.
    const double otherY = c.rotated ? c.originY + frameHeightMm * c.unitsPerMmY
                                    : c.originY - frameHeightMm * c.unitsPerMmY;
    return QRectF(QPointF(left, std::min<double>(c.originY, otherY)),
                  QPointF(right, std::max<double>(c.originY, otherY)));
}

double StarRadius(double magnitude) {
    return std::clamp(1.0 + 0.6 * (6.5 - magnitude), 1.0, 6.0);
}

QImage DrawChart(int mapNumber, const Catalog& catalog) {
    const ChartCalibration* calibration = CalibrationTable::find(mapNumber);
    if (calibration == nullptr) {
        return {};
    }
    const ChartProjection project(*calibration);

    QImage image(chartImageWidth, chartImageHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);

    const QRectF twips = FrameInTwips(*calibration);
    const QRectF frame(twips.topLeft() / twipsPerPixel + QPointF(0.5, 0.5),
                       twips.bottomRight() / twipsPerPixel + QPointF(0.5, 0.5));
    painter.setClipRect(frame);

    // Grid.
    const std::vector<GridLine> grid = GridLines(project, *calibration);
    painter.setPen(QPen(kGridColour, 0.8));
    for (const GridLine& line : grid) {
        for (const QPolygonF& piece : line.pieces) {
            painter.drawPolyline(piece);
        }
    }

    // Constellation figures: each segment is a great circle, a straight line
    // on a gnomonic chart.
    painter.setPen(QPen(kConstellationLineColour, 1.0));
    for (const ConstellationSegment& segment : catalog.lines) {
        const auto a = project(segment.ra1, segment.dec1);
        const auto b = project(segment.ra2, segment.dec2);
        if (a && b) {
            painter.drawLine(*a, *b);
        }
    }

    // Stars, faint ones first, each on a thin white halo that keeps lines
    // from touching its disc.
    std::vector<const CatalogStar*> stars;
    for (const CatalogStar& star : catalog.stars) {
        stars.push_back(&star);
    }
    std::stable_sort(stars.begin(), stars.end(),
                     [](const CatalogStar* a, const CatalogStar* b) { return a->mag > b->mag; });
    std::vector<std::pair<QPointF, double>> discs;
    for (const CatalogStar* star : stars) {
        const auto centre = project(star->ra, star->dec);
        const double radius = StarRadius(star->mag);
        if (centre && frame.adjusted(-radius, -radius, radius, radius).contains(*centre)) {
            discs.emplace_back(*centre, radius);
        }
    }
    DrawStarDiscs(painter, discs, 1.2);

    // Constellation abbreviations keep off the strip along the frame where
    // the grid labels go.
    painter.setPen(kConstellationLabelColour);
    painter.setFont(ChartFont(11, false, true));
    const QRectF labelArea = frame.adjusted(24, 24, -24, -24);
    for (const ConstellationLabel& label : catalog.labels) {
        if (const auto centre = project(label.ra, label.dec)) {
            QRectF box(0, 0, 30, 14);
            box.moveCenter(*centre);
            if (labelArea.contains(box)) {
                painter.drawText(box, Qt::AlignCenter, label.abbreviation);
            }
        }
    }

    painter.setClipping(false);
    const QRectF legend = DrawLegend(painter, frame, mapNumber, *calibration, project.TangentDec());

    // Grid labels where the lines meet the frame.
    painter.setPen(kGridLabelColour);
    painter.setFont(ChartFont(11));
    LabelPlacer labels(painter, frame);
    labels.Reserve(legend);
    for (const GridLine& line : grid) {
        const std::vector<Crossing> crossings = FrameCrossings(line.pieces, frame);
        for (const Crossing& crossing : crossings) {
            labels.Place(line.label, crossing.point, crossing.edge);
        }
        if (crossings.empty() && line.fallbackAnchor && frame.contains(*line.fallbackAnchor)) {
            labels.Place(line.label, *line.fallbackAnchor, Edge::None);
        }
    }

    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::black, 1.5));
    painter.drawRect(frame);
    painter.end();
    return image;
}

QImage DrawTitleImage(const Catalog& catalog) {
    QImage image(titleImageWidth, titleImageHeight, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);

    QLinearGradient sky(0, 0, 0, titleImageHeight);
    sky.setColorAt(0, QColor(4, 8, 30));
    sky.setColorAt(1, QColor(16, 28, 66));
    painter.fillRect(image.rect(), sky);

    // The sky around Orion, gnomonic, east to the left.
    const double ra0 = Radians(86);
    const double dec0 = Radians(-3);
    const double pixelsPerRadian = Degrees(7.0);
    const QPointF centre(titleImageWidth / 2.0, 255);
    const auto project = [&](double raDeg, double decDeg) -> std::optional<QPointF> {
        const double ra = Radians(raDeg);
        const double dec = Radians(decDeg);
        const double cosDistance =
            std::sin(dec0) * std::sin(dec) + std::cos(dec0) * std::cos(dec) * std::cos(ra - ra0);
        if (cosDistance < 0.5) {
            return std::nullopt;
        }
        const double x = std::cos(dec) * std::sin(ra - ra0) / cosDistance;
        const double y =
            (std::cos(dec0) * std::sin(dec) - std::sin(dec0) * std::cos(dec) * std::cos(ra - ra0)) /
            cosDistance;
        return centre + QPointF(-x, -y) * pixelsPerRadian;
    };

    painter.setPen(QPen(QColor(60, 80, 140), 1.0));
    for (const ConstellationSegment& segment : catalog.lines) {
        const auto a = project(segment.ra1, segment.dec1);
        const auto b = project(segment.ra2, segment.dec2);
        if (a && b) {
            painter.drawLine(*a, *b);
        }
    }

    painter.setPen(Qt::NoPen);
    for (const CatalogStar& star : catalog.stars) {
        const auto point = project(star.ra, star.dec);
        if (!point || !QRectF(image.rect()).contains(*point)) {
            continue;
        }
        const double radius = 0.5 + 0.42 * (6.5 - std::max(star.mag, -1.0));
        if (star.mag < 2.5) {
            QRadialGradient glow(*point, radius * 3);
            glow.setColorAt(0, QColor(200, 215, 255, 110));
            glow.setColorAt(1, QColor(200, 215, 255, 0));
            painter.setBrush(glow);
            painter.drawEllipse(*point, radius * 3, radius * 3);
        }
        const int level = std::clamp(static_cast<int>(120 + 30 * (6.5 - star.mag)), 120, 255);
        painter.setBrush(QColor(level, level, std::min(255, level + 20)));
        painter.drawEllipse(*point, radius, radius);
    }

    // A meteor crossing the field.
    const QPointF tail(548, 318);
    const QPointF head(462, 402);
    QLinearGradient trail(tail, head);
    trail.setColorAt(0, QColor(255, 120, 40, 0));
    trail.setColorAt(0.6, QColor(255, 200, 90, 200));
    trail.setColorAt(1, QColor(255, 255, 230, 255));
    painter.setPen(QPen(QBrush(trail), 3.0, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(tail, head);
    painter.setPen(Qt::NoPen);
    QRadialGradient glow(head, 9);
    glow.setColorAt(0, QColor(255, 255, 240, 255));
    glow.setColorAt(1, QColor(255, 230, 160, 0));
    painter.setBrush(glow);
    painter.drawEllipse(head, 9, 9);

    QFont titleFont = ChartFont(68, true);
    painter.setFont(titleFont);
    const QRectF titleBox(0, 18, titleImageWidth, 90);
    painter.setPen(QColor(0, 0, 0, 140));
    painter.drawText(titleBox.translated(3, 3), Qt::AlignCenter, QStringLiteral("Orvenda 2"));
    painter.setPen(QColor(236, 240, 255));
    painter.drawText(titleBox, Qt::AlignCenter, QStringLiteral("Orvenda 2"));

    painter.setFont(ChartFont(16));
    painter.setPen(QColor(180, 195, 235));
    painter.drawText(QRectF(0, 440, titleImageWidth, 26), Qt::AlignCenter,
                     QStringLiteral("Meteor path plotting on gnomonic sky charts"));
    painter.end();
    return image;
}

QImage DrawIcon(int size) {
    // Designed on a 16 x 16 grid in the sixteen colours of the classic
    // palette: a chart with its grid, a few stars and a meteor.
    const QColor navy(0, 0, 128);
    const QColor teal(0, 128, 128);
    const QColor silver(192, 192, 192);
    const QColor white(255, 255, 255);
    const QColor yellow(255, 255, 0);
    const QColor red(255, 0, 0);
    const QColor maroon(128, 0, 0);
    const QPoint stars[] = {{3, 3}, {8, 5}, {12, 9}, {10, 13}, {6, 12}};
    const double unit = size / 16.0;

    QImage image(size, size, QImage::Format_RGB32);
    image.fill(navy);
    QPainter painter(&image);
    painter.scale(unit, unit);

    if (size <= 32) {
        // Small sizes: crisp pixels.
        painter.fillRect(QRect(5, 1, 1, 14), teal);
        painter.fillRect(QRect(10, 1, 1, 14), teal);
        painter.fillRect(QRect(1, 5, 14, 1), teal);
        painter.fillRect(QRect(1, 10, 14, 1), teal);
        for (const QPoint& star : stars) {
            painter.fillRect(QRect(star, QSize(1, 1)), white);
        }
        const QColor trail[] = {maroon, red, red, yellow, yellow, yellow, yellow};
        for (int i = 0; i < 7; ++i) {
            painter.fillRect(QRect(13 - i, 2 + i, 1, 1), trail[i]);
        }
        painter.fillRect(QRect(4, 9, 3, 2), white);
        painter.fillRect(QRect(5, 8, 2, 3), white);
        painter.fillRect(QRect(0, 0, 16, 1), silver);
        painter.fillRect(QRect(0, 15, 16, 1), silver);
        painter.fillRect(QRect(0, 0, 1, 16), silver);
        painter.fillRect(QRect(15, 0, 1, 16), silver);
    } else {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(teal, 0.5));
        painter.drawLine(QPointF(5.5, 1), QPointF(5.5, 15));
        painter.drawLine(QPointF(10.5, 1), QPointF(10.5, 15));
        painter.drawLine(QPointF(1, 5.5), QPointF(15, 5.5));
        painter.drawLine(QPointF(1, 10.5), QPointF(15, 10.5));
        painter.setPen(Qt::NoPen);
        painter.setBrush(white);
        for (const QPoint& star : stars) {
            painter.drawEllipse(QPointF(star) + QPointF(0.5, 0.5), 0.55, 0.55);
        }
        QLinearGradient trail(QPointF(14, 1.5), QPointF(6, 9.5));
        trail.setColorAt(0, maroon);
        trail.setColorAt(0.3, red);
        trail.setColorAt(0.6, yellow);
        trail.setColorAt(1, white);
        QPainterPath streak;
        streak.moveTo(14, 1.5);
        streak.lineTo(6.9, 10.1);
        streak.lineTo(5.9, 9.1);
        streak.closeSubpath();
        painter.setBrush(trail);
        painter.drawPath(streak);
        painter.setBrush(white);
        painter.drawEllipse(QPointF(5.6, 9.9), 1.35, 1.35);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(silver, 1.0));
        painter.drawRect(QRectF(0.5, 0.5, 15, 15));
    }
    painter.end();
    if (size <= 32) {
        const QList<QRgb> palette = {navy.rgb(),   teal.rgb(), silver.rgb(), white.rgb(),
                                     yellow.rgb(), red.rgb(),  maroon.rgb()};
        return image.convertToFormat(QImage::Format_Indexed8, palette, Qt::ThresholdDither);
    }
    return image;
}

}  // namespace orvenda::chartgen
