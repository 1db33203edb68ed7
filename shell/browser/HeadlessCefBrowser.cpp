/*
 * Serves as the default engine: it fetches pages over HTTP and draws nothing. Each browser owns a
 * worker thread that takes jobs from a queue in order, so loads and source requests never overlap
 * and source_ needs no lock. Client callbacks run on that worker. The mutex guards the queue and
 * the stop flag, and the last part of the code holds the currently installed engine.
 */
#include "shell/browser/HeadlessCefBrowser.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/http/UrlRequest.h"
#include "platform/strings/Utf8Wide.h"

namespace {

class HeadlessBrowser : public CefBrowser, public std::enable_shared_from_this<HeadlessBrowser> {
public:
    explicit HeadlessBrowser(std::shared_ptr<CefClientCallbacks> client)
        : client_(std::move(client)) {}
    ~HeadlessBrowser() override { Stop(); }

    // Separate from the constructor because shared_from_this needs an owning shared_ptr first. The
    // thread's own reference keeps the browser alive until Run returns, so CloseBrowser is what
    // ends it.
    void Start() {
        worker_ = std::thread([self = shared_from_this()] { self->Run(); });
    }
    void LoadURL(const std::wstring& url) override {
        Queue([url](HeadlessBrowser& b) { b.Load(url); });
    }
    void GetSource(std::function<void(const std::wstring&)> visit) override {
        // Queued behind earlier loads, so a GetSource after LoadURL sees the new page.
        Queue([visit](HeadlessBrowser& b) { visit(platform::Utf8ToWide(b.source_)); });
    }
    void MoveWindow(int, int, int, int) override {}
    bool IsPopupWindow() const override { return false; }
    void WasHidden(bool) override {}
    void CloseBrowser(bool) override { Stop(); }

private:
    using Job = std::function<void(HeadlessBrowser&)>;

    void Queue(Job job) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (stopped_) return;
        jobs_.push_back(std::move(job));
        cv_.notify_one();
    }
    void Stop() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopped_ = true;
            // Waiting jobs are discarded, but one already running is not interrupted; the join
            // below waits for it to finish.
            jobs_.clear();
            cv_.notify_one();
        }
        if (worker_.joinable()) {
            // A thread cannot join itself, so when a callback or the last release stops the
            // browser from the worker, the thread is detached instead.
            if (worker_.get_id() == std::this_thread::get_id())
                worker_.detach();
            else
                worker_.join();
        }
    }
    void Run() {
        client_->OnAfterCreated(shared_from_this());
        for (;;) {
            Job job;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                cv_.wait(lock, [this] { return stopped_ || !jobs_.empty(); });
                if (stopped_) return;
                job = std::move(jobs_.front());
                jobs_.pop_front();
            }
            // Runs with the mutex released, so a job or its callback may queue more work or stop
            // the browser.
            job(*this);
        }
    }
    void Load(const std::wstring& url) {
        const std::string u = platform::WideToUtf8(url);
        int status = 200;
        // Cleared first, so a failed load leaves an empty source and not the previous page.
        source_.clear();
        if (u.rfind("http://", 0) == 0 || u.rfind("https://", 0) == 0) {
            platform::UrlRequestOptions options;
            options.timeoutSeconds = 10;
            platform::UrlResponse reply = platform::UrlGet(u, options);
            if (!reply.completed) {
                client_->OnLoadError(shared_from_this(), u);
                return;
            }
            status = static_cast<int>(reply.status);
            source_ = reply.body;
        } else if (u != "about:blank" && !u.empty()) {
            client_->OnLoadError(shared_from_this(), u);
            return;
        }
        client_->OnLoadEnd(shared_from_this(), status);
    }

    std::shared_ptr<CefClientCallbacks> client_;
    std::thread worker_;
    std::mutex mutex_;
    std::condition_variable cv_;
    std::deque<Job> jobs_;
    bool stopped_ = false;
    std::string source_;  // UTF-8, worker only
};

}  // namespace

bool CreateHeadlessCefBrowser(const CefBrowserCreateInfo& info,
                              std::shared_ptr<CefClientCallbacks> client) {
    auto browser = std::make_shared<HeadlessBrowser>(std::move(client));
    browser->Start();
    // The first address goes through the same queue, so OnAfterCreated always precedes its load
    // end.
    browser->LoadURL(info.firstUrl);
    return true;
}

namespace {
CefBrowserEngine& Engine() {
    static CefBrowserEngine engine = CreateHeadlessCefBrowser;
    return engine;
}
}  // namespace

void SetCefBrowserEngine(CefBrowserEngine engine) {
    // Replaces the engine in place: references from GetCefBrowserEngine see the new one, and
    // existing browsers are unaffected.
    Engine() = engine ? std::move(engine) : CefBrowserEngine(CreateHeadlessCefBrowser);
}

const CefBrowserEngine& GetCefBrowserEngine() { return Engine(); }
