#pragma once
// Kit text in a rectangle: font, colour, the DT_* alignment flags, word wrap and the end
// ellipsis (cut at whole characters, never inside one).

#include <QColor>
#include <QRect>
#include <string>

#include "kit/core/TextMetrics.h"

class QPainter;

namespace kit::qt {

// 0xAARRGGBB; a zero alpha with a colour reads as opaque (skins write 0x00rrggbb rarely).
QColor ToColor(DWORD argb);
// text cut to width with "…" at whole characters (surrogate pairs, combined marks).
std::wstring ElideText(const std::wstring& text, const TFontInfo& font, int width);
void DrawKitText(QPainter& painter, const QRect& rc, const std::wstring& text,
                 const TFontInfo& font, DWORD color, UINT style);

}  // namespace kit::qt
