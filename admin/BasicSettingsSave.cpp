/*
 * Plans a save of the basic settings and judges its result, without sending or showing anything
 * itself. PlanBasicSave picks the requests, and JudgeBasicSave turns their results into messages
 * and flags. When it sets reread, JudgeBasicSaveAfterReread can judge again from what the server
 * was found to hold.
 */
#include "admin/BasicSettingsSave.h"

#include "shell/dialogs/MessageBoxKind.h"
#include "shell/dialogs/ServerAnswer.h"

const wchar_t kSaveNoLocationText[] = L"未选择完整的天气位置，天气位置未保存！";

BasicSaveRequests PlanBasicSave(const BasicSaveInput& input) {
    BasicSaveRequests r;
    // A location goes out whenever there is one, changed or not; the other two go out only when
    // they differ from their old values.
    r.weather = !input.location.empty();
    r.fullScreen = input.fullScreen != input.fullScreenOld;
    r.onScreen = input.onScreen != input.onScreenOld;
    return r;
}

namespace {

// The answers in hand; with `late` each failure told carries the wait that ran out as its cause.
BasicSaveOutcome Judge(const BasicSaveInput& input, const BasicSaveRequests& sent,
                       const BasicSaveResults& results, bool late) {
    BasicSaveOutcome out;
    auto failed = [&out, late](const std::wstring& text) {
        out.messages.push_back({MSGBOX_OK, WithTimeOut(text, late)});
    };
    out.adoptFullScreen = sent.fullScreen && results.fullScreen;
    out.adoptOnScreen = sent.onScreen && results.onScreen;
    if (!sent.weather)
        out.messages.push_back({MSGBOX_OK, kSaveNoLocationText});
    else if (!results.weather)
        failed(L"天气位置设置失败！");
    if (sent.fullScreen && !results.fullScreen)
        failed(input.fullScreen ? L"开启全屏失败！" : L"关闭全屏失败！");
    if (sent.onScreen && !results.onScreen) failed(L"定时设置失败！");
    // A failed answer may still come from a server that made the change.
    out.reread = (sent.weather && !results.weather) || (sent.fullScreen && !results.fullScreen) ||
                 (sent.onScreen && !results.onScreen);
    // Success is told only when there is nothing else to say, so a missing location suppresses it
    // even if the other settings were saved.
    if (out.messages.empty()) out.messages.push_back({MSGBOX_NOTICE, L"保存设置成功！"});
    return out;
}

}  // namespace

BasicSaveOutcome JudgeBasicSave(const BasicSaveInput& input, const BasicSaveRequests& sent,
                                bool inTime, const BasicSaveResults& results) {
    // The results are not looked at after a time-out, and no message is given yet.
    if (!inTime) {
        BasicSaveOutcome out;
        out.reread = true;  // the server may have taken any of them
        return out;
    }
    return Judge(input, sent, results, false);
}

BasicSaveOutcome JudgeBasicSaveAfterReread(const BasicSaveInput& input,
                                           const BasicSaveRequests& sent, bool inTime,
                                           const BasicSaveResults& results, bool read,
                                           const BasicSaveResults& held) {
    BasicSaveOutcome out;
    if (!read) {
        // Answers that came in time still name their failures ahead of the general message; after
        // a time-out the general message stands alone.
        if (inTime) out = JudgeBasicSave(input, sent, true, results);
        out.adoptFullScreen = out.adoptOnScreen = false;
        out.reread = false;
        out.messages.push_back({MSGBOX_OK, WithTimeOut(UnknownChangeText(false), !inTime)});
        return out;
    }
    BasicSaveResults now;
    // A setting that was not sent counts as fine, so Judge complains only about sent ones the
    // server does not hold.
    now.weather = !sent.weather || held.weather;
    now.fullScreen = !sent.fullScreen || held.fullScreen;
    now.onScreen = !sent.onScreen || held.onScreen;
    out = Judge(input, sent, now, !inTime);
    out.adoptFullScreen = out.adoptOnScreen = false;  // the page shows what it read
    out.reread = false;
    auto unconfirmed = [](bool wasSent, bool answered, bool holds) {
        // For example, weather was sent, its answer was a failure or missing, and the reread shows
        // it in place: the change holds although no answer confirmed it.
        return wasSent && !answered && holds;
    };
    const bool confirmed = unconfirmed(sent.weather, results.weather, held.weather) ||
                           unconfirmed(sent.fullScreen, results.fullScreen, held.fullScreen) ||
                           unconfirmed(sent.onScreen, results.onScreen, held.onScreen);
    if (confirmed) {
        // The plain success notice gives way to the message about the unconfirmed change, while
        // failures of other settings stay in front of it.
        if (out.messages.size() == 1 && out.messages[0].kind == MSGBOX_NOTICE)
            out.messages.clear();
        out.messages.push_back({MSGBOX_OK, WithTimeOut(UnknownChangeText(true), !inTime)});
    }
    return out;
}
