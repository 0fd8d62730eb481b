/*
 * Hosts the playback, download, local file, slice analysis and alarm search pages in one window
 * and decides which of them is visible. Tab clicks and openings both end in ShowPage, which asks
 * PageWindow for the window behind a page number and hides the others. The slice page has no tab:
 * it takes the place of the playback page while m_nSliceOpen is set. Closing lets the pages refuse
 * first, whereas hiding asks nobody and leaves a flag that the next opening reads. Relayout places
 * everything according to m_bFullScreen, so that flag must be set before the window is resized.
 */
#include "playback/VideoImplementation.h"

#include "core/context/CommonData.h"
#include "core/language/InitLanguage.h"
#include "core/roles/LiveStripTargets.h"
#include "core/roles/PeerWindows.h"
#include "platform/win/WinApp.h"
#include "platform/win/Wnd.h"
#include "platform/win/WinUser.h"
#include "platform/win/Dc.h"
#include "platform/win/Monitor.h"
#include "platform/win/SysMetrics.h"
#include "playback/VideoImplementationRules.h"
#include "toolkit/SkinImageCache.h"
#include "toolkit/SkinTables.h"

using namespace videoimp;

namespace {

constexpr int kTabStrip = 34;
// The index is the page number and must keep the order of videoimp::Page; row selects the skin
// table entry of the tab button.
constexpr struct { int row; const wchar_t* text; } kTabRows[kPageCount] = {
    {0, L"PlaybackType"}, {1, L"Download"}, {2, L"LocalFile Search"}, {3, L"SearchAlarm"}};

} // namespace

// The tab range works only while the four tab ids stay consecutive and in page order, because
// OnTab derives the page from the id.
BEGIN_MESSAGE_MAP(CVideoImplementation, CDialog)
    ON_WM_DESTROY()
    ON_WM_SIZE()
    ON_WM_MOVE()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_NCHITTEST()
    ON_WM_CLOSE()
    ON_COMMAND_RANGE(IDC_TAB_PLAYBACK, IDC_TAB_ALARM_SEARCH, &CVideoImplementation::OnTab)
    ON_COMMAND(IDC_CLOSE, &CVideoImplementation::ClosePages)
    ON_COMMAND(IDC_HIDE, &CVideoImplementation::OnHide)
END_MESSAGE_MAP()

CVideoImplementation::CVideoImplementation() : CDialog(IDD, nullptr) {}

CVideoImplementation::~CVideoImplementation()
{
    // Destroying the window here, while the pages and buttons still exist, lets OnDestroy run on a
    // complete object.
    DestroyWindow();
}

bool CVideoImplementation::AllRights() const
{
    auto* app = dynamic_cast<IBottomToolApp*>(AfxGetApp());
    return app && app->HasAllRights();
}

const BYTE* CVideoImplementation::Rights() const
{
    auto* app = dynamic_cast<IBottomToolApp*>(AfxGetApp());
    // Null when the application does not offer the role; PageAllowed accepts a null record.
    return app ? app->GetUserRights() : nullptr;
}

BOOL CVideoImplementation::OnInitDialog()
{
    CDialog::OnInitDialog();
    CInitLanguage::GetInstance()->TranslateWindow(this);
    m_PlaybackDlg.Create(this);
    m_DownloadDlg.Create(this);
    m_LocalFileDlg.Create(this);
    m_SliceDlg.Create(this);
    if (CCommonData* context = CCommonData::PeekInstance())
        m_pSearchAlarmDlg = context->GetPeerWindows().Create(PEER_SEARCH_ALARM, this);
    // The handle is borrowed from the image cache. OnDestroy detaches it again, as the bitmap
    // object would otherwise delete an image the cache still holds.
    if (HBITMAP background = SkinImageCache::Instance().Find(L"videoimp_head_01.bmp"))
        m_Background.Attach(background);
    CClientDC dc(this);
    CreateSkinButtonFromTable(21, this, &dc, &m_CloseButton, L"", 0);
    for (int i = 0; i < kPageCount; ++i)
        CreateSkinButtonFromTable(kTabRows[i].row, this, &dc, &m_Tabs[i], LangText(kTabRows[i].text), 0xFFFFFF);
    CreateSkinButtonFromTable(30, this, &dc, &m_HideButton, L"", 0);
    EnablePageButtons();
    MoveWindow(0, 0, 1024, 768, FALSE);
    // Called explicitly so that pages and buttons are placed even if the move above did not change
    // the size and so sent no WM_SIZE.
    Relayout();
    return TRUE;
}

void CVideoImplementation::OnDestroy()
{
    m_Background.Detach();
    CDialog::OnDestroy();
}

CWnd* CVideoImplementation::PageWindow(int page)
{
    switch (page) {
    case PAGE_PLAYBACK:
        // While a slice analysis is open it stands in for the playback page, so returning from
        // another tab leads back to the analysis.
        return m_PlaybackDlg.m_nSliceOpen ? static_cast<CWnd*>(&m_SliceDlg) : &m_PlaybackDlg;
    case PAGE_DOWNLOAD:
        return &m_DownloadDlg;
    case PAGE_LOCAL:
        return &m_LocalFileDlg;
    case PAGE_ALARM_SEARCH:
        return m_pSearchAlarmDlg.get();
    default:
        return nullptr;
    }
}

void CVideoImplementation::ShowPage(int page)
{
    m_nPage = page;
    for (int i = 0; i < kPageCount; ++i) {
        if (m_Tabs[i].GetSafeHwnd()) {
            m_Tabs[i].m_bChecked = i == page;
            m_Tabs[i].Invalidate();
        }
    }
    // For PAGE_NONE, or an alarm page that was not created, this is null and the loop below hides
    // every page.
    CWnd* shown = PageWindow(page);
    for (CWnd* w : {static_cast<CWnd*>(&m_PlaybackDlg), static_cast<CWnd*>(&m_DownloadDlg),
                    static_cast<CWnd*>(&m_LocalFileDlg), static_cast<CWnd*>(&m_SliceDlg), m_pSearchAlarmDlg.get()}) {
        if (w && w->GetSafeHwnd())
            w->ShowWindow(w == shown ? SW_SHOW : SW_HIDE);
    }
}

void CVideoImplementation::OnTab(UINT id)
{
    // Tab ids map to pages by offset: 1121 - 1119 = 2, PAGE_LOCAL.
    const int page = static_cast<int>(id) - IDC_TAB_PLAYBACK;
    // The Playback tab leads out of the slice analysis: the page asks the
    // operator while it analyses, and stays when he keeps it.
    if (page == PAGE_PLAYBACK && m_nPage == PAGE_PLAYBACK && m_SliceDlg.GetSafeHwnd() &&
        m_SliceDlg.IsWindowVisible()) {
        if (!m_SliceDlg.ClosePage())
            return;
        // Must be cleared before ShowPage, or PageWindow would pick the slice page again.
        m_PlaybackDlg.m_nSliceOpen = 0;
    }
    ShowPage(page);
    // Only the tab hands the playback pane's channel to the download page:
    // showing the window again keeps the operator's own search.
    if (page == PAGE_DOWNLOAD) {
        DownloadPageRequest request;
        m_PlaybackDlg.DescribeCurrentPane(&request);
        m_DownloadDlg.OpenPage(request);
    }
}

void CVideoImplementation::EnablePageButtons()
{
    EnablePageButtons(AllRights(), Rights());
}

void CVideoImplementation::EnablePageButtons(bool allRights, const BYTE* rights)
{
    for (int i = 0; i < kPageCount; ++i) {
        if (m_Tabs[i].GetSafeHwnd())
            m_Tabs[i].EnableWindow(PageAllowed(i, allRights, rights));
    }
}

void CVideoImplementation::ShowDefaultPage()
{
    ShowDefaultPage(AllRights(), Rights());
}

void CVideoImplementation::ShowDefaultPage(bool allRights, const BYTE* rights)
{
    m_bFullScreen = 0;
    m_PlaybackDlg.m_nFullScreen = 0;
    if (!m_PlaybackDlg.m_nPrepared)
        m_PlaybackDlg.PrepareForShow();
    // Opens the download page with a default request apart from its kind, not with the playback
    // pane's channel as OnTab does.
    DownloadPageRequest plain;
    plain.kind = 2;
    m_DownloadDlg.OpenPage(plain);
    m_LocalFileDlg.FillUserCombo();
    if (auto* alarm = dynamic_cast<IAlarmSearchPageRole*>(m_pSearchAlarmDlg.get()))
        alarm->FillUserCombo();
    EnablePageButtons(allRights, rights);
    // PageOnShow needs the page that was showing before, so it reads m_nPage before ShowPage
    // overwrites it.
    ShowPage(PageOnShow(m_nHiddenByButton != 0, m_nPage, allRights, rights));
}

void CVideoImplementation::ClosePages()
{
    // With the slice page in view, the close command only steps back to playback. The container
    // stays open whether or not the page agrees, and a further close is needed to hide it.
    if (m_SliceDlg.GetSafeHwnd() && m_SliceDlg.IsWindowVisible()) {
        if (m_SliceDlg.ClosePage()) {
            m_PlaybackDlg.m_nSliceOpen = 0;
            ShowPage(PAGE_PLAYBACK);
        }
        return;
    }
    // The answers have opposite senses: QueryClose returns true to refuse, ClosePage returns false
    // to refuse. The first refusal ends the chain, so later pages are not asked.
    if (m_DownloadDlg.QueryClose() || m_LocalFileDlg.QueryClose() || !m_SliceDlg.ClosePage())
        return;
    if (auto* alarm = dynamic_cast<IAlarmSearchPageRole*>(m_pSearchAlarmDlg.get())) {
        if (alarm->CheckCloseWhileSearching())
            return;
    }
    HideOwnedPopups();
    ShowWindow(SW_HIDE);
    m_PlaybackDlg.ResetForClose();
    // Makes the next opening start at the first allowed page instead of the one last shown.
    m_nHiddenByButton = 0;
}

// The pages' pop-ups (the alarm search's linked resources, the magnifiers,
// the full-screen bar) are owned by this window, and an owner hidden leaves
// its pop-ups standing: they are hidden with it.
void CVideoImplementation::HideOwnedPopups()
{
    struct tagOwned
    {
        HWND self;
        std::vector<HWND> found;
    } owned{GetSafeHwnd(), {}};
    // EnumWindows returns only after the last callback, so passing the address of a local is
    // valid. Windows are collected first and hidden afterwards, which keeps the enumeration free
    // of changes.
    EnumWindows(
        [](HWND window, LPARAM data) -> BOOL {
            auto* o = reinterpret_cast<tagOwned*>(data);
            // Walks the whole owner chain, so a pop-up owned by another pop-up of this window is
            // found too.
            for (HWND owner = ::GetWindow(window, GW_OWNER); owner; owner = ::GetWindow(owner, GW_OWNER)) {
                if (owner == o->self) {
                    o->found.push_back(window);
                    break;
                }
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&owned));
    for (HWND window : owned.found) {
        if (::IsWindowVisible(window))
            ::ShowWindow(window, SW_HIDE);
    }
}

void CVideoImplementation::OnClose()
{
    ClosePages();
}

void CVideoImplementation::OnHide()
{
    // Unlike ClosePages, no page is asked and the playback page is not reset.
    HideOwnedPopups();
    ShowWindow(SW_HIDE);
    m_nHiddenByButton = 1;
}

void CVideoImplementation::ToggleFullScreen()
{
    const CRect screen(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    if (m_bFullScreen) {
        // The flag changes before SetWindowPos in both branches, because the resize sends WM_SIZE
        // and OnSize lays out by this flag.
        m_bFullScreen = 0;
        // Without a rectangle of its own the window comes back on the program's screen.
        CRect programScreen = screen;
        if (auto* app = dynamic_cast<ILiveStripApp*>(AfxGetApp()); app && CRect(app->GetScreenRect()).Width() > 0)
            programScreen = app->GetScreenRect();
        const CRect place = RestoredRect(m_rcSaved, programScreen);
        SetWindowPos(nullptr, place.left, place.top, place.Width(), place.Height(), SWP_NOZORDER | SWP_SHOWWINDOW);
    } else {
        m_bFullScreen = 1;
        // Taken before the resize; this is the rectangle that leaving full-screen mode returns to.
        GetWindowRect(&m_rcSaved);
        MONITORINFO info{};
        info.cbSize = sizeof(info);
        CRect target = screen;
        // Chooses the monitor under the window's centre. If the centre lies on no monitor the
        // result is null and the primary screen's size is used.
        const HMONITOR monitor = MonitorFromPoint(m_rcSaved.CenterPoint(), MONITOR_DEFAULTTONULL);
        if (monitor && GetMonitorInfo(monitor, &info))
            target = info.rcMonitor;
        SetWindowPos(nullptr, target.left, target.top, target.Width(), target.Height(), SWP_NOZORDER);
    }
    Relayout();
    m_PlaybackDlg.SetFullScreen(m_bFullScreen != 0);
}

void CVideoImplementation::OnSize(UINT nType, int cx, int cy)
{
    CDialog::OnSize(nType, cx, cy);
    Relayout();
}

void CVideoImplementation::Relayout()
{
    // WM_SIZE can arrive during creation, before the pages have windows.
    if (!m_PlaybackDlg.GetSafeHwnd())
        return;
    CRect client;
    GetClientRect(&client);
    const int w = client.Width();
    const int h = client.Height();
    const int top = m_bFullScreen ? 0 : kTabStrip;
    // Only the playback page takes over the tab strip in full-screen mode. In a 1024 x 768 client
    // it is normally 734 high at y 34, and 768 high at y 0 in full screen.
    m_PlaybackDlg.MoveWindow(0, top, w, h - top);
    for (CWnd* page : {static_cast<CWnd*>(&m_DownloadDlg), static_cast<CWnd*>(&m_LocalFileDlg),
                       static_cast<CWnd*>(&m_SliceDlg), m_pSearchAlarmDlg.get()}) {
        if (page && page->GetSafeHwnd())
            page->MoveWindow(0, kTabStrip, w, h - kTabStrip);
    }
    const int show = m_bFullScreen ? SW_HIDE : SW_SHOW;
    for (CxSkinButton* b : {&m_Tabs[0], &m_Tabs[1], &m_Tabs[2], &m_Tabs[3], &m_CloseButton, &m_HideButton}) {
        if (b->GetSafeHwnd())
            b->ShowWindow(show);
    }
}

void CVideoImplementation::OnMove(int x, int y)
{
    CDialog::OnMove(x, y);
    // Windows sends a child no WM_MOVE when only its parent moves, since its position in the
    // parent is unchanged. These two pages are therefore told by hand.
    if (m_PlaybackDlg.GetSafeHwnd())
        m_PlaybackDlg.SendMessage(WM_MOVE, 0, MAKELPARAM(x, y));
    if (m_DownloadDlg.GetSafeHwnd())
        m_DownloadDlg.SendMessage(WM_MOVE, 0, MAKELPARAM(x, y));
}

BOOL CVideoImplementation::OnEraseBkgnd(CDC*)
{
    // Reports the background as erased; OnPaint fills the client area itself, which avoids
    // flicker.
    return TRUE;
}

void CVideoImplementation::OnPaint()
{
    // Constructed before the early return, because it validates the update region; without it
    // WM_PAINT would keep coming.
    CPaintDC dc(this);
    if (m_bFullScreen)
        return;
    CRect client;
    GetClientRect(&client);
    if (m_Background.GetSafeHandle())
        BlitBitmap(static_cast<HBITMAP>(m_Background), client, &dc);
    else
        dc.FillSolidRect(&client, 0x202020);
}

LRESULT CVideoImplementation::OnNcHitTest(CPoint point)
{
    const LRESULT hit = CDialog::OnNcHitTest(point);
    // Reporting bare client area as caption lets the user drag the window by it.
    return hit == HTCLIENT ? HTCAPTION : hit;
}
