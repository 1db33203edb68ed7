// The jobs of the day of terminal cards, fetched on one worker against the emulator: what
// is asked for which card, a slow server that does not hold the window, cards removed while
// their fetch runs, and a failed fetch asked again on hover.


#include "BroadcastFixture.h"
#include "broadcast/DayText.h"
#include "broadcast/cards/CTerminalPanelUI2.h"
#include "broadcast/cards/TodayJobsFetch.h"
#include "kit/core/layout/CHorizontalLayoutUI.h"
#include "service/BroadcastService.h"
#include "service/LoginGlobals.h"
#include "tests/fixtures/DevServer.h"
#include "tests/fixtures/FaultRows.h"

namespace {

TerminalInfo Seeded(int id, int state, int extend) {
    TerminalInfo t;
    t.ID = id;
    t.State = state;
    t.Extend = extend;
    t.DeviceName = "t" + std::to_string(id);
    return t;
}

int CountRequests(fixtures::DevServer& server, const std::string& path) {
    int n = 0;
    for (const fixtures::SeenRequest& r : server.Requests())
        if (r.target.find(path) != std::string::npos) ++n;
    return n;
}

}  // namespace

class TodayJobs : public BroadcastFixture {
protected:
    void SetUp() override {
        BroadcastFixture::SetUp();
        ASSERT_TRUE(server_.Started());
        g_strServerAddr = server_.Base();
        server_.ClearLog();
    }
    void TearDown() override {
        server_.ClearFaults();
        g_strServerAddr.clear();
        BroadcastFixture::TearDown();
    }
    // Real time: the worker is a real thread; its results come in through the loop.
    bool PumpUntil(const std::function<bool()>& done) { return ::PumpUntil(*driver_, done); }
    fixtures::DevServer server_;
};

TEST_F(TodayJobs, EachOpenCardGetsItsTerminalsJobsOfToday) {
    auto* audio = Place(new CTerminalPanelUI2(Seeded(101, 1, 0), 1, true));
    auto* playing = Place(new CTerminalPanelUI2(Seeded(105, 2, 0), 1, true));
    auto* closed = Place(new CTerminalPanelUI2(Seeded(109, 4, 0), 1, true));
    auto* extended = Place(new CTerminalPanelUI2(Seeded(120, 16, 1), 1, false));
    auto* other = Place(new CTerminalPanelUI2(Seeded(121, 1, 2), 1, true));
    FetchTodayJobs({audio, playing, closed, extended, other}, g_strServerAddr);
    EXPECT_EQ(closed->GetJobsState(), CTerminalPanelUI2::JobsState::NotAsked);
    EXPECT_EQ(other->GetJobsState(), CTerminalPanelUI2::JobsState::NotAsked);
    using State = CTerminalPanelUI2::JobsState;
    ASSERT_TRUE(PumpUntil([&] {
        return audio->GetJobsState() == State::Loaded && playing->GetJobsState() == State::Loaded &&
               extended->GetJobsState() == State::Loaded;
    }));

    for (CTerminalPanelUI2* card : {audio, playing, extended}) {
        std::vector<DeviceJobInfo> direct;
        LiveJobInfo live;
        ASSERT_TRUE(card->m_nExtend == 0
                        ? GetDeviceJob(g_strServerAddr, card->m_nID, TodayText(), direct, live)
                        : GetExtendJob(g_strServerAddr, card->m_nID, TodayText(), direct, live));
        ASSERT_EQ(card->m_vecTodayJob.size(), direct.size()) << card->m_nID;
        for (std::size_t i = 0; i < direct.size(); ++i) {
            EXPECT_EQ(card->m_vecTodayJob[i].ID, direct[i].ID);
            EXPECT_EQ(card->m_vecTodayJob[i].BootTime, direct[i].BootTime);
        }
    }
    EXPECT_FALSE(audio->m_vecTodayJob.empty());

    // Two device-job requests and one extend-job request made by the cards, then the three
    // direct ones above; each asks for today in the "%d-%02d-%02d" form.
    const std::vector<fixtures::SeenRequest> seen = server_.Requests();
    ASSERT_GE(seen.size(), 3u);
    int deviceJobs = 0, extendJobs = 0;
    for (std::size_t i = 0; i < 3; ++i) {
        deviceJobs += seen[i].target.find("api/broadcast/devicejob") != std::string::npos;
        extendJobs += seen[i].target.find("api/broadcast/extendjob") != std::string::npos;
        EXPECT_NE(seen[i].body.find(TodayText()), std::string::npos) << seen[i].body;
        EXPECT_EQ(seen[i].body.find("\"ID\":109"), std::string::npos);
    }
    EXPECT_EQ(deviceJobs, 2);
    EXPECT_EQ(extendJobs, 1);
}

TEST_F(TodayJobs, ASlowServerHoldsNeitherTheWindowNorRemovedCards) {
    HeldFirstAnswer held(fixtures::LoopbackReply::Status(500, "busy"));
    ASSERT_TRUE(held.Listening());
    g_strServerAddr = held.Base();
    std::vector<CTerminalPanelUI2*> cards;
    for (int id : {101, 102, 103})
        cards.push_back(Place(new CTerminalPanelUI2(Seeded(id, 1, 0), 1, true)));
    FetchTodayJobs(cards, g_strServerAddr);
    ASSERT_TRUE(PumpUntil([&] { return held.Asked() == 1; }));

    // The window answers while the request is held: a hover builds and shows the panel
    // without jobs yet.
    HoverOver(cards[0]);
    ASSERT_NE(cards[0]->FindSubControl(L"vlFunc"), nullptr);
    EXPECT_TRUE(cards[0]->FindSubControl(L"vlFunc")->IsVisible());
    EXPECT_EQ(cards[0]->GetJobsState(), CTerminalPanelUI2::JobsState::Pending);

    // The page rebuilds while the first request runs: its result is dropped and the other
    // cards are not asked for.
    MoveAway();
    RemovePlaced();
    held.Release();
    ASSERT_TRUE(PumpUntilWorkersEnded(*driver_));
    const std::vector<std::string> seen = held.Requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_NE(seen[0].find("api/broadcast/devicejob"), std::string::npos);
}

TEST_F(TodayJobs, AFailedFetchIsAskedAgainOnHover) {
    ASSERT_TRUE(
        server_.SetFault("/api/broadcast/devicejob", fixtures::StatusReply(500, "busy", {}, 1)));
    auto* card = Place(new CTerminalPanelUI2(Seeded(101, 1, 0), 1, true));
    FetchTodayJobs({card}, g_strServerAddr);
    using State = CTerminalPanelUI2::JobsState;
    ASSERT_TRUE(PumpUntil([&] { return card->GetJobsState() == State::Failed; }));
    EXPECT_TRUE(card->m_vecTodayJob.empty());

    // The hover asks again at once; on a quick machine its answer may be in before the hover
    // has been handled to the end, so only the failure must be gone.
    HoverOver(card);
    EXPECT_NE(card->GetJobsState(), State::Failed);
    ASSERT_TRUE(PumpUntil([&] { return card->GetJobsState() == State::Loaded; }));
    EXPECT_FALSE(card->m_vecTodayJob.empty());
    // The rows came into the panel that was already shown.
    auto* panel = dynamic_cast<kit::CContainerUI*>(card->FindSubControl(L"vlFunc"));
    ASSERT_NE(panel, nullptr);
    EXPECT_NE(dynamic_cast<kit::CHorizontalLayoutUI*>(panel->GetItemAt(0)), nullptr);
    EXPECT_EQ(CountRequests(server_, "api/broadcast/devicejob"), 2);
}

TEST(DayText, FourDigitYearAndTwoDigitMonthAndDay) {
    std::tm t{};
    t.tm_year = 2026 - 1900;
    t.tm_mon = 2;
    t.tm_mday = 5;
    t.tm_hour = 0;
    t.tm_min = 0;
    t.tm_sec = 30;
    t.tm_isdst = -1;
    EXPECT_EQ(LocalDayText(std::mktime(&t)), "2026-03-05");
    t.tm_mon = 11;
    t.tm_mday = 31;
    t.tm_hour = 23;
    t.tm_min = 59;
    t.tm_sec = 59;
    const std::time_t lastSecond = std::mktime(&t);
    EXPECT_EQ(LocalDayText(lastSecond), "2026-12-31");
    EXPECT_EQ(LocalDayText(lastSecond + 1), "2027-01-01");
}
