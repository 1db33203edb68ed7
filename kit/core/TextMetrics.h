#pragma once
// Text measurement comes from a provider: the deterministic headless one by default,
// real fonts once the drawing backend installs its own.

#include <memory>
#include <string>

#include "platform/loop/WinTypes.h"

namespace kit {

struct TFontInfo {
    std::wstring name;
    int size = 12;
    bool bold = false;
    bool underline = false;
    bool italic = false;
};

class ITextMetrics {
public:
    virtual ~ITextMetrics() = default;
    virtual SIZE MeasureText(const std::wstring& text, const TFontInfo& font) = 0;
};

// Headless rule: a character below U+1100 is half the font size wide, any other the full
// size; the line is the font size plus 4 high.
class HeadlessTextMetrics : public ITextMetrics {
public:
    SIZE MeasureText(const std::wstring& text, const TFontInfo& font) override;
};

void SetTextMetrics(std::shared_ptr<ITextMetrics> metrics);  // null restores the headless one
ITextMetrics& GetTextMetrics();

}  // namespace kit
