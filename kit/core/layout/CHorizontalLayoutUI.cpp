/*
 * Runs the base control's SetPos first, then the shared line pass horizontally.
 */
#include "kit/core/layout/CHorizontalLayoutUI.h"

namespace kit {

void CHorizontalLayoutUI::SetPos(RECT rc, bool needInvalidate) {
    CControlUI::SetPos(rc, needInvalidate);
    LayoutLine(false);
}

}  // namespace kit
