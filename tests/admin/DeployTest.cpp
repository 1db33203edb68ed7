// The device-deployment window and its deploy-one dialog: where the tiles stand, and deploy
// and remove through the settings page's button, each seen in the emulator's state.

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <json/json.h>
#include <sstream>

#include "CommonTools/CodePage.h"
#include "admin/CDeployDevicePanelUI.h"
#include "admin/DeployGrid.h"
#include "kit/core/controls/CComboUI.h"
#include "kit/core/layout/CContainerUI.h"
#include "service/DeployService.h"
#include "service/LoginGlobals.h"
#include "service/TerminalService.h"
#include "tests/admin/SettingsPageFixture.h"

TEST(DeployGridRules, ThreeTilesARowAndHeightsPerScreenWidth) {
    const CardPlace places[] = {{0, 0},     {270, 0},   {540, 0}, {0, 210},
                                {270, 210}, {540, 210}, {0, 420}};
    for (int k = 0; k < 7; ++k) {
        EXPECT_EQ(PlaceDeployTile(k).x, places[k].x) << k;
        EXPECT_EQ(PlaceDeployTile(k).y, places[k].y) << k;
    }
    struct Case {
        int width, one, four, seven;
    } cases[] = {
        // One row never gets less than its tiles (200); narrow screens, whose spread would
        // cut rows off, get the rows' own height (410, 620).
        {1920, 200, 675, 1350}, {1800, 200, 615, 1230}, {1366, 200, 410, 796},
        {1024, 200, 410, 620},  {640, 200, 410, 620},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        EXPECT_EQ(DeployGridHeight(c.width, 0), 0);
        EXPECT_EQ(DeployGridHeight(c.width, 3), c.one);
        EXPECT_EQ(DeployGridHeight(c.width, 4), c.four);
        EXPECT_EQ(DeployGridHeight(c.width, 6), c.four);
        EXPECT_EQ(DeployGridHeight(c.width, 7), c.seven);
    }
}

TEST(DeployTiles, WhatATileShows) {
    DeployDeviceInfo d;
    d.Uid = "UID-A1";
    d.Ip = "192.168.20.11";
    d.Name = CommonTools::Utf8ToGbk("新网络终端1");
    CDeployDevicePanelUI free(d);
    auto* action = free.FindSubControl(L"btnDeployOrDelete");
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->GetText(), L"部署");
    EXPECT_EQ(action->GetUserData(), L"UID-A1");
    EXPECT_EQ(free.GetFixedWidth(), 250);
    EXPECT_EQ(free.GetFixedHeight(), 190);
    EXPECT_EQ(free.GetItemAt(0)->GetText(), L"UID-A1");
    EXPECT_EQ(free.GetItemAt(0)->GetToolTip(), L"UID-A1");
    EXPECT_EQ(free.GetItemAt(1)->GetText(), L"192.168.20.11");
    EXPECT_EQ(free.GetItemAt(2)->GetText(), L"新网络终端1");
    d.ID = 141;
    CDeployDevicePanelUI deployed(d);
    EXPECT_EQ(deployed.FindSubControl(L"btnDeployOrDelete")->GetText(), L"删除");
}

namespace {

class Deploy : public SettingsPageFixture {
protected:
    kit::CControlUI* In(HWND w, const wchar_t* name) { return driver_->Find(w, name); }
    // The action button of the k-th tile of the open deployment window.
    void ClickTile(HWND w, int k) {
        auto* box = dynamic_cast<kit::CContainerUI*>(In(w, L"DeployManager"));
        ASSERT_NE(box, nullptr);
        ASSERT_LT(k, box->GetCount());
        auto* tile = dynamic_cast<kit::CContainerUI*>(box->GetItemAt(k));
        const RECT r = tile->FindSubControl(L"btnDeployOrDelete")->GetPos();
        EXPECT_TRUE(driver_->ClickAt(w, POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}));
    }
    int Tiles(HWND w) {
        auto* box = dynamic_cast<kit::CContainerUI*>(In(w, L"DeployManager"));
        return box ? box->GetCount() : -1;
    }
    std::wstring TileAction(HWND w, int k) {
        auto* box = dynamic_cast<kit::CContainerUI*>(In(w, L"DeployManager"));
        auto* tile = dynamic_cast<kit::CContainerUI*>(box->GetItemAt(k));
        return tile->FindSubControl(L"btnDeployOrDelete")->GetText();
    }
    // Runs `inside` in the deployment window once its grid is built, then closes it.
    void InDeployWindow(std::function<void(HWND)> inside) {
        bool opened = false;
        onDialog_ = [this, inside, &opened](HWND w, const std::wstring& cls) {
            if (cls != L"DeployManage") return false;
            opened = true;
            onDialog_ = nullptr;
            driver_->Advance(100);  // the grid is built 100 ms after set-up
            inside(w);
            EXPECT_TRUE(driver_->Click(L"btnClose"));
            return true;
        };
        EXPECT_TRUE(driver_->Click(L"btnDeploy"));
        EXPECT_TRUE(opened);
    }
    // The deploy-one dialog's answer: pick area `area` (item) and type the position.
    void AnswerDeploy(int area, const wchar_t* position, std::vector<std::wstring>* floors,
                      bool confirm = true) {
        auto previous = onDialog_;
        onDialog_ = [=](HWND w, const std::wstring& cls) {
            if (cls != L"TerminalDeploy") return previous && previous(w, cls);
            onDialog_ = previous;
            if (area >= 0) EXPECT_TRUE(driver_->SelectItem(L"comboArea", area));
            if (floors) {
                auto* combo = dynamic_cast<kit::CComboUI*>(In(w, L"comboFloorNumber"));
                for (int i = 0; i < combo->GetCount(); ++i)
                    floors->push_back(combo->GetItemAt(i)->GetText());
            }
            if (position) EXPECT_TRUE(driver_->Type(L"editPositon", position));
            EXPECT_TRUE(driver_->Click(confirm ? L"btnOk" : L"btnCancel"));
            return true;
        };
    }
    std::vector<DeployDeviceInfo> ServerDevices() {
        std::vector<DeployDeviceInfo> devices;
        GetAllDeploy(server_->Base(), devices);
        return devices;
    }
};

}  // namespace

TEST_F(Deploy, DeployAndRemoveADevice) {
    OpenPage();
    ASSERT_TRUE(page_->IsDeployAvailable());
    std::vector<std::wstring> floors;
    InDeployWindow([&](HWND w) {
        EXPECT_EQ(Tiles(w), 3);
        EXPECT_FALSE(driver_->IsVisible(L"hlDeployNoContent"));
        AnswerDeploy(1, L"三层东", &floors);  // 教学楼B, 4 floors
        ClickTile(w, 1);
        EXPECT_EQ(TileAction(w, 1), L"删除");  // refreshed
        EXPECT_EQ(TileAction(w, 0), L"部署");
    });
    EXPECT_EQ(floors, (std::vector<std::wstring>{L"1", L"2", L"3", L"4"}));
    const std::vector<DeployDeviceInfo> devices = ServerDevices();
    ASSERT_EQ(devices.size(), 3u);
    EXPECT_EQ(devices[0].ID, 0);
    ASSERT_NE(devices[1].ID, 0);
    EXPECT_EQ(devices[1].BuildingId, 2);
    EXPECT_EQ(devices[1].FloorNumber, 1);
    EXPECT_EQ(devices[1].Positon, CommonTools::Utf8ToGbk("三层东"));
    std::list<TerminalInfo> inArea;
    GetTerminalInfoByAreaId(server_->Base(), inArea, 2);
    bool found = false;
    for (const TerminalInfo& t : inArea) found |= t.ID == devices[1].ID;
    EXPECT_TRUE(found) << "the deployed device is a terminal of its area";
    EXPECT_TRUE(boxes_.empty());

    // Removing asks first; Cancel sends nothing, OK removes exactly that one.
    server_->ClearLog();
    InDeployWindow([&](HWND w) {
        CancelNextBox();
        ClickTile(w, 1);
        EXPECT_EQ(RequestsTo("/api/deploy/delete").size(), 0u);
        ClickTile(w, 1);
        EXPECT_EQ(TileAction(w, 1), L"部署");
    });
    ASSERT_EQ(RequestsTo("/api/deploy/delete").size(), 1u);
    Json::Value body;
    std::istringstream(RequestsTo("/api/deploy/delete")[0].body) >> body;
    EXPECT_EQ(body["Ids"].size(), 1u);
    EXPECT_EQ(body["Ids"][0].asInt(), devices[1].ID);
    EXPECT_EQ(ServerDevices()[1].ID, 0);
    EXPECT_EQ(boxes_, (std::vector<std::wstring>{L"确定要删除该设备的部署吗？",
                                                 L"确定要删除该设备的部署吗？"}));
}

TEST_F(Deploy, CancelSendsNothingAndFailuresAreTold) {
    OpenPage();
    server_->ClearLog();
    InDeployWindow([&](HWND w) {
        AnswerDeploy(-1, nullptr, nullptr, false);
        ClickTile(w, 0);
        EXPECT_EQ(RequestsTo("/api/deploy/add").size(), 0u);
        // A reply of 0 counts as nothing deployed: told, and the list is not refreshed.
        ReplyWith("/api/deploy/add", R"({"data":0})");
        AnswerDeploy(-1, nullptr, nullptr);
        ClickTile(w, 0);
        EXPECT_EQ(TileAction(w, 0), L"部署");
        server_->ClearFaults();
        server_->Reset();
        // No reply at all.
        fixtures::DevFault close;
        close.mode = "close";
        ASSERT_TRUE(server_->SetFault("/api/deploy/add", close));
        AnswerDeploy(-1, nullptr, nullptr);
        ClickTile(w, 0);
        server_->ClearFaults();
    });
    EXPECT_EQ(boxes_, (std::vector<std::wstring>{L"部署失败", L"部署失败"}));
}

TEST_F(Deploy, NoAreasNoDeploy) {
    OpenPage();
    ReplyWith("/api/broadcast/areas", R"({"data":[]})");
    server_->ClearLog();
    InDeployWindow([&](HWND w) {
        onDialog_ = [this](HWND d, const std::wstring& cls) {
            if (cls != L"TerminalDeploy") return false;
            onDialog_ = nullptr;
            EXPECT_EQ(dynamic_cast<kit::CComboUI*>(In(d, L"comboArea"))->GetCount(), 0);
            EXPECT_TRUE(driver_->Click(L"btnOk"));  // refused with a message, still open
            EXPECT_TRUE(driver_->Click(L"btnClose"));
            return true;
        };
        ClickTile(w, 0);
    });
    EXPECT_EQ(boxes_, std::vector<std::wstring>{L"没有可选的区域，请先添加区域！"});
    EXPECT_EQ(RequestsTo("/api/deploy/add").size(), 0u);
}

TEST_F(Deploy, AFailedListSaysSo) {
    OpenPage();
    ReplyWith("/api/deploy/getall", "not json");
    InDeployWindow([&](HWND w) {
        EXPECT_EQ(Tiles(w), 0);
        EXPECT_TRUE(driver_->IsVisible(L"hlDeployNoContent"));
        EXPECT_EQ(In(w, L"labDeployNoContent")->GetText(), L"获取设备列表失败！");
    });
    ReplyWith("/api/deploy/getall", R"({"data":[]})");
    InDeployWindow([&](HWND w) {
        EXPECT_TRUE(driver_->IsVisible(L"hlDeployNoContent"));
        EXPECT_EQ(In(w, L"labDeployNoContent")->GetText(), L"暂无网络设备");
    });
}

namespace {

// The emulator's seed with devices that share a Uid.
class DeploySharedUid : public Deploy {
protected:
    void SetUp() override {
        const std::string seeds = SourceDir() + "/devserver/seed";
        std::vector<std::string> files;
        for (const auto& e : std::filesystem::directory_iterator(seeds))
            if (e.path().extension() == ".json") files.push_back(e.path().string());
        Json::Value root;
        std::ifstream(seeds + "/broadcast.json") >> root;
        Json::Value& deploy = root["broadcast"]["deploy"];
        deploy = Json::Value(Json::arrayValue);
        auto device = [&](int id, const char* ip, int area) {
            Json::Value d;
            d["ID"] = id;
            d["Name"] = std::string("dev-") + ip;
            d["Ip"] = ip;
            d["State"] = id ? 1 : 0;
            d["Positon"] = "";
            d["Uid"] = "UID-SAME";
            d["BuildingId"] = area;
            d["FloorNumber"] = 0;
            deploy.append(d);
        };
        device(0, "10.0.0.1", 0);
        device(0, "10.0.0.2", 0);
        device(150, "10.0.0.3", 1);
        const std::string file = folder_.path() + "/shared-uid-seed.json";
        std::ofstream(file) << root;
        files.push_back(file);  // last: its member replaces the seed's
        SettingsPageFixture::SetUp();
        server_ = std::make_unique<fixtures::DevServer>(files);
        ASSERT_TRUE(server_->Started());
        g_strServerAddr = server_->Base();
    }
};

}  // namespace

TEST_F(DeploySharedUid, EachTileActsOnItsOwnDevice) {
    OpenPage();
    server_->ClearLog();
    InDeployWindow([&](HWND w) {
        ASSERT_EQ(Tiles(w), 3);
        AnswerDeploy(0, nullptr, nullptr);
        ClickTile(w, 1);  // the second undeployed one, not the first of its Uid
        ClickTile(w, 2);  // and remove the deployed one
    });
    const auto adds = RequestsTo("/api/deploy/add");
    ASSERT_EQ(adds.size(), 1u);
    Json::Value body;
    std::istringstream(adds[0].body) >> body;
    EXPECT_EQ(body["Ip"].asString(), "10.0.0.2");
    const auto deletes = RequestsTo("/api/deploy/delete");
    ASSERT_EQ(deletes.size(), 1u);
    std::istringstream(deletes[0].body) >> body;
    EXPECT_EQ(body["Ids"][0].asInt(), 150);
    const std::vector<DeployDeviceInfo> devices = ServerDevices();
    ASSERT_EQ(devices.size(), 3u);
    EXPECT_EQ(devices[0].ID, 0);
    EXPECT_NE(devices[1].ID, 0);
    EXPECT_EQ(devices[1].BuildingId, 1);
    EXPECT_EQ(devices[2].ID, 0);
    EXPECT_TRUE(boxes_.size() == 1u) << "one confirmation";
}
