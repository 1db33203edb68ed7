/*
 * Runs the base control's SetPos first, then the shared line pass vertically.
 */
#include "kit/core/layout/CVerticalLayoutUI.h"

namespace kit {

void CVerticalLayoutUI::SetPos(RECT rc, bool needInvalidate) {
    CControlUI::SetPos(rc, needInvalidate);
    LayoutLine(true);
}

}  // namespace kit
