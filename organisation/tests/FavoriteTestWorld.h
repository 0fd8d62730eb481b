/*
 * Prepares a panel test and gives it the means to read the outcome. SetUp makes an empty folder,
 * points the context at it, registers the live view and only then creates the panels; a derived
 * fixture next calls Build with its world and then LoadBoth. Lines and FindItem read a tree, and
 * OpenedJobs turns the queued video requests into short pairs. The live view's handles start at
 * 1000, and OpenedJobs takes the same 1000 off again, so the two must change together.
 */
#pragma once

// The favourites and history tests: the device-tree test context (fake
// device service, directory, kept video queue) with a program folder of its
// own, a live view that answers the window questions from tables, and both
// panels created from their templates and registered in the window table.

#include "core/roles/FavoriteTargets.h"
#include "organisation/favourites/SelFavFolderDlg.h"
#include "organisation/favourites/UserFavoriteDlg.h"
#include "organisation/favourites/UserHistoryDlg.h"
#include "organisation/tests/TreeTestWorld.h"
#include "platform/win/Clock.h"
#include "platform/win/UiHook.h"

#include <filesystem>
#include <map>
#include <set>

// Panes 0..99 with handles 1000 + index unless a test takes them away.
class CFavoriteLiveView : public CWnd, public IManageDlgTreeTarget, public IManageDlgFavoriteTarget
{
public:
    int selected = 0;
    int layout = 4;
    int firstVisible = 0;
    int single = 0;
    int current = 0;
    // Indexes, not handles: those in missingPanes get handle 0, and those in taskPanes report mode
    // 2.
    std::set<int> missingPanes;
    std::set<int> taskPanes;
    std::vector<int> selections;
    int reopens = 0;

    int GetSelectedWnd() const override { return selected; }
    int GetLayoutWndCount() const override { return layout; }
    bool IsFullScreen() const override { return false; }
    int GetFirstVisibleWnd() override { return firstVisible; }
    void SelectWnd(int index) override
    {
        selected = index;
        selections.push_back(index);
    }
    int GetWndAtPoint(POINT) override { return 0; }
    int FindChannelWnd(const char*, int) override { return 0; }
    int GetWndHandle(int index) override
    {
        return index < 0 || index >= 100 || missingPanes.count(index) ? 0 : 1000 + index;
    }
    // Takes the handle back to its index, so 1003 is in mode 2 when taskPanes holds 3.
    int GetWndMode(int pane) override { return taskPanes.count(pane - 1000) ? 2 : 0; }
    int GetVoiceTalkState(const char*, int) override { return 0; }
    void ToggleVoiceTalk(const char*, int, int) override {}
    void HidePopupWnd() override {}
    // Ignores the point: a test decides where a drop lands by setting `selected`, with -1 for no
    // window there.
    int SelectWndAtPoint(int, int) override { return selected; }
    int GetCurWnd() override { return current; }
    int IsSingleWnd() const override { return single; }
    void ReopenLastVideos() override { ++reopens; }
};

class FavoriteFixture : public TreeContextFixture
{
protected:
    void SetUp() override
    {
        TreeContextFixture::SetUp();
        InitCommonControls();
        // The process id keeps test processes that run side by side out of each other's files.
        // Tests in one process share the name, so whatever an earlier one left is removed first.
        m_folder = std::filesystem::temp_directory_path() / ("kavo_fav_" + std::to_string(::getpid()));
        std::filesystem::remove_all(m_folder);
        std::filesystem::create_directories(m_folder);
        m_context->m_programFolder = CString((m_folder.wstring() + L"/").c_str());
        m_context->SetWindow(SLOT_MANAGE, &m_view);
        ASSERT_TRUE(m_parent.CreateEx(0, AfxRegisterWndClass(0), L"panel", WS_POPUP, CRect(0, 0, 400, 600), nullptr,
                                      0));
        ASSERT_TRUE(m_favorites.Create(CUserFavoriteDlg::IDD, &m_parent));
        ASSERT_TRUE(m_history.Create(CUserHistoryDlg::IDD, &m_parent));
    }

    // The panels go before their parent, which would otherwise destroy its child windows itself.
    // The slots are then cleared because the context must not keep pointers to members of this
    // fixture. The folder is removed last, so that files written during the earlier steps go with
    // it.
    void TearDown() override
    {
        m_favorites.DestroyWindow();
        m_history.DestroyWindow();
        m_parent.DestroyWindow();
        for (int slot : {SLOT_MANAGE, SLOT_USER_FAVORITE, SLOT_USER_HISTORY})
            m_context->SetWindow(static_cast<WindowSlot>(slot), nullptr);
        TreeContextFixture::TearDown();
        std::filesystem::remove_all(m_folder);
    }

    void LoadBoth()
    {
        m_favorites.LoadFavorites(L"10.0.0.1", L"admin");
        m_history.LoadHistory(L"10.0.0.1", L"admin");
    }

    // Writes what a test put into the favourites document and loads it again.
    void ReloadFavorites()
    {
        // The test filled the document directly, so the keeper is told of the change before Flush;
        // the load then has to use the same address and user as LoadBoth to read the same
        // favourites back.
        m_favorites.GetKeeper().Changed();
        m_favorites.GetKeeper().Flush();
        m_favorites.LoadFavorites(L"10.0.0.1", L"admin");
    }

    // The tree as indented lines "text [image]".
    static std::vector<std::string> Lines(CTreeCtrl& tree, HTREEITEM parent = HTREEITEM(), int depth = 0)
    {
        std::vector<std::string> lines;
        // Without a parent the walk starts at the root item. Each item is followed at once by its
        // children, one level deeper, so the lines stand in the order seen on screen with all
        // folders open.
        for (HTREEITEM item = parent ? tree.GetChildItem(parent) : tree.GetRootItem(); item;
             item = tree.GetNextSiblingItem(item)) {
            int image = -1;
            int selectedImage = -1;
            tree.GetItemImage(item, image, selectedImage);
            // An item at depth 2 gets four spaces, as in "    Lobby [4]". The image for the
            // selected state is not part of the line.
            lines.push_back(std::string(depth * 2, ' ') + kavo::ToNarrow(tree.GetItemText(item).GetString()) + " [" +
                            std::to_string(image) + "]");
            for (const std::string& line : Lines(tree, item, depth + 1))
                lines.push_back(line);
        }
        return lines;
    }

    // Searches depth first for the exact text and returns the first match, so an entry inside a
    // folder is found before a later sibling of that folder with the same text. An empty handle
    // means no match.
    static HTREEITEM FindItem(CTreeCtrl& tree, const wchar_t* text, HTREEITEM parent = HTREEITEM())
    {
        for (HTREEITEM item = parent ? tree.GetChildItem(parent) : tree.GetRootItem(); item;
             item = tree.GetNextSiblingItem(item)) {
            if (tree.GetItemText(item) == text)
                return item;
            if (HTREEITEM below = FindItem(tree, text, item))
                return below;
        }
        return HTREEITEM();
    }

    // Gives "device/channel" and the window index for each job: channel 1 of D1 with window key
    // 1002 becomes {"D1/1", 2}.
    std::vector<std::pair<std::string, int>> OpenedJobs()
    {
        std::vector<std::pair<std::string, int>> jobs;
        for (const tagVideoRequest& job : Jobs())
            jobs.emplace_back(std::string(job.deviceId) + "/" + std::to_string(job.channel), job.windowKey - 1000);
        return jobs;
    }

    kavo::CFrozenClock m_clock;
    kavo::CRecordingResponder m_boxes;
    // Built from m_boxes, so it has to be declared after it; members are destroyed in reverse
    // order, which ends the hook first.
    kavo::CScopedUiResponder m_hook{m_boxes};
    std::filesystem::path m_folder;
    CFavoriteLiveView m_view;
    CWnd m_parent;
    CUserFavoriteDlg m_favorites;
    CUserHistoryDlg m_history;
};

// HQ with a sub-department Yard (a two-channel recorder), a four-channel
// recorder Gate and an IPC camera Lobby; Dark is an offline recorder.
inline void FavoriteWorld(CTreeWorldBuilder& b)
{
    IFLXmlNode* hq = b.Department(nullptr, 1, "HQ");
    IFLXmlNode* yard = b.Department(hq, 2, "Yard");
    b.Device(yard, "D2", "Yard DVR", 2, 31);
    b.Device(hq, "D1", "Gate", 4, 11);
    b.Device(hq, "C1", "Lobby", 1, 21, "IPC");
    b.Device(hq, "D9", "Dark", 2, 41);
}
