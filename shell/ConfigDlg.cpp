/*
 * Shows the configuration panel, a column of twelve skinned buttons that is either docked or a
 * pop-up form with a title, a close button and a frame. OnInitDialog creates the controls once,
 * and m_nFullScreen then selects the form: Relayout places the controls and cuts the window's
 * outline, and OnPaint draws the matching pictures, so a change of the flag needs a Relayout.
 * Clicks are passed to the bottom tool bar, open a page of the configuration module, or run an
 * import or export here. A successful import ends by restarting with a change of user.
 */
#include "shell/ConfigDlg.h"

#include "shell/ConfigRules.h"
#include "shell/ConfigTransfer.h"
#include "shell/KavoVideoMonitorApp.h"
#include "shell/QuitActions.h"
#include "shell/ShellSession.h"

#include "core/context/CommonData.h"
#include "core/language/InitLanguage.h"
#include "core/roles/LiveStripTargets.h"
#include "liveview/BottomToolDlg.h"
#include "liveview/ManageDlg.h"
#include "platform/pelmar/Pelmar.h"
#include "platform/win/CodePage.h"
#include "platform/win/CommonDialogs.h"
#include "platform/win/Dc.h"
#include "platform/win/MessageBox.h"
#include "platform/win/Profile.h"
#include "platform/win/Rgn.h"
#include "toolkit/BitmapCut.h"
#include "toolkit/EdgeRegion.h"
#include "toolkit/SkinImageCache.h"

#include <cstdio>

// The pages can be reached by the panel's buttons and by separate command ids. Each set is caught
// as a range, so an id placed between its ends would also be taken for a page.
BEGIN_MESSAGE_MAP(CConfigDlg, CDialog)
    ON_BN_CLICKED(IDC_CONFIG_LOG, &CConfigDlg::OnLog)
    ON_BN_CLICKED(IDC_CONFIG_LOCAL_SETTING, &CConfigDlg::OnLocalSetting)
    ON_BN_CLICKED(IDC_CONFIG_IMPORT, &CConfigDlg::OnImportConfig)
    ON_BN_CLICKED(IDC_CONFIG_EXPORT, &CConfigDlg::OnExportConfig)
    ON_BN_CLICKED(IDC_CONFIG_MODIFY_PASSWORD, &CConfigDlg::OnModifyPassword)
    ON_BN_CLICKED(IDC_CONFIG_LICENSED_TO, &CConfigDlg::OnLicensedToUser)
    ON_BN_CLICKED(IDC_CONFIG_CLOSE, &CConfigDlg::OnClosePanel)
    ON_COMMAND(IDC_CONFIG_SOFT_UPDATE, &CConfigDlg::OnSoftUpdate)
    ON_COMMAND(IDC_CONFIG_ABOUT, &CConfigDlg::OnAbout)
    ON_COMMAND_RANGE(IDC_CONFIG_PAGE_DEVICE, IDC_CONFIG_PAGE_ALARM_RECPLAN, &CConfigDlg::OnPageButton)
    ON_COMMAND_RANGE(ID_CONFIG_PAGE_DEVICE, ID_CONFIG_PAGE_ALARM_RECPLAN, &CConfigDlg::OnPageCommand)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_MOVE()
    ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
// Shown where the background picture is missing.
constexpr COLORREF kPanelColour = RGB(38, 42, 50);
constexpr COLORREF kPlainCaption = RGB(20, 20, 20);
const CRect kCloseRect(162, 4, 175, 17);
// The configuration module's pages.
constexpr SIZE kConfigPageSize{800, 600};

// One button of the panel. The position in kRows is its place on the screen and its index in
// m_Rows, while face picks its picture, so rows can be reordered without touching the bitmaps.
struct tagRow
{
    int id;
    LPCTSTR caption;
    // Row of the face in the button pictures: (12, 7 + 36 k, 152, 35 + 36 k).
    int face;
};

// The six page rows share face 1. The table must stay at kRowCount entries, since a missing one
// would be zero-filled and have no caption.
const tagRow kRows[CConfigDlg::kRowCount] = {
    {IDC_CONFIG_LOG, L"Log", 4},
    {IDC_CONFIG_LOCAL_SETTING, L"LocalSetting", 0},
    {IDC_CONFIG_IMPORT, L"CImport", 2},
    {IDC_CONFIG_EXPORT, L"CExport", 3},
    {IDC_CONFIG_MODIFY_PASSWORD, L"Modify Password", 5},
    {IDC_CONFIG_LICENSED_TO, L"LicensedToUser", 6},
    {IDC_CONFIG_PAGE_DEVICE, L"Device Config", 1},
    {IDC_CONFIG_PAGE_USER, L"User Config", 1},
    {IDC_CONFIG_PAGE_EMAP, L"EMap Config", 1},
    {IDC_CONFIG_PAGE_SYSTEM, L"System Config", 1},
    {IDC_CONFIG_PAGE_RECPLAN, L"RecPlan Config", 1},
    {IDC_CONFIG_PAGE_ALARM_RECPLAN, L"AlarmRecPlan Config", 1},
};

// The order normal, down, over, disable is the order in which SetFaces hands the pictures to
// SetSkin.
const LPCTSTR kFaces[4] = {L"Config_normal.bmp", L"Config_down.bmp", L"Config_over.bmp", L"Config_disable.bmp"};
const LPCTSTR kCloseFaces[4] = {L"MonitorConfigHead_normal.bmp", L"MonitorConfigHead_down.bmp",
                                L"MonitorConfigHead_over.bmp", L"MonitorConfigHead_disable.bmp"};

// The path is built from UTF-8 bytes, and Reported turns names and errors back with the same code
// page.
std::filesystem::path PathOf(const CString& folder)
{
    return kavo::ToNarrow(folder.GetString(), CP_UTF8);
}

// True when the transfer was done; a failure's cause goes to the log.
// True when done; otherwise the reason is logged and, with why, handed back
// for the failure box.
bool Reported(const tagConfigTransferReport& report, CString* why = nullptr)
{
    if (report.result == ConfigTransferResult::Done)
        return true;
    // The error names the file itself when it knows which one failed.
    const std::string item = report.failedItem.string();
    // Avoids naming the file twice. With item "a.ini", the error "a.ini: denied" stays as it is,
    // "denied" becomes "a.ini: denied", and an empty error leaves just "a.ini". An empty item
    // counts as a match, so the error stands alone.
    const std::string text = report.error.rfind(item, 0) == 0 ? report.error
                             : report.error.empty()            ? item
                                                               : item + ": " + report.error;
    const std::wstring reason = kavo::ToWide(text, CP_UTF8);
    std::fprintf(stderr, "configuration transfer failed: %s\n", text.c_str());
    if (why)
        *why = reason.c_str();
    return false;
}

int PageOfButton(int id)
{
    // Subtracting works only while the ids of the first five pages follow one another from
    // IDC_CONFIG_PAGE_DEVICE. The alarm plan page is named apart, so its id need not be the next
    // one.
    return id == IDC_CONFIG_PAGE_ALARM_RECPLAN ? 5 : id - IDC_CONFIG_PAGE_DEVICE;
}

// True when the normal face was found.
bool SetFaces(CxSkinButton& button, CDC* dc, const LPCTSTR (&names)[4], const RECT& cut)
{
    HBITMAP faces[4] = {};
    for (int i = 0; i < 4; ++i) {
        // A missing picture leaves that face empty.
        if (HBITMAP source = SkinImageCache::Instance().Find(names[i]))
            faces[i] = CutBitmapRect(dc, source, cut);
    }
    // The cut pieces are deleted below after the button has been given them; the source pictures
    // belong to the cache and are left alone.
    button.SetSkin(faces[0], faces[1], faces[2], faces[3]);
    for (HBITMAP face : faces) {
        if (face)
            DeleteObject(face);
    }
    // OnInitDialog picks the caption colour by this, so only the normal face counts.
    return faces[0] != nullptr;
}

CBottomToolDlg* BottomBar()
{
    // Null when there is no context yet, or when the slot is empty or holds another kind of
    // window. Peeking avoids creating the context just for this question.
    CCommonData* context = CCommonData::PeekInstance();
    return context ? dynamic_cast<CBottomToolDlg*>(context->GetWindow(SLOT_BOTTOM_TOOL)) : nullptr;
}

} // namespace

CConfigDlg::CConfigDlg() : CDialog(IDD, nullptr) {}

CConfigDlg::~CConfigDlg() = default;

BOOL CConfigDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CDC* dc = GetDC();
    for (int row = 0; row < kRowCount; ++row) {
        CxSkinButton& button = m_Rows[static_cast<std::size_t>(row)];
        // These are the docked positions; Relayout moves the rows when the form changes.
        button.Create(L"", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(12, 7 + 36 * row, 152, 35 + 36 * row), this,
                      static_cast<UINT>(kRows[row].id));
        // The cut follows the face and not the row: the log button is row 0 at y 7 to 35, but its
        // face 4 is cut from y 151 to 179.
        const int k = kRows[row].face;
        const bool skinned = SetFaces(button, dc, kFaces, CRect(12, 7 + 36 * k, 152, 35 + 36 * k));
        button.SetText(LangText(kRows[row].caption));
        // White on the skin's dark faces; dark on the plain face drawn without them.
        button.m_clrCaption = skinned ? kWhite : kPlainCaption;
    }
    // Created without WS_VISIBLE, like the title below, because only the pop-up form has them;
    // Relayout shows or hides both.
    m_Close.Create(L"", WS_CHILD | BS_OWNERDRAW, kCloseRect, this, IDC_CONFIG_CLOSE);
    // The head pictures are the title row: the faces lie where the button sits.
    SetFaces(m_Close, dc, kCloseFaces, kCloseRect);
    m_Close.SetToolTipText(LangText(L"Close"));
    m_Title.Create(L"", WS_CHILD, CRect(7, 7, 59, 20), this, 0xFFFF);
    m_Title.SetTextAndColor(LangText(L"Setting"), kWhite);
    if (dc)
        ReleaseDC(dc);
    return TRUE;
}

BOOL CConfigDlg::PreTranslateMessage(MSG* pMsg)
{
    // The pop-up form opens beside the right tool strip and puts it away.
    if (CCommonData* context = CCommonData::PeekInstance())
        if (auto* live = dynamic_cast<IRightToolStripHost*>(context->GetWindow(SLOT_MANAGE)))
            live->HideRightToolStrip();
    // Both keys are swallowed here because a dialog would otherwise take them as Cancel and OK and
    // close the panel.
    if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_ESCAPE || pMsg->wParam == VK_RETURN))
        return TRUE;
    return CDialog::PreTranslateMessage(pMsg);
}

// Cuts the window to the rounded outline of its pictures. Two crossing rectangles cover everything
// but the four 10 by 10 corners, and the corner shapes taken from the pictures are added to them.
void CConfigDlg::SetPanelRegion(int extra)
{
    const bool popup = m_nFullScreen != 0;
    const int width = popup ? 182 : 167;
    // The pop-up form has a fixed height, while the docked one grows with extra: 0 gives 588 and
    // 100 gives 688. The foot picture starts 11 rows above the bottom in both forms, at 531 for
    // the pop-up and at extra + 577 when docked.
    const int bottom = popup ? 542 : extra + 588;
    HRGN region = CreateRectRgn(0, 10, width, bottom - 10);
    // CombineRgn copies the part into the region, so the part is deleted here. A corner that
    // yields no shape is skipped and stays cut off.
    auto add = [&region](HRGN part) {
        if (part) {
            CombineRgn(region, region, part, RGN_OR);
            DeleteObject(part);
        }
    };
    add(CreateRectRgn(10, 0, width - 10, bottom));
    SkinImageCache& cache = SkinImageCache::Instance();
    HBITMAP top = cache.Find(popup ? L"MonitorConfig_top.bmp" : L"Config_bg.bmp");
    HBITMAP foot = cache.Find(popup ? L"MonitorConfig_bottom.bmp" : L"MonitorConfig_mid.bmp");
    const int footY = popup ? 531 : extra + 577;
    add(CreateEdgeRegion(EDGE_TOP_LEFT, top, 0, 0));
    add(CreateEdgeRegion(EDGE_TOP_RIGHT, top, 0, 0));
    add(CreateEdgeRegion(EDGE_BOTTOM_LEFT, foot, 0, footY));
    add(CreateEdgeRegion(EDGE_BOTTOM_RIGHT, foot, 0, footY));
    // The window owns the region from here on.
    SetWindowRgn(region, TRUE);
}

void CConfigDlg::Relayout(int extra)
{
    SetPanelRegion(m_nFullScreen ? 0 : extra);
    const bool popup = m_nFullScreen != 0;
    // The pop-up rows are shifted by (6, 23), the same offset at which OnPaint draws the
    // background inside the frame, so the buttons keep their place on the picture.
    const CPoint origin = popup ? CPoint(18, 30) : CPoint(12, 7);
    m_Title.ShowWindow(popup ? SW_SHOW : SW_HIDE);
    m_Close.ShowWindow(popup ? SW_SHOW : SW_HIDE);
    // The last row starts 36 * 11 = 396 below the first, ending at y 431 when docked and at 454 in
    // the pop-up form.
    for (int row = 0; row < kRowCount; ++row)
        m_Rows[static_cast<std::size_t>(row)].MoveWindow(origin.x, origin.y + 36 * row, 140, 28);
    Invalidate();
}

// Enables the buttons by the rights of the current login, so it must run again whenever the login
// or its rights change. The six pages share one right, and import and export share another.
void CConfigDlg::UpdateButtonRights()
{
    IShellSession& session = AppShellSession();
    const tagConfigButtonRights r =
        ConfigButtonRights(session.AllRights() != 0, session.UserType(), session.UserName(), session.Rights().bytes);
    auto enable = [this](int id, bool on) {
        // A button that does not exist yet is passed over, so calling this before the controls are
        // built does no harm.
        if (CWnd* button = GetDlgItem(id))
            button->EnableWindow(on ? TRUE : FALSE);
    };
    enable(IDC_CONFIG_LOCAL_SETTING, r.localSetting);
    enable(IDC_CONFIG_LOG, r.log);
    for (int id : {IDC_CONFIG_PAGE_DEVICE, IDC_CONFIG_PAGE_USER, IDC_CONFIG_PAGE_EMAP, IDC_CONFIG_PAGE_SYSTEM,
                   IDC_CONFIG_PAGE_RECPLAN, IDC_CONFIG_PAGE_ALARM_RECPLAN})
        enable(id, r.pages);
    enable(IDC_CONFIG_LICENSED_TO, r.licensedTo);
    enable(IDC_CONFIG_MODIFY_PASSWORD, r.modifyPassword);
    enable(IDC_CONFIG_IMPORT, r.importExport);
    enable(IDC_CONFIG_EXPORT, r.importExport);
}

BOOL CConfigDlg::OnEraseBkgnd(CDC*)
{
    // Reports the background as done without drawing it. OnPaint fills the whole client area
    // itself, and erasing first would make the panel flicker.
    return TRUE;
}

void CConfigDlg::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    // Filled before the pictures, so a missing one leaves the plain panel colour and not old
    // pixels.
    dc.FillSolidRect(&client, kPanelColour);
    const int height = client.Height();
    CDC memory;
    memory.CreateCompatibleDC(&dc);
    // Copies a picture unscaled, or stretches its first row when firstRow is set.
    auto draw = [&](LPCTSTR name, int x, int y, int cx, int cy, bool firstRow) {
        HBITMAP picture = SkinImageCache::Instance().Find(name);
        if (!picture || cx <= 0 || cy <= 0)
            return;
        // The former bitmap is put back after the copy, because a cached picture left selected
        // here could not be selected into another device context.
        HGDIOBJ old = memory.SelectObject(picture);
        if (firstRow)
            dc.StretchBlt(x, y, cx, cy, &memory, 0, 0, SkinBitmapSize(picture).cx, 1, SRCCOPY);
        else
            dc.BitBlt(x, y, cx, cy, &memory, 0, 0, SRCCOPY);
        memory.SelectObject(old);
    };
    if (m_nFullScreen) {
        draw(L"Config_bg.bmp", 6, 23, 167, 474, false);
        // Drawn over the lower end of the background, so the order matters. It runs from 463 to
        // height - 11, exactly where the foot begins; at height 542 that is 68 rows ending at 531.
        draw(L"MonitorConfig_mid.bmp", 6, 463, 167, height - 474, true);
        draw(L"MonitorConfig_top.bmp", 0, 0, 182, 23, false);
        draw(L"MonitorConfig_bottom.bmp", 0, height - 11, 182, 11, false);
        draw(L"Config_left.bmp", 0, 23, 6, 508, false);
        draw(L"Config_right.bmp", 173, 23, 9, 508, false);
    } else {
        draw(L"Config_bg.bmp", 0, 0, 167, 474, false);
        // The same overlap without the frame: the background reaches 474, and the stretched row
        // covers it from 440 down to the bottom edge.
        draw(L"MonitorConfig_mid.bmp", 0, 440, 167, height - 440, true);
    }
}

void CConfigDlg::OnMove(int x, int y)
{
    CDialog::OnMove(x, y);
    Invalidate();
}

// The pop-up form is dragged by its body; the docked form stays in its column.
void CConfigDlg::OnLButtonDown(UINT nFlags, CPoint point)
{
    if (m_nFullScreen) {
        // The click arrives in client coordinates, but WM_NCLBUTTONDOWN carries screen
        // coordinates. Reporting a hit on the caption lets Windows move the form as if it had been
        // caught by a title bar.
        CPoint screen = point;
        ClientToScreen(&screen);
        SendMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(screen.x, screen.y));
    }
    CDialog::OnLButtonDown(nFlags, point);
}

// This handler and the four after it leave the work to the bottom tool bar, so a command acts the
// same from either place. Without the bar the click does nothing.
void CConfigDlg::OnSoftUpdate()
{
    if (CBottomToolDlg* bar = BottomBar())
        bar->OnSoftUpdate();
}

void CConfigDlg::OnAbout()
{
    if (CBottomToolDlg* bar = BottomBar())
        bar->OnAbout();
}

void CConfigDlg::OnLog()
{
    if (CBottomToolDlg* bar = BottomBar())
        bar->OnLog();
}

void CConfigDlg::OnLocalSetting()
{
    if (CBottomToolDlg* bar = BottomBar())
        bar->OnLocalSet();
}

void CConfigDlg::OnModifyPassword()
{
    if (CBottomToolDlg* bar = BottomBar())
        bar->OnChangePassword();
}

void CConfigDlg::OnLicensedToUser()
{
    if (CCommonData* context = CCommonData::PeekInstance()) {
        context->HideAllPopups();
        // Sent and not posted, so the main frame has handled the command by the time this returns.
        if (CWnd* frame = context->GetWindow(SLOT_MAIN_FRAME))
            frame->SendMessage(WM_COMMAND, ID_OTHERS_LICENSED_TO);
    }
}

void CConfigDlg::OnPageButton(UINT id)
{
    ShowConfigPage(PageOfButton(static_cast<int>(id)));
}

void CConfigDlg::OnPageCommand(UINT id)
{
    // The command ids come in two runs: those below ID_CONFIG_PAGE_RECPLAN count from the device
    // page at 0, and ID_CONFIG_PAGE_RECPLAN itself gives 4 and the next id 5. The two runs need
    // not touch.
    const int page = id >= ID_CONFIG_PAGE_RECPLAN ? static_cast<int>(id - ID_CONFIG_PAGE_RECPLAN) + 4
                                                   : static_cast<int>(id - ID_CONFIG_PAGE_DEVICE);
    ShowConfigPage(page);
}

// Opens the module's window on one page, numbered 0 to 5 by the callers. For a page with recording
// plans it also sets the pause flag, which the configClosed hook in OpenConfigBackEnd clears
// again, so the two must stay paired.
void CConfigDlg::ShowConfigPage(int page)
{
    CCommonData* context = CCommonData::PeekInstance();
    if (!context)
        return;
    context->HideAllPopups();
    auto* panel = dynamic_cast<CManageDlg*>(context->GetWindow(SLOT_MANAGE));
    CBottomToolDlg* bar = BottomBar();
    // A full-screen bar or a maximised panel both count as wide, and either window may be missing.
    const bool wide = (bar && bar->IsFullScreen()) || (panel && panel->IsMaximised());
    CRect panelRect;
    if (panel)
        panel->GetWindowRect(&panelRect);
    // Without the live view panel the main screen's rectangle, measured in InitInstance, stands in
    // for its monitor.
    const RECT monitor = panel ? panel->m_rcMonitor : static_cast<RECT>(theApp.m_rcScreen);
    const POINT at = ConfigPagePosition(wide, monitor, panelRect, kConfigPageSize);
    Kavo_Config_Show(context->m_configHandle, at.x, at.y, kConfigPageSize.cx, kConfigPageSize.cy, page);
    // The plans may change on these pages: the recording service rests until
    // the module's window closes, then reads them again.
    if (IsRecordPlanPage(page))
        context->m_bRecordPlanPaused = 1;
}

void CConfigDlg::Prompt(LPCTSTR key)
{
    MessageBox(LangText(key), LangText(L"System Prompt"), MB_OK | MB_ICONEXCLAMATION);
}

// False means only that the user cancelled, and the callers then stop without a word. True can
// come with an empty folder, when the chosen item has no path on disk; the callers report that as
// a failure.
bool CConfigDlg::ChooseFolder(CString& folder)
{
    BROWSEINFO info{};
    info.hwndOwner = GetSafeHwnd();
    info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
    LPITEMIDLIST chosen = SHBrowseForFolder(&info);
    if (!chosen)
        return false;
    wchar_t path[MAX_PATH] = {};
    const BOOL hasPath = SHGetPathFromIDList(chosen, path);
    // The shell allocated the item list and the caller has to free it, whether or not it gave a
    // path.
    CoTaskMemFree(chosen);
    folder = hasPath ? CString(path) : CString();
    return true;
}

void CConfigDlg::OnExportConfig()
{
    IShellSession& session = AppShellSession();
    // The right is asked again at the click, since the button shows only what held at the last
    // UpdateButtonRights.
    if (!ConfigButtonRights(session.AllRights() != 0, session.UserType(), session.UserName(), session.Rights().bytes)
             .importExport)
        return;
    CString folder;
    if (!ChooseFolder(folder))
        return;
    CString why;
    // An empty folder ends the test before any file is touched. In that case why stays empty and
    // the box shows just the general text.
    if (folder.IsEmpty() || !Reported(ExportConfig(PathOf(session.ProgramFolder()), PathOf(folder)), &why)) {
        const CString text = LangText(L"Failed to export config file!") + (why.IsEmpty() ? CString() : L"\n" + why);
        MessageBox(text, LangText(L"System Prompt"), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    Prompt(L"Success to export config file!");
}

void CConfigDlg::OnImportConfig()
{
    IShellSession& session = AppShellSession();
    if (!ConfigButtonRights(session.AllRights() != 0, session.UserType(), session.UserName(), session.Rights().bytes)
             .importExport)
        return;
    CString folder;
    if (!ChooseFolder(folder))
        return;
    CString why;
    // As in the export, an empty folder counts as a failure and ImportConfig is not called. A
    // failed import returns below, before the ini file is written or the restart begins.
    if (folder.IsEmpty() || !Reported(ImportConfig(PathOf(session.ProgramFolder()), PathOf(folder)), &why)) {
        const CString text = LangText(L"Failed to import config file!") + (why.IsEmpty() ? CString() : L"\n" + why);
        MessageBox(text, LangText(L"System Prompt"), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    Prompt(L"Success to import config file!");
    // The running login's state option survives in the imported file.
    CString state;
    // These entries are written after the import, which could otherwise replace them, and before
    // the restart.
    state.Format(L"%d", theApp.GetLoginStateOption());
    WritePrivateProfileString(L"Login_Info", L"Load", L"1", theApp.m_strConfigIni);
    WritePrivateProfileString(L"Login_Info", L"State", state, theApp.m_strConfigIni);
    // Comes last, after the user has closed the success box and both entries have been written.
    ChangeUserAndRestart(session);
}
