/*
 * Brings up a logged-in map window for each test and offers the ways to feed it and read it back.
 * The base fixture builds the context over a simulated world, logs the user in, loads the
 * directory and then creates the window; the maps come later, when a test writes them and shows
 * the map. Requests the window posts are kept and read as records, while the tree and the pane are
 * read as text. The control fixture starts from shown maps and an empty request list, and adds
 * builders for incoming events.
 */
#pragma once

// A small world for the map window's tests: an admin, an operator who may
// see channel 0 of the DVR "D1" only, the DVR with two channels and an
// alarm input, the IP camera "D2" and the alarm host "H1"; maps over them,
// and the map window made from its template in a program folder of the test.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <cstdio>
#include <string>
#include <vector>

#include "core/context/CommonData.h"
#include "core/events/AlarmCommand.h"
#include "core/events/EventRouting.h"
#include "core/events/WorkerReports.h"
#include "core/events/VideoRequestQueue.h"
#include "core/roles/WindowRights.h"
#include "emap/PictureDlg.h"
#include "organisation/model/OrgDirectoryPart.h"
#include "organisation/model/OrganizationDirectory.h"
#include "platform/dorvan/DorvanTest.h"
#include "platform/dorvan/MemoryBlock.h"
#include "platform/marlet/detail/GridWidget.h"
#include "platform/win/CodePage.h"
#include "platform/win/WinApp.h"
#include "platform/quindo/QuindoTest.h"
#include "testsupport/TestContext.h"

// A camera's num counts from 1 while the world's channels count from 0: num="2" of D1 is channel
// 1. That camera lies on the nested map 2, so reaching it means changing maps. The zone of H1 has
// an icon on two separate maps, 6 and 7, for alarms that concern more than one icon.
inline const char* const kTestMaps = R"(<?xml version="1.0" encoding="UTF-8"?>
<Maps imgRoot="m/" url1="http://a/" url2="http://b/">
  <Map id="1" name="Site" title="Site" image="site.png" linkPos="0,0">
    <Camera id="11" type="2" direction="0" deviceid="D1" pos="100,100" num="1" title="Gate" deviceclass="DVR"/>
    <Camera id="21" type="1" direction="0" deviceid="D2" pos="300,100" num="1" title="Lobby" deviceclass="IPC"/>
    <AlarmDev id="5" type="1" num="1" pos="200,300" deviceid="D1" title="Door"/>
    <AlarmDev id="6" type="2" num="1" pos="250,300" deviceid="H1" title="Window" attribute="fence"/>
    <Map id="2" name="Hall" title="Hall" image="hall.png" linkPos="500,500">
      <Camera id="12" type="3" direction="0" deviceid="D1" pos="50,50" num="2" title="Back" deviceclass="DVR"/>
    </Map>
  </Map>
  <Map id="3" name="Yard" title="Yard" image="yard.png" linkPos="0,0">
    <AlarmDev id="7" type="2" num="1" pos="10,10" deviceid="H1" title="Window" attribute="fence"/>
  </Map>
</Maps>
)";

// The video queue without its worker: the jobs the map appends stay to be read.
class CKeptVideoQueue : public CVideoRequestQueue
{
public:
    using CVideoRequestQueue::CVideoRequestQueue;
    // Does nothing, so no thread takes jobs out of the queue behind a test's back.
    void StartThread(VideoQueueReportFn) override {}
};

// The application object as the map asks it for the user's rights: every
// right, unless a test takes them.
class CMapRightsApp : public CWinApp, public IUserRightsApp
{
public:
    // Read at each question, so a test can change it while the window is open.
    bool allRights = true;
    bool HasUserRight(int) const override { return allRights; }
    bool HasAllRights() const override { return allRights; }
};

class MapWindowFixture : public ::testing::Test
{
protected:
    // Builds a new world at each call, so a test may alter its own without touching another's. It
    // is static because it serves as the default argument of Start.
    static std::shared_ptr<CSimWorld> MakeWorld()
    {
        auto world = std::make_shared<CSimWorld>();
        world->SetUser({"admin", "admin", true, false, {}});
        tagSimUser op{"operator", "op", false, false, {}};
        tagSimGrant grant;
        grant.deviceId = "D1";
        // One bit for each channel, the lowest for channel 0. Bit 1 is clear, so the operator
        // lacks D1's channel 1, the camera with id 12.
        grant.channels = 0b01;
        op.grants.push_back(grant);
        world->SetUser(op);
        world->SetDepartment({1, 0, "HQ"});
        tagSimDevice d1;
        d1.id = "D1";
        d1.name = "Gate DVR";
        d1.manufacturer = "dahua";
        d1.departmentId = 1;
        // The numbers 11 and 12, like 21 for D2, are also the camera ids in kTestMaps; change them
        // together.
        d1.channels = {{0, "Gate", 11, "1"}, {1, "Back", 12, "3"}};
        d1.alarmInputs = {{0, "Door"}};
        world->SetDevice(d1);
        tagSimDevice d2;
        d2.id = "D2";
        d2.name = "Lobby IPC";
        d2.type = "IPC";
        d2.manufacturer = "hik";
        d2.departmentId = 1;
        d2.channels = {{0, "Lobby", 21, "2"}};
        world->SetDevice(d2);
        tagSimAlarmHost host;
        host.id = "H1";
        host.name = "Host";
        host.departmentId = 1;
        host.zones = {{0, "Window", 1}};
        world->SetAlarmHost(host);
        world->SetMapsXml(kTestMaps);
        return world;
    }

    // A fixture for another user or world replaces this and calls Start itself, since Start is
    // meant to run once for a test.
    void SetUp() override { Start("admin", "admin"); }

    // The order matters: the login comes before the directory is reloaded, so that it is loaded
    // for this user, and the window is created last, over a filled directory. The function returns
    // nothing because ASSERT_TRUE needs that, and a failure there leaves only this function.
    void Start(const std::string& user, const std::string& password,
               std::shared_ptr<CSimWorld> world = MakeWorld())
    {
        m_world = std::move(world);
        // AddParts is virtual and is called from here, not from a constructor, so the derived
        // fixture's version runs.
        m_context = CTestContextBuilder()
                        .World(m_world)
                        .Directory()
                        .Parts([this](tagContextParts& parts) { AddParts(parts); })
                        .VideoQueue([](CCommonData& context) {
                            // The connection is looked up through the context when the queue asks
                            // for it, not fixed when the queue is made.
                            return std::make_unique<CKeptVideoQueue>(GetOrgDirectory(&context),
                                                                     [&context] { return context.m_dorvan; });
                        })
                        .Build();
        // Suite and test name make the folder the test's own, and clearing it removes what an
        // earlier run left there.
        m_folder = std::filesystem::path(::testing::TempDir()) /
                   (std::string("emap_") + ::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name() + "_" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(m_folder);
        std::filesystem::create_directories(m_folder / "picture");
        m_context->m_programFolder = CString((m_folder.wstring() + L"/").c_str());
        tagLogicMsg login = MakeLogicMsg(DORVAN_LOGIN);
        // User and password share one text with a zero byte between them, as in "admin\0admin", 11
        // bytes. They are copied by length, because a copy that ends at the first zero would lose
        // the password.
        std::string credentials = user;
        credentials.push_back('\0');
        credentials += password;
        std::memcpy(login.text, credentials.data(), credentials.size());
        login.SetText(48, 256, "127.0.0.1");
        m_context->m_dorvan->PostRequest(&login);
        // Posting only queues the login; running the pending work carries it out, so the reload
        // below finds the user logged in.
        DorvanRunPending(StandIn(*m_context));
        GetOrgDirectory(m_context.get())->Reload();
        ASSERT_TRUE(m_map.Create(CPictureDlg::IDD, nullptr));
    }

    // A test's chance to register doubles of the peer windows.
    virtual void AddParts(tagContextParts&) {}

    void WriteMaps(const char* text = kTestMaps)
    {
        // The stream is a temporary, so the file is written and closed when the statement ends. A
        // map window that has already loaded its maps goes on showing the old ones until it loads
        // again.
        std::ofstream(m_folder / "picture" / "map.xml", std::ios::binary) << text;
    }

    void TearDown() override
    {
        // The window goes before the context it works with.
        m_map.DestroyWindow();
        m_context.reset();
    }

    // The tree's item texts, depth first, children indented by two blanks.
    std::string TreeText(HTREEITEM item = nullptr, int depth = 0)
    {
        std::string out;
        CMapTreeCtrl& tree = m_map.GetTree();
        // Without an item the walk starts at the roots. Each level adds two blanks, so a map with
        // one camera gives "Changed\n  Gate\n".
        for (HTREEITEM i = item ? tree.GetChildItem(item) : tree.GetRootItem(); i; i = tree.GetNextSiblingItem(i)) {
            out += std::string(static_cast<size_t>(depth) * 2, ' ') + kavo::ToNarrow(tree.GetItemText(i).GetString()) + "\n";
            out += TreeText(i, depth + 1);
        }
        return out;
    }

    std::vector<tagLogicMsg> Posted() { return DorvanPostedRequests(StandIn(*m_context)); }

    void Route(tagLogicMsg record)
    {
        // A new router without extra parts for each record, so no routing state passes from one
        // call to the next.
        CEventRouting routing(*m_context, tagRouterParts{});
        routing.Route(record);
    }

    // The alarm engine's report of an alarm linked to the map.
    static tagLogicMsg EngineReport(int code, const char* device, int kind, int channel, int sourceKind = 1)
    {
        // Zeroed first, so the fields not set here are 0; the device id is cut to its field and
        // always terminated.
        tagAlarmCommand command{};
        command.type = 100;
        command.param1 = kind;
        std::snprintf(command.deviceId, sizeof(command.deviceId), "%s", device);
        command.channel = channel;
        command.deviceClass = sourceKind;
        return BuildAlarmEngineReport(code, &command, 4);
    }

    // Members are destroyed in reverse order: the application object, declared first, outlives the
    // context and the window.
    CMapRightsApp m_app;
    std::shared_ptr<CSimWorld> m_world;
    CTestContext m_context;
    std::filesystem::path m_folder;
    CPictureDlg m_map;
};

// The window with the maps shown and nothing posted yet; the routes by which
// events reach it and what it shows back.
class MapControlFixture : public MapWindowFixture
{
protected:
    void SetUp() override
    {
        MapWindowFixture::SetUp();
        WriteMaps();
        m_map.ShowMap();
        // A static counter that would otherwise carry over from an earlier test in the same
        // process.
        CPictureDlg::m_nUnhandledMapAlarms = 0;
        // Comes last, so that requests from the login and from loading the maps are not counted as
        // the test's own.
        DorvanClearPostedRequests(StandIn(*m_context));
    }

    HWND Ctrl() { return m_map.GetMapCtrl().GetSafeHwnd(); }

    std::string PaneText()
    {
        return kavo::ToNarrow(CGridWidget::FromHandle(m_map.GetVideoPane().GetSafeHwnd())->State().grid.Pane(0).text,
                              CP_UTF8);
    }

    std::vector<int> PostedCodes()
    {
        // The codes keep the order of posting, so a test can compare the whole sequence.
        std::vector<int> codes;
        for (const tagLogicMsg& r : Posted())
            codes.push_back(r.code);
        return codes;
    }

    // A device's own alarm (event 801): type, 1 start or 2 end, channel or input.
    static tagLogicMsg DeviceAlarm(const char* device, int type, int state, int number)
    {
        tagLogicMsg r = MakeLogicMsg(DORVAN_DEVICE_ALARM);
        r.arg1 = type;
        r.arg2 = state;
        r.SetInt(AlarmField::kChannel, number);
        r.SetDeviceId(device);
        return r;
    }

    // The iDms unit "I1" with two channels, each an alarm-device icon of the maps.
    void AddUnitWithTwoSensors()
    {
        tagSimIDms unit;
        unit.id = "I1";
        unit.name = "Unit";
        unit.departmentId = 1;
        unit.channels = {{0, "Hall sensor", "901"}, {1, "Roof sensor", "902"}};
        m_world->SetIDms(unit);
        // The unit has to reach the directory before the maps are loaded again, because the tree
        // is built against the directory's devices.
        DorvanRunPending(StandIn(*m_context));
        GetOrgDirectory(m_context.get())->Reload();
        const std::string maps = R"(<Maps imgRoot="m/" url1="http://a/" url2="http://b/">
      <Map id="1" name="Site" title="Site" image="site.png" linkPos="0,0">
        <AlarmDev id="8" type="3" num="1" pos="1,1" deviceid="I1" title="Hall sensor"/>
        <AlarmDev id="9" type="3" num="2" pos="2,2" deviceid="I1" title="Roof sensor"/>
      </Map></Maps>)";
        WriteMaps(maps.c_str());
        // Clears the loaded mark so that LoadMaps reads the file just written.
        m_map.m_bMapsLoaded = 0;
        ASSERT_EQ(m_map.LoadMaps(), 0);
        // Confirms the start position, so a later failure is not due to icons that were never
        // built.
        ASSERT_EQ(TreeText(), "Site\n  Hall sensor\n  Roof sensor\n");
    }

    std::string Selected()
    {
        HTREEITEM item = m_map.GetTree().GetSelectedItem();
        // An empty text means that nothing is selected.
        return item ? kavo::ToNarrow(m_map.GetTree().GetItemText(item).GetString()) : std::string();
    }

    // The first tree item with this text, depth first.
    HTREEITEM ItemOf(const std::string& text, HTREEITEM parent = nullptr)
    {
        CMapTreeCtrl& tree = m_map.GetTree();
        // An item is compared before its children are searched, so of several equal texts the
        // upper one is found; null means there is none.
        for (HTREEITEM i = parent ? tree.GetChildItem(parent) : tree.GetRootItem(); i; i = tree.GetNextSiblingItem(i)) {
            if (kavo::ToNarrow(tree.GetItemText(i).GetString()) == text)
                return i;
            if (HTREEITEM found = ItemOf(text, i))
                return found;
        }
        return nullptr;
    }
};
