#include "shell/dialogs/WaitInLoop.h"

#include <exception>
#include <string>
#include <thread>

#include "CommonTools/log_helper.h"
#include "platform/loop/UiLoop.h"

namespace {

constexpr int kWorkDone = 1;

void LogWorkerFailure(const std::string& what) {
    CommonTools::log_helper::instance()->write(CommonTools::LOG_ERROR,
                                               "wait in loop: worker failed: " + what);
}

}  // namespace

bool WaitInLoop(std::function<void()> work) {
    platform::UiLoop& loop = platform::UiLoop::Instance();
    // A handle of our own to run the modal loop on: it has no native window and takes no input.
    platform::WindowDesc desc;
    desc.className = L"PelimorWaitInLoop";
    const HWND hwnd =
        loop.CreateWindowHandle(desc, [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; });
    std::thread([hwnd, work = std::move(work)] {
        try {
            work();
        } catch (const std::exception& e) {
            LogWorkerFailure(e.what());
        } catch (...) {
            LogWorkerFailure("unknown exception");
        }
        // Posted to the loop; harmless when the wait has ended and its handle is gone.
        platform::UiLoop::Instance().EndModal(hwnd, kWorkDone);
    }).detach();
    const int code = loop.RunModal(hwnd);
    loop.DestroyWindowHandle(hwnd);
    return code == kWorkDone;
}
