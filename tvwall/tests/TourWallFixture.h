/*
 * Sets up the tour configuration dialog with doubles for everything around it, so that a test can
 * work its screens and read back what was sent. SetUp goes from the outside in: the organisation,
 * the picture and walls, the live view in its context slot, the listed VMS and finally the dialog.
 * The live view double finds the dialog's wall cell through the shared context and hands it the
 * walls. Tests then let go of screen buttons, and read the requests through Operations and the
 * message boxes through NewBoxes.
 */
#pragma once

// The tour configuration window over a wall of three screens: two outputs of
// VMS 9001 (which the VMS list has at 10.0.0.1:9100) and one of server 9002,
// on which the user holds no output right. The organisation also lists a
// server whose id is not a number ("VMS-A"), the IPC "Gate" (2001), a
// recorder (3001) with the channels "Door" 300101 and "Yard" 300102, and a
// recorder "Store" (4001) whose channels it does not name; the user may view
// each device live. Requests go to a recording device service; the live view
// is a double that hands the walls to the cell.

#include "tvwall/ConfigTvWallDlg.h"
#include "tvwall/TvWallHosts.h"

#include "core/context/CommonData.h"
#include "core/roles/SchemeEditorTargets.h"
#include "organisation/model/OrgDirectoryPart.h"
#include "organisation/model/OrganizationDirectory.h"
#include "platform/dorvan/LogicCodes.h"
#include "platform/dorvan/MemoryBlock.h"
#include "platform/win/CodePage.h"
#include "platform/win/DateTimeCtrl.h"
#include "platform/win/UiHook.h"
#include "platform/win/WinApp.h"
#include "schemes/MonitorScheme.h"
#include "testsupport/FakeDorvan.h"
#include "testsupport/TestContext.h"
#include "testsupport/TestFolder.h"
#include "tvwall/TNLVMSOperate.h"
#include "tvwall/VmsChannelButton.h"
#include "tvwall/VmsSchemeStore.h"

#include "tvwall/tests/TvWallTestHelpers.h"
#include "tvwall/tests/WallPictureFile.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace {

// The only key in the walls map; the cell and its buttons are addressed by it.
constexpr int kWallKey = 3;
// Used both for the file written to the test folder and for the wall's record, which have to agree
// for the picture to be found.
constexpr char kPicture[] = "tourwall.bmp";

// The application as the tour window sees it. Both scheme getters return the same object, and
// saving stores nothing: a wall scheme save answers saveResult, which a test can set, and a plan
// save answers 0. The list path is empty here because the dialog gets its own through the
// constructor.
class CTourTestApp : public CWinApp, public ITvWallApp, public ISchemeEditorApp
{
public:
    CMonitorScheme& GetVmsScheme() override { return scheme; }
    int SaveVmsScheme(CMonitorScheme&) override { return saveResult; }
    bool IsVmsLoaded() const override { return true; }
    void LoadVmsSchemes() override {}
    CString GetVmsFolder() const override { return vmsFolder; }
    CVmsSchemeStore& GetVmsStore() override { return store; }
    CString GetVmsListPath() const override { return CString(); }
    CMonitorScheme& GetPlanScheme() override { return scheme; }
    int SavePlanScheme() override { return 0; }
    bool IsClosingAllDialogs() const override { return closingAll; }

    CMonitorScheme scheme;
    CString vmsFolder;
    CVmsSchemeStore store;
    int saveResult = 0;
    bool closingAll = false;
};

// The live view as the tour configuration reaches it through slot 2.
class CLiveViewDouble : public CWnd, public ITvWallSendSource
{
public:
    // If the slot holds no wall cell, the cast gives null and only the kind is noted, so the walls
    // arrive only once the cell is registered.
    void GetVmsList(int kind) override
    {
        viewer = kind;
        if (auto* cell = dynamic_cast<CConfigTvWnd*>(CCommonData::GetInstance()->GetWindow(SLOT_CONFIG_TV)))
            cell->SetTvWalls(walls, "http://a", "http://b");
    }
    void SetTvWallListViewer(int kind) override { viewer = kind; }
    int FillSendTask(CMonitorScheme&, int, int*, int) override { return 0; }
    void SetTvWallTargets(const std::vector<TvWallScreen>&, int, int) override {}
    CWnd* GetCentreWindow() override { return nullptr; }
    // Answers for any address and port alike; a test clears inLiveWall to make the server unknown
    // to the live wall.
    int FindVmsServer(const char*, int) const override { return inLiveWall ? 1 : 0; }

    TvWallMap walls;
    int viewer = 0;
    bool inLiveWall = true;
};

// One wall operation taken apart for comparing. The ids and titles run in step, so the same index
// in both means the same channel. A sendType of -1 means it has not been filled in.
struct tagOperate
{
    int receiver = 0;
    int sendType = -1;
    int windowNum = 0;
    std::vector<int> flagged;
    std::vector<int> ids;   // of window 1, in order
    std::vector<std::string> titles;   // of window 1, in order
};

class CTourWallTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_context = CTestContextBuilder().Directory().Module(&m_module).Build();
        // The fill has to be set before the Reload below, which builds the directory from it.
        m_module.fill = [](IFLXmlNode* root) {
            auto* factory = dynamic_cast<IFLOrganization*>(root);
            IFLXmlNode* department = AddDepartmentOne(root);
            SetField(dynamic_cast<IFLDepartment*>(department)->departmentName, "Site");
            int index = 0;
            for (const char* id : {"9001", "9002", "VMS-A"}) {
                // The flag is false for 9002 only, which is what leaves the user without the
                // output right there.
                IFLXmlNode* node = NewVmsServer(factory, id, std::string(id) != "9002");
                // All three servers carry the address of the VMS listed further down, so the
                // address alone does not tell them apart.
                SetField(dynamic_cast<IFLServer*>(node)->auxText1, "10.0.0.1");
                SetField(dynamic_cast<IFLServer*>(node)->auxText2, "9100");
                department->AddServer(index++, node);
            }
            department->AddDevice(0, NewViewableDevice(factory, "2001", "IPC", "Gate"));
            // A recorder with two channels ("Door" 300101, "Yard" 300102).
            IFLXmlNode* recorderNode = NewViewableDevice(factory, "3001", "DVR", "Recorder");
            auto* recorder = dynamic_cast<IFLDevice*>(recorderNode);
            const char* names[] = {"Door", "Yard"};
            for (int n = 0; n < 2; ++n) {
                IFLXmlNode* channelNode = factory->CreateNode(FL_NODE_CHANNEL);
                auto* channel = dynamic_cast<IFLChannel*>(channelNode);
                // Channel numbers count from 0 while the ids end in 01 and 02: n = 0 gives number
                // 0 with id 300101, n = 1 gives number 1 with id 300102.
                channel->channelNumber = n;
                channel->channelId = 300101 + n;
                SetField(channel->channelName, names[n]);
                recorder->AddChannel(n, channelNode);
            }
            department->AddDevice(1, recorderNode);
            department->AddDevice(2, NewViewableDevice(factory, "4001", "DVR", "Store"));
        };
        GetOrgDirectory(m_context.get())->Reload();

        m_app.vmsFolder = m_folder.Folder();
        WritePicture(m_folder.Path() / kPicture);
        TvWallRecord& wall = m_live.walls[kWallKey];
        SetField(wall.pic, kPicture);
        const char* sids[] = {"9001", "9001", "9002"};
        for (int key = 1; key <= 3; ++key) {
            // Screen numbers start again at 0 for each server: keys 1, 2 and 3 become 9001 screen
            // 0, 9001 screen 1 and 9002 screen 0.
            SetScreen(wall.screens[key], sids[key - 1], key == 3 ? 0 : key - 1, 12 * (key - 1));
            wall.screens[key].name.Format(L"S%d", key);
        }
        // The live view must be a window in its slot before the dialog is created, since the
        // dialog gets its walls from there.
        m_live.CreateEx(0, AfxRegisterWndClass(0), L"Live", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0);
        m_context->SetWindow(SLOT_MANAGE, &m_live);

        ASSERT_TRUE(m_app.store.LoadVmsSchemes(ListPath()));
        // This editor is only needed for the one call. The VMS it adds stays in the store, which
        // the dialog shares.
        CTourPlanEditor editor(m_app.store, ProgramFolder(), ListPath(), AdminTourAccess());
        ASSERT_EQ(editor.AddVms("10.0.0.1", 9100), VmsAddStatus::Added);
        // The sender passed to the dialog answers 5 for each send and contacts no server.
        m_dialog = std::make_unique<CConfigTvWallDlg>(m_app.store, ProgramFolder(), ListPath(),
                                                      [](const char*, int) { return 5; });
        ASSERT_TRUE(m_dialog->Create(CConfigTvWallDlg::IDD, nullptr));
        m_dialog->MoveWindow(0, 0, 1024, 768);
        m_dialog->RefreshVmsList();
        ASSERT_EQ(Cell().GetCurrentWall(), kWallKey);
    }

    // The dialog goes first, while the store and the live view it uses still exist. The slot is
    // emptied before the live view is destroyed, and the memory blocks of the recorded requests
    // are freed before the context goes.
    void TearDown() override
    {
        m_dialog.reset();
        m_context->SetWindow(SLOT_MANAGE, nullptr);
        FreeOperateBlocks(m_module);
        m_context.reset();
    }

    // Ends in a slash, unlike the plain folder path, so a file name can be appended directly.
    CString ProgramFolder() const { return CString((m_folder.Path().string() + "/").c_str()); }
    CString ListPath() const { return CString((m_folder.Path() / "server_admin.kVms").string().c_str()); }
    CConfigTvWnd& Cell() { return m_dialog->WallPicture(); }
    // Both lookups use at, so a wrong key throws instead of quietly adding an empty wall or
    // screen. The button is there once the cell has the walls.
    CVmsChannelButton* Button(int key) { return Cell().GetTvWalls().at(kWallKey).screens.at(key).button; }
    // In screen coordinates, as GetWindowRect gives them.
    CPoint Centre(int key)
    {
        CRect place;
        Button(key)->GetWindowRect(&place);
        return place.CenterPoint();
    }
    // Calls the cell's handler directly, as if the mouse button had been let go over that screen.
    void Release(int key) { Cell().OnScreenButtonUp(kWallKey, key); }

    // Picks the wall operations out of all recorded requests, in the order they were sent. It has
    // to run before TearDown, which frees the blocks it reads.
    std::vector<tagOperate> Operations()
    {
        std::vector<tagOperate> sent;
        for (const tagLogicMsg& request : m_module.Requests()) {
            if (request.code != DORVAN_TV_WALL_OPERATE)
                continue;
            CTNLVMSOperate message;
            // The text field holds no text but the handle of a memory block, and the message is
            // parsed from that block's characters.
            EXPECT_TRUE(message.Parse(static_cast<const char*>(
                DorvanBlockFromHandle(static_cast<uint32_t>(request.GetInt(TunnelField::kText))))));
            tagOperate one;
            one.receiver = request.GetInt(TunnelField::kReceiver);
            one.sendType = message.SendType;
            one.windowNum = message.WindowNum;
            // Screens are flagged by number, 0 to 7, and the set ones are collected in rising
            // order.
            for (int i = 0; i < 8; ++i)
                if (message.IsScreenFlagged(i))
                    one.flagged.push_back(i);
            // A message without windows leaves first null, and the ids and titles stay empty.
            XMLProtocalWindow* first = message.WindowNum > 0 ? message.m_Windows[0] : nullptr;
            // The window keeps the position of the walk itself: GetFirstChannel starts it again
            // and GetNextChannel moves on until it returns null.
            for (XMLProtocalChannel* c = first ? first->GetFirstChannel() : nullptr; c; c = first->GetNextChannel()) {
                one.ids.push_back(c->id);
                one.titles.push_back(c->chlTitle);
            }
            sent.push_back(one);
        }
        return sent;
    }

    // The date-time picker keeps its date and takes that time of day.
    void SetPickerTime(int id, WORD hour, WORD minute, WORD second)
    {
        auto* picker = static_cast<CDateTimeCtrl*>(m_dialog->GetDlgItem(id));
        SYSTEMTIME time{};
        // The present value is read first, so that only hour, minute and second change.
        picker->GetTime(&time);
        time.wHour = hour;
        time.wMinute = minute;
        time.wSecond = second;
        picker->SetTime(&time);
    }

    // The screen's answer: WindowNum windows, window 1 holding the ids, each
    // but the Gate's (200101) a channel 0 of the store recorder, which the
    // directory does not name.
    static std::unique_ptr<CTNLVMSOperate> Answer(int windowNum, const std::vector<int>& flags,
                                                  const std::vector<int>& ids)
    {
        auto message = std::make_unique<CTNLVMSOperate>();
        message->SendType = VMS_SEND_QUERY;
        for (int flag : flags)
            message->SetScreenFlag(flag, true);
        // The windows must exist before channels can be added, so any ids need a windowNum of at
        // least 1.
        message->SetWindowNum(windowNum);
        for (int id : ids) {
            XMLProtocalChannel* channel = message->m_Windows[0]->AddChannel(id, 0, 30, 0, 0);
            // For the ids 200101 and 400101 the devices are "2001" and "4001", both with channel
            // number 0.
            channel->SetDeviceId(id == 200101 ? "2001" : "4001");
            channel->no = 0;
        }
        return message;
    }

    std::vector<CString> Boxes() const { return BoxTexts(m_answers); }
    // The boxes since the last Mark().
    void Mark() { m_mark = Boxes().size(); }
    std::vector<CString> NewBoxes() const
    {
        // Boxes are only ever appended, so the mark never lies past the end: with 2 boxes at Mark
        // and 3 now, just the third is returned.
        const std::vector<CString> all = Boxes();
        return std::vector<CString>(all.begin() + static_cast<std::ptrdiff_t>(m_mark), all.end());
    }
    CString GroupTitle() const
    {
        CString text;
        m_dialog->GetDlgItemText(IDC_TVC_CHANNEL_GROUP, text);
        return text;
    }

    CTestFolder m_folder{"kavo_tourwall"};
    CTourTestApp m_app;
    CFakeDorvan m_module;
    CTestContext m_context;
    CLiveViewDouble m_live;
    std::unique_ptr<CConfigTvWallDlg> m_dialog;
    kavo::CRecordingResponder m_answers;
    // Declared after m_answers, which it refers to: it is built later and destroyed first. Both
    // exist before SetUp runs, so boxes shown while the dialog is created are recorded too.
    kavo::CScopedUiResponder m_scope{m_answers};
    size_t m_mark = 0;
};

// Searches from the given item through its later siblings, going down into each one's children
// before moving on. The first item whose text matches exactly is returned, so with equal names the
// upper one wins. No match, or an empty start item, gives a null handle.
HTREEITEM FindTreeItem(CTreeCtrl& tree, HTREEITEM from, const CString& text)
{
    for (HTREEITEM item = from; item; item = tree.GetNextSiblingItem(item)) {
        if (tree.GetItemText(item) == text)
            return item;
        if (HTREEITEM found = FindTreeItem(tree, tree.GetChildItem(item), text))
            return found;
    }
    return HTREEITEM();
}

} // namespace
