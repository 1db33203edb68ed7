/*
 * Picks out the cards that need jobs, asks the service about them on a background worker and hands
 * each answer back to its card. The worker uses copied IDs and weak handles and does not follow
 * the card pointer; only the function handed back does, so cards may be destroyed while requests
 * run.
 */
#include "broadcast/cards/TodayJobsFetch.h"

#include <memory>

#include "broadcast/DayText.h"
#include "broadcast/cards/CTerminalPanelUI2.h"
#include "service/BroadcastService.h"
#include "shell/dialogs/RunInBackground.h"

namespace {

struct JobsTarget {
    std::weak_ptr<CTerminalPanelUI2*> card;
    kit::WindowLiveness alive;  // the card's own
    int id = 0;
    int extend = 0;
};

void Deliver(const HandBack& handBack, const JobsTarget& target, bool ok,
             std::vector<DeviceJobInfo> jobs, LiveJobInfo live) {
    handBack(target.alive,
             [card = target.card, ok, jobs = std::move(jobs), live = std::move(live)]() mutable {
                 // Both tests are needed: lock() gives null once the holder is gone, and the
                 // pointer inside is null if the card's destructor ran while the holder was still
                 // locked.
                 std::shared_ptr<CTerminalPanelUI2*> alive = card.lock();
                 if (alive && *alive) (*alive)->OnTodayJobs(ok, std::move(jobs), std::move(live));
             });
}

}  // namespace

void FetchTodayJobs(const std::vector<CTerminalPanelUI2*>& cards, const std::string& base) {
    std::vector<JobsTarget> targets;
    for (CTerminalPanelUI2* card : cards) {
        if (!card || !card->NeedsTodayJobs()) continue;
        // Marked before the worker starts, so a mouse enter in the meantime does not find Failed
        // and ask again.
        card->OnTodayJobsPending();
        targets.push_back({card->Handle(), card->Liveness(), card->m_nID, card->m_nExtend});
    }
    if (targets.empty()) return;
    // One worker asks for the cards in turn; each card gets its answer as it comes.
    RunInBackground([targets = std::move(targets), base](const HandBack& handBack) {
        for (const JobsTarget& target : targets) {
            // The page rebuilt its grid: these cards are gone and need nothing.
            if (target.card.expired()) continue;
            std::vector<DeviceJobInfo> jobs;
            LiveJobInfo live;
            const std::string today = TodayText();
            // NeedsTodayJobs lets only Extend 0 and 1 through, so the second branch means 1.
            const bool ok = target.extend == 0 ? GetDeviceJob(base, target.id, today, jobs, live)
                                               : GetExtendJob(base, target.id, today, jobs, live);
            Deliver(handBack, target, ok, std::move(jobs), std::move(live));
        }
    });
}
