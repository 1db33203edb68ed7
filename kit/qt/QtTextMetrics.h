#pragma once
// Text measured with the real fonts Qt draws with.

#include "kit/core/TextMetrics.h"

class QFont;

namespace kit::qt {

class QtTextMetrics : public ITextMetrics {
public:
    SIZE MeasureText(const std::wstring& text, const TFontInfo& font) override;
};

// The QFont of a kit font (sizes are pixels).
QFont MakeFont(const TFontInfo& font);

}  // namespace kit::qt
