#include "app/RegisterPages.h"

#include "admin/CSystemSettingWnd.h"
#include "app/CEmptyPageWnd.h"
#include "broadcast/monitor/CBroadcastMonitorWnd.h"
#include "shell/frame/FramePages.h"

namespace {

FramePageFactory EmptyPage(const wchar_t* title) {
    return [title](const RECT&, int) -> IFramePage* { return new CEmptyPageWnd(title); };
}

}  // namespace

void RegisterPages() {
    SetFramePageFactory(0, [](const RECT& rc, int startMode) -> IFramePage* {
        return new CBroadcastMonitorWnd(rc, startMode);
    });
    SetFramePageFactory(1, EmptyPage(L"直播"));
    SetFramePageFactory(2, EmptyPage(L"多媒体库"));
    SetFramePageFactory(3, [](const RECT& rc, int) -> IFramePage* { return new CSystemSettingWnd(rc); });
}
