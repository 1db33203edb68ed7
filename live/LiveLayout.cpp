#include "live/LiveLayout.h"

RECT PreviewRectForPage(int pageWidth, int pageHeight) {
    int h = pageHeight - 261;
    if (h <= 0 || pageWidth <= 0) return RECT{0, 0, 0, 0};
    int w = static_cast<int>(static_cast<float>(h) / 9.0f * 16.0f);
    // A page narrower than 16:9 of its height: the width decides, so nothing is cut off.
    if (w > pageWidth) {
        w = pageWidth;
        h = static_cast<int>(static_cast<float>(w) / 16.0f * 9.0f);
    }
    return RECT{(pageWidth - w) / 2, 0, (w + pageWidth) / 2, h};
}

int MeterBarWidth(int scale, int width, int level) {
    if (width <= 0 || level <= 0) return 0;
    if (level > 100) level = 100;
    return scale * width * level / 10000;
}
