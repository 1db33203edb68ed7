// The web editor's text read back into the editor when the browser delivers the page.

#include <chrono>
#include <thread>

#include "CommonTools/GbkFit.h"
#include "CommonTools/StringConvert.h"
#include "broadcast/editor/EditorContentPage.h"
#include "broadcast/editor/RichTextExtract.h"
#include "platform/strings/Utf8Wide.h"
#include "shell/browser/CCefBrowserUI.h"
#include "shell/dialogs/LoadingTask.h"

void EditorContentPage::OnRichTextReady() {
    if (!m_pRichBrowser) m_pRichBrowser = FindAs<CCefBrowserUI>(L"cef");
    if (m_pRichBrowser) m_strPageText = m_pRichBrowser->m_strPageText;
    if (const std::optional<std::wstring> content = ExtractRichText(m_strPageText)) {
        // The server's text goes back as it came; only a changed one must fit GBK.
        const bool unchanged = Record().editState == 1 &&
                               *content == CommonTools::ShownServerText(Record().info.ContentUtf8,
                                                                        Record().info.Content);
        if (m_strRichRefusal.empty() && !unchanged)
            m_strRichRefusal = CommonTools::OutsideGbkRefusal({{L"自定义文本", *content}});
        m_strRichText = CommonTools::WStringToString(*content);
        m_strRichTextUtf8 = platform::WideToUtf8(*content);
    }
    if (m_richTextArrived) *m_richTextArrived = true;
}

namespace {
// The page answers at once when the machine is idle, but a busy one took over a second; a
// shorter wait would report the typed text as empty ("自定义文本不能为空！").
constexpr int kRichTextWaitSeconds = 5;
}  // namespace

void EditorContentPage::RequestRichText() {
    if (!m_pRichBrowser) return;
    auto arrived = std::make_shared<std::atomic<bool>>(false);
    m_richTextArrived = arrived;
    m_pRichBrowser->GetPageText();
    // The answer comes as a window message inside the wait; it sets the flag the worker watches.
    LoadingTask task = LoadingTask::Start(
        [arrived] {
            for (int waited = 0; waited < kRichTextWaitSeconds * 1000 && !*arrived; waited += 5)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        },
        0);
    task.Wait(Hwnd(), kRichTextWaitSeconds);
    m_richTextArrived.reset();
}
