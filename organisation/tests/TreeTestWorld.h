/*
 * Lets a test describe an organisation in code and read back what the tree makes of it. Build
 * stores a filler in the fake service and reloads the directory, which runs the filler on the root
 * through CTreeWorldBuilder. Fill then points the shared fill settings at the fixture's tree
 * window and runs the filling, and TreeLines and Image read the result. Build has to come before
 * Fill, and the state tables of the fake service have to be set before the code that asks for them
 * runs.
 */
#pragma once

// A small organisation for the device-tree tests: a device service that
// answers states per id from tables the test sets, a builder that fills the
// organisation as the service does, and a context whose video queue keeps its
// jobs for the test to read (no worker thread).

#include "core/context/CommonData.h"
#include "core/events/VideoRequestQueue.h"
#include "core/roles/DeviceTreeTargets.h"
#include "core/roles/WindowRights.h"
#include "organisation/model/OrgDirectoryPart.h"
#include "organisation/model/OrganizationDirectory.h"
#include "testsupport/FakeDorvan.h"
#include "testsupport/TestContext.h"
#include "organisation/tree/DeviceTreeFill.h"
#include "organisation/tree/MyTreeCtrl.h"
#include "platform/dorvan/DorvanSetup.h"
#include "platform/dorvan/World.h"
#include "platform/win/CodePage.h"
#include "platform/win/CommCtrl.h"
#include "platform/win/WinApp.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

// The answers are looked up at the time of the call, so a test can change a table between two
// steps and the next question sees the new value. An id without an entry gets the default: a
// device is online, a server answers result 0 with state 1, and alarms, recording, rebooting and
// login are off.
class CTreeFakeDorvan : public CFakeDorvan
{
public:
    std::map<std::string, int> deviceStates;           // default 1 (online)
    std::map<std::string, std::pair<int, int>> serverStates; // {result, state}; default {0, 1}
    std::map<std::tuple<std::string, int, int>, char> alarmStates; // (id, channel, kind)
    std::set<std::pair<std::string, int>> recording;
    std::set<std::string> rebooting;
    std::set<std::string> loggedIn;
    std::vector<std::pair<std::string, int>> logins;
    int busy = 0;
    // Counts the calls of GetDeviceState alone, so a test can tell how often the device state was
    // asked for; the server and alarm questions leave it as it is.
    int deviceQuestions = 0;

    int GetDeviceState(const char* id, int* state) override
    {
        ++deviceQuestions;
        auto it = deviceStates.find(id);
        *state = it == deviceStates.end() ? 1 : it->second;
        return 0;
    }
    int GetServerState(const char* id, int* state) override
    {
        auto it = serverStates.find(id);
        // The state is written even when the result is not 0, so {-1, 1} gives a failed call that
        // still left a state of 1 behind.
        const auto answer = it == serverStates.end() ? std::make_pair(0, 1) : it->second;
        *state = answer.second;
        return answer.first;
    }
    int GetAlarmState(const char* id, int channel, int kind, char* state, int) override
    {
        auto it = alarmStates.find({id, channel, kind});
        *state = it == alarmStates.end() ? 0 : it->second;
        return 0;
    }
    int GetRecordState(const char* id, int channel, int) override { return recording.count({id, channel}) ? 1 : 0; }
    bool IsDeviceRebooting(const char* id) override { return rebooting.count(id) != 0; }
    bool IsDeviceLoggedIn(const char* id) override { return loggedIn.count(id) != 0; }
    int LoginDevice(const char* id, int login) override
    {
        // The login is only noted: the device does not enter loggedIn, so IsDeviceLoggedIn goes on
        // answering false until the test adds the id itself.
        logins.emplace_back(id, login);
        return 0;
    }
    int IsBusy() override { return busy; }

    void Playing(const std::string& id, int channel, int window, int priority = 1)
    {
        // The same entry goes into the list by channel and the list by window, so both views of
        // what is playing agree. Entries are appended: a second call for the same window adds to
        // it and replaces nothing.
        const tagPlayInfo entry = Entry(id.c_str(), channel, window, 1, priority);
        channels[{id, channel}].push_back(entry);
        windows[window].push_back(entry);
    }
};

// A queue that keeps what is appended: the test reads it instead of a worker.
class CKeptVideoQueue : public CVideoRequestQueue
{
public:
    using CVideoRequestQueue::CVideoRequestQueue;
    // Without a thread nothing takes jobs out of the queue, so they stay in the incoming list that
    // Jobs reads.
    void StartThread(VideoQueueReportFn) override {}
};

// N comes from the array itself, so this works on real char arrays and not on pointers. A text
// that is too long is cut to N - 1 characters and still ends in a zero. Going through "%s" keeps a
// percent sign in a name from being read as a format.
template <size_t N>
void SetText(char (&field)[N], const std::string& text)
{
    std::snprintf(field, N, "%s", text.c_str());
}

// Builds nodes through the root's factory and the add operations.
class CTreeWorldBuilder
{
public:
    // The root serves both as the default parent and, through the cast, as the factory of the
    // nodes, so it has to be the organisation itself: the add methods use m_factory without a
    // check.
    explicit CTreeWorldBuilder(IFLXmlNode* root) : m_root(root), m_factory(dynamic_cast<IFLOrganization*>(root)) {}

    // A null parent means the root. The other add methods call straight into their parent and need
    // a real node.
    IFLXmlNode* Department(IFLXmlNode* parent, int id, const std::string& name)
    {
        IFLXmlNode* node = m_factory->CreateNode(FL_NODE_DEPARTMENT);
        auto* d = dynamic_cast<IFLDepartment*>(node);
        d->departmentId = id;
        SetText(d->departmentName, name);
        (parent ? parent : m_root)->AddDepartment(0, node);
        return node;
    }
    // A device whose channels 0..count-1 have the ids firstChannelId + n and
    // every right granted unless the test changes them.
    IFLDevice* Device(IFLXmlNode* parent, const std::string& id, const std::string& name, int count,
                      int firstChannelId, const std::string& type = "DVR")
    {
        IFLXmlNode* node = m_factory->CreateNode(FL_NODE_DEVICE);
        auto* device = dynamic_cast<IFLDevice*>(node);
        SetText(device->deviceId, id);
        SetText(device->deviceName, name);
        SetText(device->deviceType, type);
        CFLRights& r = device->rights;
        r.listed = r.liveViewRight = r.playbackRight = r.thirdRight = 1;
        // The rights of all 32 channels are granted whatever count is, so a test that wants one
        // refused has to clear it on the returned device.
        for (int n = 0; n < 32; ++n)
            r.channelLiveView[n] = r.channelPlayback[n] = r.alarmInputRight[n] = 1;
        for (int n = 0; n < count; ++n) {
            IFLXmlNode* channelNode = m_factory->CreateNode(FL_NODE_CHANNEL);
            auto* channel = dynamic_cast<IFLChannel*>(channelNode);
            // Numbers start at 0 but names at 1: Device(p, "D1", "Gate", 2, 100) gives number 0,
            // id 100, "Gate 1" and number 1, id 101, "Gate 2". Ranges of two devices overlap
            // unless the caller spaces firstChannelId by at least count.
            channel->channelNumber = n;
            channel->channelId = firstChannelId + n;
            SetText(channel->channelName, name + " " + std::to_string(n + 1));
            device->AddChannel(n, channelNode);
        }
        parent->AddDevice(0, node);
        return device;
    }
    void AlarmInput(IFLDevice* device, int number, const std::string& name)
    {
        IFLXmlNode* node = m_factory->CreateNode(FL_NODE_ALARM);
        auto* input = dynamic_cast<IFLAlarm*>(node);
        // The number is stored in the node and also passed to AddAlarmIn, and the two have to
        // agree.
        input->alarmNumber = number;
        SetText(input->alarmName, name);
        device->AddAlarmIn(number, node);
    }
    IFLServer* Server(IFLXmlNode* parent, const std::string& id, const std::string& name, int count)
    {
        IFLXmlNode* node = m_factory->CreateNode(FL_NODE_SERVER);
        auto* server = dynamic_cast<IFLServer*>(node);
        SetText(server->serverId, id);
        SetText(server->serverName, name);
        server->rights.serverListed = server->rights.liveViewRight = server->rights.listed = 1;
        for (int n = 0; n < 32; ++n)
            server->rights.serverChannelRight[n] = 1;
        for (int n = 0; n < count; ++n) {
            IFLXmlNode* channelNode = m_factory->CreateNode(FL_NODE_CHANNEL);
            auto* channel = dynamic_cast<IFLChannel*>(channelNode);
            // Unlike a device's channels, these get no channelId here, and their names count from
            // 0: "Wall out 0", "Wall out 1".
            channel->channelNumber = n;
            SetText(channel->channelName, name + " out " + std::to_string(n));
            server->AddChannel(n, channelNode);
        }
        parent->AddServer(0, node);
        return server;
    }
    IFLAlarmHost* Host(IFLXmlNode* parent, const std::string& id, const std::string& name, int zones)
    {
        IFLXmlNode* node = m_factory->CreateNode(FL_NODE_ALARM_HOST);
        auto* host = dynamic_cast<IFLAlarmHost*>(node);
        SetText(host->hostId, id);
        SetText(host->hostName, name);
        // Listing is the one right set for a host; its zones get none of their own.
        host->rights.listed = 1;
        for (int n = 0; n < zones; ++n) {
            IFLXmlNode* zoneNode = m_factory->CreateNode(FL_NODE_HOST_CHANNEL);
            auto* zone = dynamic_cast<IFLHostChannel*>(zoneNode);
            zone->channelNumber = n;
            SetText(zone->channelName, name + " zone " + std::to_string(n));
            host->AddChannel(n, zoneNode);
        }
        parent->AddAlarmHost(0, node);
        return host;
    }
    IFLiDms* IDms(IFLXmlNode* parent, const std::string& id, const std::string& name, int count)
    {
        IFLXmlNode* node = m_factory->CreateNode(FL_NODE_IDMS);
        auto* unit = dynamic_cast<IFLiDms*>(node);
        SetText(unit->iDmsId, id);
        SetText(unit->iDmsName, name);
        unit->rights.listed = 1;
        for (int n = 0; n < count; ++n) {
            IFLXmlNode* channelNode = m_factory->CreateNode(FL_NODE_IDMS_CHANNEL);
            auto* channel = dynamic_cast<IFLiDmsChannel*>(channelNode);
            channel->channelNumber = n;
            SetText(channel->channelName, name + " point " + std::to_string(n));
            // Here the channel id is a text made from the unit's id and the number, so unit "I1"
            // has "I1-0", "I1-1" and so on.
            SetText(channel->channelId, id + "-" + std::to_string(n));
            // Rights are granted only to the channels created, and count must stay within this
            // array.
            unit->rights.iDmsRightArray1[n] = 1;
            unit->AddChannel(n, channelNode);
        }
        parent->AddIDms(0, node);
        return unit;
    }

private:
    IFLXmlNode* m_root;
    IFLOrganization* m_factory;
};

// The application object as the tree asks it: tree level and rights.
class CTreeTestApp : public CWinApp, public IDeviceTreeApp, public IUserRightsApp
{
public:
    CString treeLevel = L"0";
    std::set<int> rights;
    // Overrules the set: with it true HasUserRight answers true for a byte that rights does not
    // hold.
    bool allRights = false;

    CString GetTreeLevel() const override { return treeLevel; }
    bool HasUserRight(int rightByte) const override { return allRights || rights.count(rightByte) != 0; }
    bool HasAllRights() const override { return allRights; }
};

// A context on the fake service with a directory and a kept video queue.
class TreeContextFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_context = CTestContextBuilder()
                        .Directory()
                        .VideoQueue([](CCommonData& context) {
                            // The queue gets a function instead of the service pointer, so it
                            // reads m_dorvan from the context when it asks and not while the
                            // context is still being built.
                            return std::make_unique<CKeptVideoQueue>(GetOrgDirectory(&context),
                                                                     [&context] { return context.m_dorvan; });
                        })
                        .Module(&m_module)
                        .Build();
    }

    void TearDown() override { m_context.reset(); }

    COrganizationDirectory& Directory() { return *GetOrgDirectory(m_context.get()); }

    // Reloads the directory with what build puts into the root.
    void Build(std::function<void(CTreeWorldBuilder&)> build)
    {
        // The lambda holds its own copy of build, so the stored filler outlives this call. What
        // build captured by reference must still be alive whenever the directory is reloaded.
        m_module.fill = [build](IFLXmlNode* root) {
            CTreeWorldBuilder builder(root);
            build(builder);
        };
        Directory().Reload();
    }

    std::vector<tagVideoRequest> Jobs()
    {
        // The caller gets a copy, so jobs queued later do not show up in it.
        return GetVideoRequestQueue(m_context.get())->GetIncoming();
    }

    CTreeFakeDorvan m_module;
    CTreeTestApp m_app;
    // Declared after m_module, whose address it was given, so that it is also destroyed before it.
    CTestContext m_context;
};

// A tree window under a plain parent, filled with the given settings.
class TreeFixture : public TreeContextFixture
{
protected:
    void SetUp() override
    {
        // The context comes first, as the windows are set up on top of it; TearDown goes the other
        // way round.
        TreeContextFixture::SetUp();
        // Registers the common control classes, without which the tree view could not be created.
        InitCommonControls();
        ASSERT_TRUE(m_parent.CreateEx(0, AfxRegisterWndClass(0), L"parent", WS_POPUP, CRect(0, 0, 300, 400),
                                      nullptr, 0));
        ASSERT_TRUE(m_tree.Create(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES | TVS_SHOWSELALWAYS,
                                  CRect(0, 0, 200, 380), &m_parent, 1004));
    }

    void TearDown() override
    {
        // The child goes before its parent, because destroying the parent window would destroy the
        // tree window with it.
        m_tree.DestroyWindow();
        m_parent.DestroyWindow();
        TreeContextFixture::TearDown();
    }

    void Fill(int mode = 1, int content = 4, int mask = 5, int family = -1, int alarmOnly = -1)
    {
        m_tree.ClearItemIndex();
        // The settings are shared by the whole program, so the six fields are written together and
        // nothing is left over from an earlier fill.
        TreeFillSettings& s = GetTreeFillSettings();
        s = TreeFillSettings{&m_tree, mode, content, mask, family, alarmOnly};
        FillDeviceTree();
    }

    // The tree as indented lines "text" (two blanks per level), in order.
    std::vector<std::string> TreeLines(HTREEITEM parent = HTREEITEM(), int depth = 0) const
    {
        std::vector<std::string> lines;
        // An empty parent stands for the top level. The recursion puts an item's children right
        // after it, so a device two levels down comes out with four blanks before its text.
        for (HTREEITEM item = parent ? m_tree.GetChildItem(parent) : m_tree.GetRootItem(); item;
             item = m_tree.GetNextSiblingItem(item)) {
            lines.push_back(std::string(depth * 2, ' ') + kavo::ToNarrow(m_tree.GetItemText(item).GetString()));
            for (const std::string& line : TreeLines(item, depth + 1))
                lines.push_back(line);
        }
        return lines;
    }

    int Image(HTREEITEM item) const
    {
        // Stays -2 if the call fills in nothing, which keeps a failed question apart from a real
        // image number.
        int image = -2;
        int selected = -2;
        m_tree.GetItemImage(item, image, selected);
        return image;
    }

    CWnd m_parent;
    CMyTreeCtrl m_tree;
};
