#include "admin/BasicSettingsSave.h"

#include "shell/dialogs/CMyMessageBox.h"

const wchar_t kSaveNoLocationText[] = L"未选择完整的天气位置，天气位置未保存！";
const wchar_t kSaveTimeoutText[] = L"保存设置超时，请稍后重新保存！";

BasicSaveRequests PlanBasicSave(const BasicSaveInput& input) {
    BasicSaveRequests r;
    r.weather = !input.location.empty();
    r.fullScreen = input.fullScreen != input.fullScreenOld;
    r.onScreen = input.onScreen != input.onScreenOld;
    return r;
}

BasicSaveOutcome JudgeBasicSave(const BasicSaveInput& input, const BasicSaveRequests& sent,
                                bool inTime, const BasicSaveResults& results) {
    BasicSaveOutcome out;
    if (!inTime) {
        out.messages.push_back({MSGBOX_OK, kSaveTimeoutText});
        return out;
    }
    out.adoptFullScreen = sent.fullScreen && results.fullScreen;
    out.adoptOnScreen = sent.onScreen && results.onScreen;
    if (!sent.weather)
        out.messages.push_back({MSGBOX_OK, kSaveNoLocationText});
    else if (!results.weather)
        out.messages.push_back({MSGBOX_OK, L"天气位置设置失败！"});
    if (sent.fullScreen && !results.fullScreen)
        out.messages.push_back(
            {MSGBOX_OK, input.fullScreen ? L"开启全屏失败！" : L"关闭全屏失败！"});
    if (sent.onScreen && !results.onScreen) out.messages.push_back({MSGBOX_OK, L"定时设置失败！"});
    if (out.messages.empty()) out.messages.push_back({MSGBOX_NOTICE, L"保存设置成功！"});
    return out;
}
