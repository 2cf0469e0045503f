#pragma once

// The chart picture: an image at its natural size inside a 2-pixel border,
// with a layer of drawings (the meteor marks) over it. Pointer positions are
// reported in twips from the image's top-left corner, 15 twips a pixel.

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QWidget>
#include <vector>

namespace orvenda {

class ChartPicture : public QWidget {
    Q_OBJECT
public:
    static constexpr int borderPixels = 2;

    explicit ChartPicture(QWidget* parent = nullptr);

    // Shows image, replacing the previous one and everything drawn on it; the
    // widget takes the image's size plus the border.
    void setImage(const QImage& image);
    const QImage& image() const { return image_; }
    // What is drawn over the image (transparent where nothing is drawn).
    const QImage& drawings() const { return drawings_; }

    // Erases everything drawn; the image stays.
    void eraseDrawings();

    // Mouse button codes as the pointer handlers receive them.
    static constexpr int leftButton = 1;
    static constexpr int rightButton = 2;
    static constexpr int middleButton = 4;

signals:
    void pointerMoved(float x, float y);
    void buttonPressed(int button, float x, float y);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    friend class MarkPainter;
    QImage image_;
    QImage drawings_;
};

// Draws meteor marks on a chart picture: a line from the beginning to the end,
// then a circle of radius 50 twips around the beginning, one pixel wide. The
// picture is repainted when the painter goes: the whole of it, or only
// `changed` (picture pixels) when the caller knows that nothing else changes.
class MarkPainter {
public:
    explicit MarkPainter(ChartPicture& picture, const QRect& changed = QRect());
    ~MarkPainter();
    MarkPainter(const MarkPainter&) = delete;
    MarkPainter& operator=(const MarkPainter&) = delete;

    void drawMark(float x1, float y1, float x2, float y2, const QColor& colour);

    struct Mark {
        float x1, y1, x2, y2;  // twips
    };
    // Draws the marks all in one colour: the same pixels as drawMark for each
    // of them, in a fraction of the time.
    void drawMarks(const std::vector<Mark>& marks, std::size_t first, std::size_t last,
                   const QColor& colour);
    // Erases what is drawn inside area (picture pixels).
    void erase(const QRect& area);

    // The picture pixels a mark can touch.
    static QRect Bounds(const Mark& mark);

private:
    void setColour(const QColor& colour);

    ChartPicture& picture_;
    QRect changed_;
    QPainter painter_;
    QRgb currentColour_ = 0;
};

inline const QColor markRed{255, 0, 0};
inline const QColor markGreen{0, 255, 0};

}  // namespace orvenda
