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
#include "service/AreaService.h"
#include "service/DeployService.h"
#include "service/LoginGlobals.h"
#include "service/TerminalService.h"
#include "shell/dialogs/ServerAnswer.h"
#include "tests/admin/SettingsPageFixture.h"
#include "tests/fixtures/FaultRows.h"

TEST(DeployGridRules, ThreeTilesARowAndTheHeightOfTheirRows) {
    const POINT places[] = {{0, 0}, {270, 0}, {540, 0}, {0, 210}, {270, 210}, {540, 210}, {0, 420}};
    for (int k = 0; k < 7; ++k) {
        EXPECT_EQ(PlaceDeployTile(k).x, places[k].x) << k;
        EXPECT_EQ(PlaceDeployTile(k).y, places[k].y) << k;
    }
    // The rows' own height, whatever the screen: the end of the scroll is the last row.
    EXPECT_EQ(DeployGridHeight(0), 0);
    EXPECT_EQ(DeployGridHeight(1), 200);
    EXPECT_EQ(DeployGridHeight(3), 200);
    EXPECT_EQ(DeployGridHeight(4), 410);
    EXPECT_EQ(DeployGridHeight(6), 410);
    EXPECT_EQ(DeployGridHeight(7), 620);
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
            if (area >= 0) {
                EXPECT_TRUE(driver_->SelectItem(L"comboArea", area));
            }
            if (floors) {
                auto* combo = dynamic_cast<kit::CComboUI*>(In(w, L"comboFloorNumber"));
                for (int i = 0; i < combo->GetCount(); ++i)
                    floors->push_back(combo->GetItemAt(i)->GetText());
            }
            if (position) {
                EXPECT_TRUE(driver_->Type(L"editPositon", position));
            }
            EXPECT_TRUE(driver_->Click(confirm ? L"btnOk" : L"btnCancel"));
            return true;
        };
    }
    std::list<AreaInfo> ServerAreas() {
        std::list<AreaInfo> areas;
        GetAreas(server_->Base(), areas);
        return areas;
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
    ASSERT_TRUE(page_->Deploy().IsAvailable());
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
    EXPECT_TRUE(boxes_.All().empty());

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
    EXPECT_EQ(boxes_.All(), (std::vector<std::wstring>{L"确定要删除该设备的部署吗？",
                                                       L"确定要删除该设备的部署吗？"}));
}

TEST_F(Deploy, CancelSendsNothingAndFailuresAreTold) {
    OpenPage();
    server_->ClearLog();
    InDeployWindow([&](HWND w) {
        AnswerDeploy(-1, nullptr, nullptr, false);
        ClickTile(w, 0);
        EXPECT_EQ(RequestsTo("/api/deploy/add").size(), 0u);
        // A reply of 0 deployed nothing: told, and the tiles read again say so.
        RefuseWith("/api/deploy/add", R"({"data":0})");
        AnswerDeploy(-1, nullptr, nullptr);
        ClickTile(w, 0);
        EXPECT_EQ(TileAction(w, 0), L"部署");
        server_->ClearFaults();
        // No reply at all, after the server deployed it: the tiles read again show it.
        ASSERT_TRUE(server_->SetFault("/api/deploy/add", fixtures::LostAfter()));
        AnswerDeploy(-1, nullptr, nullptr);
        ClickTile(w, 0);
        server_->ClearFaults();
        EXPECT_EQ(TileAction(w, 0), L"删除");
    });
    EXPECT_EQ(boxes_.All(), (std::vector<std::wstring>{L"部署失败", UnknownChangeText(true)}));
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
    EXPECT_EQ(boxes_.All(), std::vector<std::wstring>{L"没有可选的区域，请先添加区域！"});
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

// The device list under each fault: the window says what failed, never "暂无网络设备".
TEST_F(Deploy, TheListUnderEachFaultSaysItFailed) {
    for (const fixtures::FaultRow& row : fixtures::kFaults) {
        if (row.fault == fixtures::Fault::LostAfter) continue;  // a load changes nothing
        SCOPED_TRACE(row.label);
        ASSERT_TRUE(server_->Reset());
        OpenPage();
        boxes_.Clear();
        ASSERT_TRUE(server_->SetFault("/api/deploy/getall", fixtures::MakeFault(row.fault)));
        if (row.fault == fixtures::Fault::Hang) TimeOutNextLoading();
        InDeployWindow([&](HWND w) {
            EXPECT_EQ(Tiles(w), 0);
            EXPECT_TRUE(driver_->IsVisible(L"hlDeployNoContent"));
            EXPECT_EQ(In(w, L"labDeployNoContent")->GetText(), L"获取设备列表失败！");
        });
        std::vector<std::wstring> want;
        if (row.fault == fixtures::Fault::Hang)
            want.push_back(L"获取设备列表失败！\n服务器未应答（超时）");
        EXPECT_EQ(boxes_.All(), want);
        boxes_.Clear();
        server_->ClearFaults();
    }
}

// A list of the deployment windows that failed leaves what failed and a retry in its place:
// pressed while the server still fails, the failure stays; pressed after, the list is shown.
TEST_F(Deploy, AFailedListIsReadAgainByItsRetry) {
    struct Row {
        const char* path;
        bool inDialog;  // the deploy-one dialog's areas, not the window's devices
        const wchar_t* failedView;
        const wchar_t* failedLine;
        const wchar_t* told;
        const wchar_t* retry;
        const wchar_t* list;  // the list the failure stands in for
    } rows[] = {
        {"/api/deploy/getall", false, L"hlDeployNoContent", L"labDeployNoContent",
         L"获取设备列表失败！", L"btnDeployRetry", L"DeployManager"},
        {"/api/broadcast/areas", true, L"hlAreaLoadFailed", L"labAreaLoadFailed",
         L"获取区域列表失败！", L"btnAreaRetry", L"comboArea"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        ASSERT_TRUE(server_->Reset());
        OpenPage();
        boxes_.Clear();
        // Until cleared.
        const fixtures::DevFault down = fixtures::MakeFault(fixtures::Fault::Status500Text, -1);
        ASSERT_TRUE(server_->SetFault(row.path, down));
        int shown = 0;
        auto check = [&](HWND w) {
            auto* list = dynamic_cast<kit::CContainerUI*>(In(w, row.list));
            ASSERT_NE(list, nullptr);
            for (const bool retried : {false, true}) {
                SCOPED_TRACE(retried ? "retried while failing" : "opened");
                EXPECT_TRUE(driver_->IsVisible(row.failedView));
                EXPECT_TRUE(driver_->IsVisible(row.retry));
                EXPECT_EQ(In(w, row.failedLine)->GetText(), row.told);
                EXPECT_EQ(list->GetCount(), 0);
                if (!retried) {
                    EXPECT_TRUE(driver_->Click(row.retry));
                }
            }
            ASSERT_TRUE(server_->ClearFaults());
            EXPECT_TRUE(driver_->Click(row.retry));
            EXPECT_FALSE(driver_->IsVisible(row.failedView));
            EXPECT_TRUE(driver_->IsVisible(row.list));
            shown = list->GetCount();
        };
        if (row.inDialog) {
            InDeployWindow([&](HWND w) {
                onDialog_ = [&](HWND d, const std::wstring& cls) {
                    if (cls != L"TerminalDeploy") return false;
                    onDialog_ = nullptr;
                    check(d);
                    EXPECT_TRUE(driver_->Click(L"btnCancel"));
                    return true;
                };
                ClickTile(w, 0);
            });
        } else {
            InDeployWindow(check);
        }
        EXPECT_EQ(shown, row.inDialog ? static_cast<int>(ServerAreas().size())
                                      : static_cast<int>(ServerDevices().size()));
        EXPECT_GT(shown, 0);
        // Each failed read was told once; the one that succeeded told nothing.
        EXPECT_EQ(boxes_.All(), (std::vector<std::wstring>(row.inDialog ? 2 : 1, row.told)));
        boxes_.Clear();
    }
}

// The deploy dialog's areas that did not come in time: told once, with the cause.
TEST_F(Deploy, TheDialogsLateAreasAreToldOnce) {
    OpenPage();
    boxes_.Clear();
    InDeployWindow([&](HWND w) {
        ASSERT_TRUE(
            server_->SetFault("/api/broadcast/areas", fixtures::MakeFault(fixtures::Fault::Hang)));
        TimeOutNextLoading();
        AnswerDeploy(-1, nullptr, nullptr, false);
        ClickTile(w, 0);
        server_->ClearFaults();
    });
    EXPECT_EQ(boxes_.All(), std::vector<std::wstring>{L"获取区域列表失败！\n服务器未应答（超时）"});
    EXPECT_TRUE(RequestsTo("/api/deploy/add").empty());
}

// Deploy and undeploy under each fault: the tile read again shows what the server holds,
// the user is told the result was unknown when the server made the change and that it
// failed when it did not; a tile that could not be read again is read before it acts.
TEST_F(Deploy, ChangesUnderEachFaultShowTheServersState) {
    struct Change {
        const char* what;
        std::string path;
        bool deploy;  // else undeploy
        const wchar_t* failed;
    } changes[] = {{"deploy", "/api/deploy/add", true, L"部署失败"},
                   {"undeploy", "/api/deploy/delete", false, L"删除失败"}};
    for (const Change& c : changes) {
        for (const fixtures::FaultRow& row : fixtures::kFaults) {
            SCOPED_TRACE(std::string(c.what) + ": " + row.label);
            ASSERT_TRUE(server_->Reset());
            OpenPage();
            boxes_.Clear();
            bool made = false;
            InDeployWindow([&](HWND w) {
                if (!c.deploy) {
                    AnswerDeploy(-1, nullptr, nullptr);
                    ClickTile(w, 0);  // deployed first, with the server well
                    ASSERT_EQ(TileAction(w, 0), L"删除");
                }
                server_->ClearLog();
                ASSERT_TRUE(server_->SetFault(c.path, fixtures::MakeFault(row.fault)));
                if (c.deploy) {
                    // The dialog reads the areas under a wait of its own: the fault's wait
                    // is the one after its OK.
                    onDialog_ = [&](HWND, const std::wstring& cls) {
                        if (cls != L"TerminalDeploy") return false;
                        onDialog_ = nullptr;
                        if (row.fault == fixtures::Fault::Hang) TimeOutNextLoading();
                        EXPECT_TRUE(driver_->Click(L"btnOk"));
                        return true;
                    };
                } else if (row.fault == fixtures::Fault::Hang) {
                    TimeOutNextLoading();
                }
                ClickTile(w, 0);
                server_->ClearFaults();
                // A wait that ran out at once may end before the request went out.
                if (row.fault != fixtures::Fault::Hang) {
                    EXPECT_EQ(RequestsTo(c.path).size(), 1u);
                }
                made = (ServerDevices()[0].ID != 0) == c.deploy;
                EXPECT_EQ(TileAction(w, 0), (ServerDevices()[0].ID != 0) ? L"删除" : L"部署")
                    << "the tile shows the server's state";
            });
            if (!row.routeRuns) {
                EXPECT_FALSE(made);
            } else if (row.fault != fixtures::Fault::Hang) {
                EXPECT_TRUE(made);
            }
            // One box, in the window's words: a wait that ran out is its cause.
            const std::vector<std::wstring> want{WithTimeOut(
                made ? UnknownChangeText(true) : c.failed, row.fault == fixtures::Fault::Hang)};
            std::vector<std::wstring> told;
            for (const std::wstring& t : boxes_.All())
                if (t != L"确定要删除该设备的部署吗？") told.push_back(t);
            EXPECT_EQ(told, want);
            boxes_.Clear();
        }
    }
}

// A change whose answer was lost and whose re-read failed too: the next click on a tile
// reads the devices before it sends anything, so a second click cannot deploy twice.
TEST_F(Deploy, AStaleTileIsReadBeforeItActs) {
    OpenPage();
    InDeployWindow([&](HWND w) {
        fixtures::DevFault lost = fixtures::MakeFault(fixtures::Fault::LostAfter);
        ASSERT_TRUE(server_->SetFault("/api/deploy/add", lost));
        fixtures::DevFault down = fixtures::MakeFault(fixtures::Fault::Status500);
        ASSERT_TRUE(server_->SetFault("/api/deploy/getall", down));
        AnswerDeploy(-1, nullptr, nullptr);
        ClickTile(w, 0);
        server_->ClearFaults();
        EXPECT_EQ(TileAction(w, 0), L"部署") << "the last whole answer stays";
        server_->ClearLog();
        ClickTile(w, 0);  // read first: the tile now says what the server holds
        EXPECT_TRUE(RequestsTo("/api/deploy/add").empty());
        EXPECT_EQ(RequestsTo("/api/deploy/getall").size(), 1u);
        EXPECT_EQ(TileAction(w, 0), L"删除");
    });
    EXPECT_EQ(boxes_.All(), (std::vector<std::wstring>{L"获取设备列表失败！", UnknownChangeText(false)}));
    EXPECT_NE(ServerDevices()[0].ID, 0) << "deployed once, by the first click";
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
    EXPECT_TRUE(boxes_.All().size() == 1u) << "one confirmation";
}

// A typed position GBK cannot hold is refused naming the character, and nothing is sent; the
// position the server holds, left as it was, and the device's name go back byte for byte.
TEST_F(Deploy, PositionsBeyondGbkAreRefusedAndServerTextsGoBackWhole) {
    const std::string devices =
        R"({"data":[{"ID":0,"Name":"新终端😀","Ip":"192.168.20.11","State":0,)"
        R"("Positon":"一层ñ","Uid":"UID-A1","BuildingId":0,"FloorNumber":0}]})";
    struct Case {
        const char* what;
        const wchar_t* typed;
        const wchar_t* refusal;  // nullptr: deployed
        const char* sentPosition;
    } cases[] = {
        {"a typed emoji", L"三层😀", L"位置中的“😀”无法保存，请修改后重试。", nullptr},
        {"a typed letter GBK lacks", L"Señor", L"位置中的“ñ”无法保存，请修改后重试。", nullptr},
        {"a position GBK holds", L"三层东", nullptr, "三层东"},
        {"the server's own position", L"一层ñ", nullptr, "一层ñ"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(server_->Reset());
        OpenPage();
        ReplyWith("/api/deploy/getall", devices);
        boxes_.Clear();
        server_->ClearLog();
        InDeployWindow([&](HWND w) {
            EXPECT_EQ(Tiles(w), 1);
            onDialog_ = [&, previous = onDialog_](HWND d, const std::wstring& cls) {
                if (cls != L"TerminalDeploy") return previous && previous(d, cls);
                onDialog_ = previous;
                EXPECT_EQ(In(d, L"labTerminateName")->GetText(), L"新终端😀");
                EXPECT_TRUE(driver_->Type(L"editPositon", c.typed));
                EXPECT_TRUE(driver_->Click(L"btnOk"));
                if (c.refusal) {
                    EXPECT_TRUE(driver_->Click(L"btnClose"));  // still open
                }
                return true;
            };
            ClickTile(w, 0);
        });
        const auto sent = RequestsTo("/api/deploy/add");
        if (c.refusal) {
            EXPECT_EQ(boxes_.All(), std::vector<std::wstring>{c.refusal});
            EXPECT_TRUE(sent.empty());
            continue;
        }
        EXPECT_TRUE(boxes_.All().empty());
        ASSERT_EQ(sent.size(), 1u);
        Json::Value body;
        std::istringstream(sent[0].body) >> body;
        EXPECT_EQ(body["Name"].asString(), "新终端😀");
        EXPECT_EQ(body["Position"].asString(), c.sentPosition);
    }
}
