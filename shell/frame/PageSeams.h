#pragma once
// What a page and the frame say to each other besides IFramePage, and what the program wires
// between parts that do not link each other. Pages reach the frame's state only through here:
// never its timers, members or globals.

#include <functional>
#include <string>
#include <vector>

#include "platform/loop/WinTypes.h"
#include "service/BroadcastRecords.h"

// The main frame's window: the parent of message boxes and loading windows without one (0
// before the frame exists). The shared dialogs keep it (shell/dialogs/DialogOwner.h).
HWND GetMainFrameWindow();

// The frame arms this timer on the monitor page's window when the page comes back.
constexpr UINT_PTR TIMER_MONITOR_REFRESH = 1006;

// The first load. Until the monitor page's first load has finished, a loading window's
// time-out closes it without a message; the page tells it here once it has.
void MarkFirstLoadDone();

// The resume-live offer. The monitor page's terminal view asks for it once, after its first
// load: the frame asks 200 ms later whether to continue an unfinished live broadcast.
void RequestResumeLiveOffer();
// The live page's next start request: true once after the user chose there to continue (the
// broadcast is already known to the server); the request clears it.
bool TakeResumeLiveRequest();
// The live page's stop: a choice to continue is void once its live has ended.
void DropResumeLiveRequest();

// What the monitor page asks of the broadcast editor: mode 0 emergency notice, 1 broadcast
// task, 2 class bell; `detail` shows the record without editing it.
struct BroadcastEditorRequest {
    int mode = 1;
    BroadcastInfo record;
    bool detail = false;
    // The task whose detail was asked for (0 for a new one): a record that came back with
    // another id means the fetch failed.
    int requestedId = 0;
    // The detail's wait ran out: the editor's failure tells it, the loading window did not.
    bool detailTimedOut = false;
    std::wstring windowName;
};

// The calls that cross between parts that do not link each other. The program fills them at
// start (app/RegisterPages.cpp); tests put their own. An empty one does nothing.
struct PageSeams {
    // Runs the editor modally over `owner` and returns its close code (1 saved, 8 saving
    // failed); empty: the monitor page logs the request and opens nothing.
    std::function<int(HWND owner, const BroadcastEditorRequest& request)> openBroadcastEditor;
    // The library's upload chooser: full paths of the chosen files; empty when cancelled.
    std::function<std::vector<std::wstring>(HWND owner, const std::wstring& title,
                                            const std::wstring& filter)>
        chooseFiles;
    // The library's download folder chooser: the chosen folder; empty when cancelled.
    std::function<std::wstring(HWND owner, const std::wstring& title, const std::wstring& initial)>
        pickFolder;
    // A library download that receives nothing for this long ends as failed.
    int downloadIdleSeconds = 60;
    // The frame's header opens the live page's stream-settings dialog modally over `parent`.
    std::function<void(HWND parent)> openStreamSettings;
};
PageSeams& GetPageSeams();

bool HasBroadcastEditor();
// Through `openBroadcastEditor`; 0 without one (logged).
int RunBroadcastEditor(HWND owner, const BroadcastEditorRequest& request);
