#include "app/RegisterPages.h"

#include "admin/CSystemSettingWnd.h"
#include "app/CEmptyPageWnd.h"
#include "live/CLivingWnd.h"
#include "shell/frame/FramePages.h"

namespace {

FramePageFactory EmptyPage(const wchar_t* title) {
    return [title](const RECT&, int) -> IFramePage* { return new CEmptyPageWnd(title); };
}

}  // namespace

void RegisterPages() {
    SetFramePageFactory(0, EmptyPage(L"广播管理"));
    SetFramePageFactory(1, [](const RECT& rc, int) -> IFramePage* { return new CLivingWnd(rc); });
    SetFramePageFactory(2, EmptyPage(L"多媒体库"));
    SetFramePageFactory(3, [](const RECT& rc, int) -> IFramePage* { return new CSystemSettingWnd(rc); });
}
