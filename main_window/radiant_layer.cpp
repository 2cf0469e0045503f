#include "radiant_layer.h"

#include <QFont>
#include <QFontMetricsF>
#include <QLineF>
#include <QPaintEvent>
#include <QPainter>
#include <QPolygonF>
#include <algorithm>
#include <cmath>
#include <optional>
#include <span>

#include "charts/chart_features.h"
#include "showers/observation_time.h"
#include "showers/radiant_drawing.h"

namespace orvenda {

namespace {

QPointF Pixels(PicturePosition position) {
    return {position.x / twipsPerPixel, position.y / twipsPerPixel};
}

}  // namespace

namespace {

QRectF BoxRect(const PixelBox& box) {
    return QRectF(QPointF(box.left, box.top), QPointF(box.right, box.bottom));
}

// Whether a label at `rect` keeps clear of the legend, the bright stars and
// the labels placed before; it must lie inside `frame`.
struct LabelRoom {
    QRectF frame;
    std::optional<QRectF> legend;
    std::span<const ChartStarDisc> stars;
    std::vector<QRectF> placed;

    bool inside(const QRectF& rect) const { return frame.contains(rect); }
    bool offLegend(const QRectF& rect) const {
        return !legend || !legend->adjusted(-3, -3, 3, 3).intersects(rect);
    }
    bool offStars(const QRectF& rect) const {
        for (const ChartStarDisc& star : stars) {
            const double dx = std::max({rect.left() - star.x, 0.0, star.x - rect.right()});
            const double dy = std::max({rect.top() - star.y, 0.0, star.y - rect.bottom()});
            if (dx * dx + dy * dy <= (star.radius + 1) * (star.radius + 1)) {
                return false;
            }
        }
        return true;
    }
    bool offLabels(const QRectF& rect) const {
        for (const QRectF& other : placed) {
            if (other.adjusted(-2, -2, 2, 2).intersects(rect)) {
                return false;
            }
        }
        return true;
    }
    // The first candidate clear of everything; failing that, of the legend
    // and the stars; failing that, of the legend.
    std::optional<QRectF> choose(const std::vector<QRectF>& candidates) const {
        for (int strictness = 3; strictness >= 1; --strictness) {
            for (const QRectF& rect : candidates) {
                if (inside(rect) && offLegend(rect) && (strictness < 2 || offStars(rect)) &&
                    (strictness < 3 || offLabels(rect))) {
                    return rect;
                }
            }
        }
        return std::nullopt;
    }
};

}  // namespace

RadiantDrawing DrawRadiants(const RadiantScene& scene) {
    RadiantDrawing drawing;
    drawing.image = QImage(scene.imageSize, QImage::Format_ARGB32_Premultiplied);
    drawing.image.fill(Qt::transparent);
    if (scene.chart == nullptr || drawing.image.isNull()) {
        return drawing;
    }
    const ChartCalibration& chart = *scene.chart;
    const PictureSize picture{static_cast<double>(scene.imageSize.width()) * twipsPerPixel,
                              static_cast<double>(scene.imageSize.height()) * twipsPerPixel};
    // The chart's frame, within the image; on a shipped chart also its
    // legend and bright stars.
    const QRectF imageRect(QPointF(0, 0), QSizeF(scene.imageSize));
    LabelRoom room;
    room.frame = BoxRect(ChartFrame(chart)) & imageRect;
    if (room.frame.isEmpty()) {
        room.frame = imageRect;
    }
    if (scene.imageSize == QSize(shippedChartWidth, shippedChartHeight)) {
        if (const ChartFeatures* features = FindChartFeatures(ChartNumberOf(chart))) {
            room.legend = BoxRect(features->legend);
            room.stars = features->brightStars;
        }
    }

    QPainter painter(&drawing.image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(radiantColour, 1.5));
    painter.setClipRect(room.frame);
    QFont font = painter.font();
    font.setPixelSize(12);
    font.setBold(true);
    painter.setFont(font);
    const QFontMetricsF metrics(font);

    for (const RadiantScene::Radiant& radiant : scene.radiants) {
        std::vector<QPointF> visible;  // points of the circle inside the frame
        for (const PictureLine& line :
             RadiantCircle(chart, radiant.position, picture, radiant.radius)) {
            QPolygonF polygon;
            polygon.reserve(static_cast<qsizetype>(line.size()));
            for (const PicturePosition& point : line) {
                polygon.append(Pixels(point));
                if (room.frame.contains(polygon.back())) {
                    visible.push_back(polygon.back());
                }
            }
            painter.drawPolyline(polygon);
        }
        const std::optional<PicturePosition> projected =
            ProjectToPicture(chart, radiant.position.ra, radiant.position.dec);
        const std::optional<QPointF> centre =
            projected ? std::optional<QPointF>(Pixels(*projected)) : std::nullopt;
        const bool centreShown = centre && room.frame.contains(*centre);
        if (!centreShown && visible.empty()) {
            continue;
        }
        ++drawing.radiantsShown;

        // Where the label may go, best first.
        const QSizeF size(metrics.horizontalAdvance(radiant.code) + 2, metrics.height());
        std::vector<QRectF> candidates;
        if (centreShown) {
            // A small cross at the radiant, the code beside it: up right first.
            const QPointF at = *centre;
            painter.drawLine(at + QPointF(-3, 0), at + QPointF(3, 0));
            painter.drawLine(at + QPointF(0, -3), at + QPointF(0, 3));
            for (const double distance : {5.0, 12.0, 24.0, 40.0}) {
                const double w = size.width();
                const double h = size.height();
                for (const QPointF corner :
                     {QPointF(distance, -h - 1), QPointF(distance, 1),
                      QPointF(-distance - w, -h - 1), QPointF(-distance - w, 1),
                      QPointF(-w / 2, -distance - h), QPointF(-w / 2, distance)}) {
                    candidates.emplace_back(at + corner, size);
                }
            }
        }
        // Inside the circle's visible part, near the middle of the frame
        // first: the label moved from the circle towards the radiant.
        const QPointF middle = room.frame.center();
        std::sort(visible.begin(), visible.end(), [&middle](QPointF a, QPointF b) {
            return QLineF(a, middle).length() < QLineF(b, middle).length();
        });
        const double reach = std::hypot(size.width(), size.height()) / 2 + 3;
        const auto unit = [](QPointF from, QPointF to) {
            const double length = QLineF(from, to).length();
            return length > 0 ? (to - from) / length : QPointF(0, 0);
        };
        const QRectF inner = room.frame.adjusted(1, 1, -1, -1);
        for (const QPointF& point : visible) {
            // Towards the radiant (inside the circle), towards the middle of
            // the chart, and pushed just inside the frame.
            std::vector<QPointF> centres;
            if (centre) {
                centres.push_back(point + unit(point, *centre) * reach);
            }
            centres.push_back(point + unit(point, middle) * reach);
            for (const QPointF& at : centres) {
                QRectF rect(QPointF(0, 0), size);
                rect.moveCenter(at);
                candidates.push_back(rect);
            }
            QRectF pushed(QPointF(0, 0), size);
            pushed.moveCenter(point);
            pushed.moveLeft(std::clamp(pushed.left(), inner.left(), inner.right() - size.width()));
            pushed.moveTop(std::clamp(pushed.top(), inner.top(), inner.bottom() - size.height()));
            candidates.push_back(pushed);
        }
        if (const std::optional<QRectF> label = room.choose(candidates)) {
            painter.drawText(
                QRectF(label->left() + 1, label->top(), label->width() - 1, label->height()),
                Qt::AlignLeft | Qt::AlignVCenter, radiant.code);
            room.placed.push_back(*label);
            drawing.labels.push_back(*label);
        }
    }

    if (scene.pathBegin && scene.pathEnd) {
        const std::optional<PictureSegment> extension =
            BackExtension(chart, *scene.pathBegin, *scene.pathEnd, picture);
        if (extension) {
            painter.setPen(QPen(radiantColour, 1.5, Qt::DashLine));
            painter.drawLine(Pixels(extension->from), Pixels(extension->to));
        }
    }
    return drawing;
}

QImage DrawRadiantScene(const RadiantScene& scene) {
    return DrawRadiants(scene).image;
}

QString RadiantsStatusText(const RadiantsStatus& status) {
    const QString prefix = QStringLiteral("Radiants: ");
    if (!status.chartShown) {
        return prefix + QStringLiteral("nothing drawn until a chart is chosen.");
    }
    const ObservationTime time =
        ReadObservationTime(status.date.toStdString(), status.time.toStdString());
    if (!time.utc) {
        return prefix +
               QStringLiteral("nothing drawn, %1.").arg(QString::fromStdString(time.reason));
    }
    if (!status.showerTableRead) {
        return prefix + QStringLiteral("nothing drawn, the shower table could not be read.");
    }
    if (status.activeShowers == 0) {
        return prefix + QStringLiteral("no shower is active at that date and time.");
    }
    const QString active = status.activeShowers == 1
                               ? QStringLiteral("1 shower active")
                               : QStringLiteral("%1 showers active").arg(status.activeShowers);
    if (status.radiantsShown == 0) {
        return prefix + active + QStringLiteral(", none of their radiants near this chart.");
    }
    return prefix + active + QStringLiteral(", %1 on this chart.").arg(status.radiantsShown);
}

RadiantLayer::RadiantLayer(ChartPicture& picture)
    : ChartOverlay(picture, QStringLiteral("RadiantLayer")) {}

void RadiantLayer::showScene(const RadiantScene& scene) {
    RadiantDrawing drawing = DrawRadiants(scene);
    radiantsShown_ = drawing.radiantsShown;
    showDrawings(std::move(drawing.image));
}

void RadiantLayer::clear() {
    radiantsShown_ = 0;
    hideDrawings();
}

}  // namespace orvenda
