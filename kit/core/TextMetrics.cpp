/*
 * Holds the process-wide text measurer, with a headless estimate as the default until another is
 * set.
 */
#include "kit/core/TextMetrics.h"

namespace kit {
namespace {
std::shared_ptr<ITextMetrics>& Current() {
    static std::shared_ptr<ITextMetrics> metrics = std::make_shared<HeadlessTextMetrics>();
    return metrics;
}
}  // namespace

// At size 12, two Latin letters and one Chinese character measure 6 + 6 + 12 = 24 wide and 16
// high.
SIZE HeadlessTextMetrics::MeasureText(const std::wstring& text, const TFontInfo& font) {
    int size = font.size > 0 ? font.size : 12;
    int width = 0;
    for (wchar_t c : text) width += static_cast<unsigned>(c) < 0x1100 ? size / 2 : size;
    return SIZE{width, size + 4};
}

// Null brings the headless default back. A reference taken earlier from GetTextMetrics may dangle
// after this call.
void SetTextMetrics(std::shared_ptr<ITextMetrics> metrics) {
    Current() = metrics ? std::move(metrics) : std::make_shared<HeadlessTextMetrics>();
}

ITextMetrics& GetTextMetrics() { return *Current(); }

}  // namespace kit
