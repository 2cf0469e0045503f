#include "main_window_layout.h"

#include <cmath>

namespace orvenda {

void LayOutMainWindow(MainWindowGeometry& g, float W, float H) {
    g.oldFrameWidth = g.frame1.width;
    g.vscroll2.left = W - g.vscroll2.width - 1400;
    g.frame1.width = W - g.frame1.left - 1400 - g.vscroll2.width;
    g.hscroll1.width = g.frame1.width;
    g.rightColumnLeft = W - 1300;
    g.command1Left = g.frame1.width - 1200;
    g.command2Left = g.frame1.width - 3000;

    g.oldFrameHeight = g.frame1.height;
    g.hscroll1.top = H - 1550;
    g.frame1.height = g.hscroll1.top - g.frame1.top;
    g.vscroll2.height = g.frame1.height;
    g.bottomRowTop = H - 1150;

    const float right = g.picture1.left + g.picture1.width;
    const float bottom = g.picture1.top + g.picture1.height;
    const float dH = g.frame1.height - g.oldFrameHeight;
    const float dW = g.frame1.width - g.oldFrameWidth;
    const float newLeft = g.picture1.left + dW;
    const float newTop = g.picture1.top + dH;
    if (right < g.frame1.width) {
        g.picture1.left = newLeft < 0 ? newLeft : 0;
    }
    if (bottom < g.frame1.height) {
        g.picture1.top = newTop < 0 ? newTop : 0;
    }
}

int RoundHalfEven(double value) {
    // The program never leaves the default rounding mode, to nearest with
    // halves to even, which nearbyint follows.
    return static_cast<int>(std::nearbyint(value));
}

void SetupVerticalScrollBar(ScrollBarSettings& bar, double frameHeight, double pictureHeight) {
    if (frameHeight >= pictureHeight) {
        bar.maximum = 0;
        return;
    }
    bar.maximum = RoundHalfEven(pictureHeight - frameHeight);
    bar.largeStep = RoundHalfEven(frameHeight / pictureHeight * bar.maximum);
    bar.smallStep = RoundHalfEven(bar.largeStep * 0.1);
}

void SetupHorizontalScrollBar(ScrollBarSettings& bar, double frameWidth, double pictureWidth) {
    if (frameWidth >= pictureWidth) {
        bar.maximum = 0;
        return;
    }
    bar.maximum = RoundHalfEven(pictureWidth - frameWidth);
    bar.largeStep = RoundHalfEven(bar.maximum * frameWidth / pictureWidth);
    bar.smallStep = RoundHalfEven(bar.largeStep * 0.1);
}

}  // namespace orvenda
