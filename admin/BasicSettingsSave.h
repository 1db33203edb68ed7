#pragma once
// What a save of the basic settings sends and what it makes of the answers: the weather
// location when one is chosen, the full-screen switch and the timed switch-on/off only when
// they differ from what the server last reported or accepted.

#include <string>
#include <vector>

#include "service/ManageRecords.h"
#include "shell/dialogs/MessageBoxKind.h"

struct BasicSaveInput {
    std::wstring location;       // empty: no complete location chosen, the server's stays
    bool fullScreen = false;     // the box at the save
    bool fullScreenOld = false;  // as last read or saved
    OnScreenInfo onScreen;
    OnScreenInfo onScreenOld;
};

struct BasicSaveRequests {
    bool weather = false;
    bool fullScreen = false;
    bool onScreen = false;
};

BasicSaveRequests PlanBasicSave(const BasicSaveInput& input);

// The answers of the requests that were made; a request not made counts as succeeded.
struct BasicSaveResults {
    bool weather = true;
    bool fullScreen = true;
    bool onScreen = true;
};

struct BasicSaveMessage {
    MessageBoxKind kind;
    std::wstring text;
    bool operator==(const BasicSaveMessage& o) const { return kind == o.kind && text == o.text; }
};

struct BasicSaveOutcome {
    bool adoptFullScreen = false;
    bool adoptOnScreen = false;
    std::vector<BasicSaveMessage> messages;
    // Read the settings again: an answer was lost or said no, and the server's state is not
    // known. With no answer at all the page tells that the result is unknown.
    bool reread = false;
};

// `inTime`: the worker answered before the loading window gave up; otherwise nothing is
// adopted and nothing told, since the server may or may not have taken the changes.
BasicSaveOutcome JudgeBasicSave(const BasicSaveInput& input, const BasicSaveRequests& sent,
                                bool inTime, const BasicSaveResults& results);

// After the settings were read again (`read` false: they could not be): `held` tells, for
// each request sent, whether the server now holds what it asked; `results` are the answers
// that came in time (with `inTime` false: true only where nothing could have changed). What the server holds
// counts; a change it holds although its answer was lost or late is told as unknown and now
// shown as the server has it. With `inTime` false each failure told names the wait that ran
// out as its cause: the loading window tells none.
BasicSaveOutcome JudgeBasicSaveAfterReread(const BasicSaveInput& input,
                                           const BasicSaveRequests& sent, bool inTime,
                                           const BasicSaveResults& results, bool read,
                                           const BasicSaveResults& held);

extern const wchar_t kSaveNoLocationText[];
