/*
 * Shows a device's state report as lamps over a skinned background and asks for fresh reports on a
 * timer. OnInitDialog creates all labels and lamps once; LayoutSections later just hides, moves
 * and shows them. RefreshDevice and the timer send requests to the module, while ShowDeviceState
 * is given a report block and sets title and lamps from it. The number of shown sections, kept by
 * LayoutSections, tells the painting where the filler starts. PollAllDevices is what sets the
 * timer.
 */
#include "organisation/state/DevStateShowDlg.h"

#include "core/context/CommonData.h"
#include "core/language/InitLanguage.h"
#include "organisation/tree/DeviceTreeEnv.h"
#include "platform/win/CodePage.h"
#include "platform/win/Dc.h"
#include "platform/win/WinGdi.h"
#include "platform/win/WinUser.h"
#include "toolkit/BitmapCut.h"
#include "toolkit/SkinImageCache.h"

#include <cstring>
#include <string>

namespace {

constexpr DWORD kLampStyle = WS_CHILD | WS_VISIBLE | BS_OWNERDRAW;
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr const wchar_t* kSectionTexts[DevStateLayout::kSections] = {
    L"DevShowRecord", L"DevShowDetect", L"DevShowCover", L"DevShowLoss", L"DevShowExternal"};

// An index outside the picture table gives an empty handle instead of a cache lookup.
HBITMAP GetStateSkinImage(int index)
{
    const wchar_t* name = DevStateLayout::ImageName(index);
    return name ? SkinImageCache::Instance().Find(name) : HBITMAP();
}

} // namespace

void DevStateSkin::HideChannelLamps()
{
    for (auto& section : channelLamps) {
        for (CxSkinButton& lamp : section) {
            // A lamp without a window is passed over, so this may run before the lamps are
            // created.
            if (lamp.GetSafeHwnd())
                lamp.ShowWindow(SW_HIDE);
        }
    }
}

void DevStateSkin::SwitchAllLampsOff()
{
    auto off = [](CxSkinButton& lamp) {
        if (!lamp.GetSafeHwnd())
            return;
        lamp.EnableWindow(FALSE);
        // A lamp that was not lit needs no repaint for its light.
        if (lamp.m_bChecked) {
            lamp.m_bChecked = FALSE;
            lamp.Invalidate(TRUE);
        }
    };
    for (CxSkinButton& lamp : deviceLamps)
        off(lamp);
    for (auto& section : channelLamps) {
        for (CxSkinButton& lamp : section)
            off(lamp);
    }
}

BEGIN_MESSAGE_MAP(CDevStateShowDlg, CDialog)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_TIMER()
END_MESSAGE_MAP()

CDevStateShowDlg::CDevStateShowDlg(CWnd* pParent) : CDialog(IDD, pParent) {}

BOOL CDevStateShowDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Registers the panel in the window table, through which other windows can reach it.
    if (CCommonData* context = CCommonData::PeekInstance())
        context->SetWindow(SLOT_DEV_STATE_SHOW, this);
    // Serves CreateStateLamp as the reference device for cutting the lamp pictures.
    CClientDC dc(this);
    CreateStateLabel(RECT{29, 8, 145, 21}, kWhite, m_skin.titleLabel, CString());
    for (int section = 0; section < DevStateLayout::kSections; ++section) {
        // Created in the layout with all sections shown, which matches the initial
        // m_visibleSections.
        const RECT at = DevStateLayout::SectionLabelRect(section);
        CreateStateLabel(at, kWhite, m_skin.sectionLabels[section], LangText(kSectionTexts[section]));
    }
    for (int row = 0; row < DevStateLayout::kLampRows; ++row)
        CreateStateLamp(row, &dc);
    return TRUE;
}

BOOL CDevStateShowDlg::PreTranslateMessage(MSG* pMsg)
{
    // Escape and Enter are swallowed here; the dialog's default handling would take them as Cancel
    // and OK and close the panel.
    if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_ESCAPE || pMsg->wParam == VK_RETURN))
        return TRUE;
    return CDialog::PreTranslateMessage(pMsg);
}

void CDevStateShowDlg::CreateStateLabel(const RECT& rect, COLORREF color, CStaticEx& label, const CString& text)
{
    label.Create(L"", WS_CHILD | WS_VISIBLE, rect, this, 0xFFFF);
    label.SetText(text);
    label.m_clrStaticText = color;
    label.Invalidate(FALSE);
}

// Splits a row the same way as DevStateLayout::LampRow, and the two must agree, or a lamp would
// get another lamp's id and place. Row 3 is channelLamps[0][0], row 162 is channelLamps[4][31].
CxSkinButton& CDevStateShowDlg::LampOfRow(int row)
{
    if (row < DevStateLayout::kDeviceLamps)
        return m_skin.deviceLamps[row];
    const int index = row - DevStateLayout::kDeviceLamps;
    return m_skin.channelLamps[index / DevStateLayout::kChannels][index % DevStateLayout::kChannels];
}

void CDevStateShowDlg::CreateStateLamp(int row, CDC* pDC)
{
    if (row >= DevStateLayout::kLampRows)
        return;
    const DevStateLayout::tagLampRow lamp = DevStateLayout::LampRow(row);
    CxSkinButton& button = LampOfRow(row);
    button.Create(L"", kLampStyle, lamp.at, this, lamp.id);
    HBITMAP pictures[4];
    for (int i = 0; i < 4; ++i)
        pictures[i] = CutBitmapRect(pDC, GetStateSkinImage(lamp.pictures[i]), lamp.cut);
    button.SetSkin(pictures[0], pictures[1], pictures[2], pictures[3]);
    // The button keeps copies of its pictures.
    for (HBITMAP picture : pictures) {
        // The cut pieces belong to this method. Left undeleted, 163 lamps with four pictures would
        // leave up to 652 bitmaps behind.
        if (picture)
            DeleteObject(picture);
    }
    button.SetText(L"");
    button.m_clrCaption = kWhite;
    // A click changes nothing visible.
    button.m_bDownOnPress = 0;
}

void CDevStateShowDlg::LayoutSections(const LampSwitchArray& switches)
{
    for (CStaticEx& label : m_skin.sectionLabels) {
        if (label.GetSafeHwnd())
            label.ShowWindow(SW_HIDE);
    }
    // Everything is hidden first, so the loop below needs to deal with the switched-on sections
    // alone. External alarm lamps 16 to 31 are not shown again by it.
    m_skin.HideChannelLamps();
    int shown = 0;
    for (int section = 0; section < DevStateLayout::kSections; ++section) {
        if (!switches[section])
            continue;
        CStaticEx& label = m_skin.sectionLabels[section];
        if (label.GetSafeHwnd()) {
            // Placed by the count of sections shown so far, not by section number, so the sections
            // close up. With motion and loss on, loss (section 3) stands in place 1.
            const RECT at = DevStateLayout::SectionLabelRect(shown);
            label.MoveWindow(at.left, at.top, at.right - at.left, at.bottom - at.top);
            label.ShowWindow(SW_SHOW);
        }
        for (int lamp = 0; lamp < DevStateLayout::LampsShown(section); ++lamp) {
            CxSkinButton& button = m_skin.channelLamps[section][lamp];
            if (!button.GetSafeHwnd())
                continue;
            const RECT at = DevStateLayout::ChannelLampRect(shown, lamp);
            button.MoveWindow(at.left, at.top, at.right - at.left, at.bottom - at.top);
            button.ShowWindow(SW_SHOW);
        }
        ++shown;
    }
    // PaintStateBackground reads this, so it has to be set before the repaint asked for below.
    m_visibleSections = shown;
    if (GetSafeHwnd()) {
        const CRect area(0, DevStateLayout::FillerTop(0), DevStateLayout::kPanelWidth, 490);
        InvalidateRect(&area, FALSE);
    }
}

void CDevStateShowDlg::PollAllDevices()
{
    // Setting a timer that already runs restarts its period, so the next tick comes a full minute
    // after this request.
    SetTimer(kPollTimer, kPollPeriodMs, nullptr);
    IDorvan* module = TreeModule();
    // Without a module, or when it refuses the request, no report can be expected: the title turns
    // to the "NotDevice" text and the lamps go off.
    if (module == nullptr || !module->RequestDeviceState(nullptr))
        ShowDeviceState(nullptr, FALSE);
}

void CDevStateShowDlg::RefreshDevice(const char* deviceId)
{
    if (deviceId == nullptr) {
        PollAllDevices();
        return;
    }
    // An empty id names no device; the polling goes on as it was.
    if (*deviceId == 0)
        return;
    if (IDorvan* module = TreeModule())
        module->RequestDeviceState(deviceId);
    // Counts the request just made. The next 59 ticks ask for this device again; at 60 the count
    // returns to 0 and the tick after that asks for all devices.
    m_pollCount = 1;
    std::memset(m_pollDeviceId, 0, sizeof(m_pollDeviceId));
    // The last byte stays zero from the memset, so a longer id is cut but still ends.
    std::strncpy(m_pollDeviceId, deviceId, sizeof(m_pollDeviceId) - 1);
}

void CDevStateShowDlg::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == kPollTimer) {
        if (m_pollCount == 0) {
            PollAllDevices();
        } else {
            if (IDorvan* module = TreeModule())
                module->RequestDeviceState(m_pollDeviceId);
            if (++m_pollCount >= kDevicePolls)
                m_pollCount = 0;
        }
    }
    CDialog::OnTimer(nIDEvent);
}

// A null block shows the "NotDevice" title with all lamps off. A block without apply still shows
// its device name, with the lamps off.
void CDevStateShowDlg::ShowDeviceState(const void* block, int apply)
{
    tagDevStateReport report{};
    if (block != nullptr)
        report = ReadDevStateReport(block);
    const CString title = block != nullptr ? CString(CA2W(report.deviceName)) : LangText(L"NotDevice");
    // Compared first, so a repeated report of the same device does not redraw the title.
    const bool titleChanged = m_skin.titleLabel.GetSafeHwnd() && title != m_skin.titleLabel.GetText();
    if (titleChanged)
        m_skin.titleLabel.SetText(title);
    if (apply && block != nullptr) {
        SetLamp(m_skin.deviceLamps[0], report.diskError, false);
        SetLamp(m_skin.deviceLamps[1], report.diskFull, false);
        SetLamp(m_skin.deviceLamps[2], report.talkState, false);
        for (int section = 0; section < DevStateLayout::kSections; ++section) {
            // Read from the local copy of the report, which outlives the loop.
            const int32_t* states = SectionStates(report, section);
            for (int channel = 0; channel < DevStateLayout::kChannels; ++channel)
                SetLamp(m_skin.channelLamps[section][channel], states[channel], true);
        }
    } else {
        m_skin.SwitchAllLampsOff();
    }
    if (titleChanged && GetSafeHwnd()) {
        const CRect area(0, 0, DevStateLayout::kPanelWidth, 72);
        InvalidateRect(&area, FALSE);
    }
}

// 0 not available, 1 on (lit), anything else off (unlit). A device lamp keeps
// its last light while the state is not available.
void CDevStateShowDlg::SetLamp(CxSkinButton& lamp, int32_t state, bool channelLamp)
{
    if (!lamp.GetSafeHwnd())
        return;
    // Kept to repaint just when the light changes; most polls would otherwise redraw lamps that
    // look the same.
    const BOOL before = lamp.m_bChecked;
    if (state == 0) {
        lamp.EnableWindow(FALSE);
        if (channelLamp)
            lamp.m_bChecked = FALSE;
    } else {
        // Asked first to spare an enabled lamp a needless call at each report.
        if (!lamp.IsWindowEnabled())
            lamp.EnableWindow(TRUE);
        lamp.m_bChecked = state == 1 ? TRUE : FALSE;
    }
    if (lamp.m_bChecked != before)
        lamp.Invalidate(TRUE);
}

BOOL CDevStateShowDlg::OnEraseBkgnd(CDC*)
{
    // Reported as erased, since OnPaint draws the background itself; filling the window first
    // would make it flicker.
    return TRUE;
}

void CDevStateShowDlg::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    PaintStateBackground(&dc, client.Height());
}

void CDevStateShowDlg::PaintStateBackground(CDC* pDC, int height)
{
    SkinImageCache& cache = SkinImageCache::Instance();
    const wchar_t* background = DevStateLayout::ImageName(0);
    const wchar_t* filler = DevStateLayout::ImageName(1);
    // Both pictures are required: with one of them absent from the cache, nothing is drawn.
    if (!cache.Contains(background) || !cache.Contains(filler))
        return;
    HBITMAP backgroundPicture = cache.Find(background);
    HBITMAP fillerPicture = cache.Find(filler);
    if (!backgroundPicture || !fillerPicture)
        return;
    CDC memory;
    memory.CreateCompatibleDC(pDC);
    CBitmap* old = memory.SelectObject(CBitmap::FromHandle(backgroundPicture));
    pDC->BitBlt(0, 0, DevStateLayout::kPanelWidth, DevStateLayout::kBackgroundHeight, &memory, 0, 0, SRCCOPY);
    memory.SelectObject(CBitmap::FromHandle(fillerPicture));
    const int top = DevStateLayout::FillerTop(m_visibleSections);
    // A strip 167 wide and 1 high is stretched over the rest of the panel, covering the section
    // frames of the background that are not in use. With two sections shown it starts at 100 + 2 *
    // 89 = 278.
    if (height > top)
        pDC->StretchBlt(0, top, DevStateLayout::kPanelWidth, height - top, &memory, 0, 0, 167, 1, SRCCOPY);
    // The cache's picture must leave the memory DC before that DC is destroyed.
    memory.SelectObject(old);
}
