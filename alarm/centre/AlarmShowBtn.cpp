/*
 * Shows one alarm source as a small bevelled tile and passes mouse presses on it to the parent
 * window. The setters store a value, return at once when it is unchanged, and otherwise invalidate
 * the area that shows it; DrawItem later paints from the stored fields. Two pairs must stay in
 * step: the icon order built in the constructor with the index arithmetic of AlarmTileIcon, and
 * the bands the setters invalidate with the coordinates DrawItem writes to. The setters may run
 * before the window exists, but the tooltip is made only when there is one.
 */
#include "alarm/centre/AlarmShowBtn.h"

#include "core/events/IdmsAlarm.h"
#include "core/language/InitLanguage.h"
#include "platform/win/Dc.h"
#include "platform/win/Resource.h"
#include "platform/win/ToolTipCtrl.h"
#include "platform/win/WinApp.h"
#include "platform/win/WinGdi.h"
#include "res/resource.h"

// Painting has no entry here: the framework calls the virtual DrawItem for an owner-drawn button.
BEGIN_MESSAGE_MAP(CAlarmShowBtn, CButton)
    ON_WM_LBUTTONDOWN()
    ON_WM_RBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_MOUSEMOVE()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

namespace {

constexpr int kLineHeight = 15;
constexpr int kMargin = kTileTextMargin;
// Equals the number of entries in kStateIcons, whose last one (index 16) is the pending mark. An
// icon added to that table moves both constants.
constexpr int kFirstIdmsIcon = 17;
constexpr int kPendingIcon = 16;
constexpr COLORREF kWhite = RGB(255, 255, 255);
// Red and grey as light as reads on the blue and the grey faces: pure red and
// mid grey all but vanish on the head tile's dark blue.
constexpr COLORREF kRed = RGB(255, 120, 120);
constexpr COLORREF kGrey = RGB(200, 200, 200);
constexpr COLORREF kGreen = RGB(0, 255, 0);

// The iDms kinds in the order of their icon pairs.
constexpr int kIdmsKinds[] = {100, 101, 102, 103, 104, 105, 106, 107, 108, 200, 201, 202, 203,
                              204, 205, 206, 207, 208, 209, 210, 211, 300, 301, 400, 401};

// The position found here selects the icon pair, so a new kind belongs at the end of the table or
// every later pair shifts. A kind not listed gives -1.
int IdmsKindIndex(int kind)
{
    for (int i = 0; i < static_cast<int>(std::size(kIdmsKinds)); ++i)
        if (kIdmsKinds[i] == kind)
            return i;
    return -1;
}

// Disarmed, armed, alarm, alarm ended of motion, cover, video loss and
// external, then the orange pending mark.
constexpr UINT kStateIcons[] = {IDI_MOTION_DISARMED,    IDI_MOTION_ARMED,    IDI_MOTION_ALARM,
                                IDI_MOTION_ENDED,       IDI_COVER_DISARMED,  IDI_COVER_ARMED,
                                IDI_COVER_ALARM,        IDI_COVER_ENDED,     IDI_VIDEOLOSS_DISARMED,
                                IDI_VIDEOLOSS_ARMED,    IDI_VIDEOLOSS_ALARM, IDI_VIDEOLOSS_ENDED,
                                IDI_EXTERNAL_DISARMED,  IDI_EXTERNAL_ARMED,  IDI_EXTERNAL_ALARM,
                                IDI_EXTERNAL_ENDED,     IDI_ARMING_PENDING2};

constexpr tagTileColours kHeadColours = {{RGB(48, 81, 146), RGB(20, 58, 132), RGB(93, 119, 170), RGB(36, 71, 140),
                                          RGB(0, 29, 85), RGB(0, 37, 110), RGB(0, 22, 64), RGB(0, 35, 102)},
                                         RGB(0, 41, 121)};
constexpr tagTileColours kSelectedColours = {{RGB(74, 135, 197), RGB(38, 111, 186), RGB(137, 177, 217),
                                              RGB(53, 121, 191), RGB(10, 51, 93), RGB(18, 90, 164), RGB(5, 25, 46),
                                              RGB(17, 83, 152)},
                                             RGB(20, 99, 180)};
constexpr tagTileColours kPlainColours = {{RGB(89, 89, 89), RGB(66, 66, 66), RGB(123, 123, 123), RGB(77, 77, 77),
                                           RGB(38, 38, 38), RGB(46, 46, 46), RGB(29, 29, 29), RGB(43, 43, 43)},
                                          RGB(52, 52, 52)};

// SetInfo stores the kind's translated text, while DrawItem looks its counter words up on each
// paint.
CString Text(const wchar_t* key)
{
    return CInitLanguage::GetInstance()->GetText(key);
}

CString KindText(int kind)
{
    switch (kind) {
    case 1: return Text(L"Video Lose");
    case 2: return Text(L"OuterAlarm");
    case 3: return Text(L"Motion Detect");
    case 4: return Text(L"VideoCover");
    case kTileKindHead: return Text(L"DisconAlarm");
    case kTileKindZone: return Text(L"HostAlarm");
    default: return kind > 99 ? GetIDmsAlarmName(kind) : CString();
    }
}

} // namespace

// A head tile keeps its own colours whether selected or not.
const tagTileColours& AlarmTileColours(int kind, bool selected)
{
    if (kind == kTileKindHead)
        return kHeadColours;
    return selected ? kSelectedColours : kPlainColours;
}

// Each ordinary kind owns four icons in the order disarmed, armed, alarm, ended, and the alarm
// state outranks the arm state. Motion (3) in alarm gives 0 + 2 = 2 even when armed; an external
// input (2) whose alarm ended gives 12 + 3 = 15.
int AlarmTileIcon(int kind, int alarmState, int armState)
{
    // iDms kinds have only an unarmed and an armed icon, so the alarm state is not consulted. Kind
    // 101 is at index 1: 17 + 2 = 19 unarmed, 20 armed.
    if (kind > 99) {
        const int index = IdmsKindIndex(kind);
        return index < 0 ? -1 : kFirstIdmsIcon + 2 * index + (armState == 1 ? 1 : 0);
    }
    int base;
    switch (kind) {
    case 3: base = 0; break;
    case 4: base = 4; break;
    case 1: base = 8; break;
    case 2:
    case kTileKindZone: base = 12; break;
    default: return -1;
    }
    if (alarmState == 1)
        return base + 2;
    if (alarmState == 2)
        return base + 3;
    if (armState == 1)
        return base + 1;
    // Only external inputs and zones, which share base 12, have a pending mark; the other kinds
    // show the disarmed icon while arming is unconfirmed.
    if (armState == 2 && base == 12)
        return kPendingIcon;
    return base;
}

CAlarmShowBtn::CAlarmShowBtn()
{
    // The list starts with room for 33 images and grows by one at a time, as 17 state icons and 25
    // iDms pairs make 67.
    m_images.Create(16, 16, ILC_COLOR32 | ILC_MASK, 33, 1);
    const HINSTANCE instance = AfxGetResourceHandle();
    for (UINT id : kStateIcons)
        m_images.Add(LoadIcon(instance, MAKEINTRESOURCE(id)));
    // Every iDms kind gets the same two images, unarmed first, because AlarmTileIcon adds 1 for
    // armed.
    for (size_t i = 0; i < std::size(kIdmsKinds); ++i) {
        m_images.Add(LoadIcon(instance, MAKEINTRESOURCE(IDI_IDMS_OFFLINE)));
        m_images.Add(LoadIcon(instance, MAKEINTRESOURCE(IDI_IDMS)));
    }
}

CAlarmShowBtn::~CAlarmShowBtn()
{
    // The tooltip was created on this button, so its window goes while the button's still exists.
    // The button's window is then destroyed here, before the members its handlers use are gone.
    if (m_toolTip && m_toolTip->GetSafeHwnd())
        m_toolTip->DestroyWindow();
    DestroyWindow();
}

// Stores the texts, rebuilds the tip and optionally repaints. With redraw false the screen keeps
// the old texts until something else invalidates the tile.
void CAlarmShowBtn::SetInfo(int kind, const CString& first, const CString& second, const CString& third, bool online,
                            bool redraw)
{
    const int offline = online ? 0 : 1;
    if (kind == m_kind && first == m_first && second == m_second && third == m_third && offline == m_offline)
        return;
    m_kind = kind;
    m_first = first;
    m_second = second;
    m_third = third;
    m_offline = offline;
    // Must precede the tip text, which puts the kind in brackets after the first line. A head
    // tile's tip leaves out both the kind and the second text, which DrawItem does not draw for it
    // either.
    m_kindText = KindText(kind);
    m_tipText = kind == kTileKindHead ? m_first : m_first + L"(" + m_kindText + L")";
    // The tile is narrow for the longer names: the tip shows the other lines
    // of the tile whole too, each on a line of its own.
    for (const CString* line : {kind == kTileKindHead ? nullptr : &m_second, &m_third})
        if (line && !line->IsEmpty())
            m_tipText += L"\n" + *line;
    if (m_toolTip) {
        m_toolTip->UpdateTipText(m_tipText, this);
    } else if (GetSafeHwnd()) {
        // The member is set only after both creation and registration succeed; otherwise the
        // half-made control is dropped and the next call that changes something tries again.
        auto toolTip = std::make_unique<CToolTipCtrl>();
        if (toolTip->Create(this) && toolTip->AddTool(this, m_tipText)) {
            toolTip->Activate(TRUE);
            toolTip->SetDelayTime(TTDT_INITIAL, 0);
            m_toolTip = std::move(toolTip);
        }
    }
    if (redraw && GetSafeHwnd())
        Invalidate(FALSE);
}

CString CAlarmShowBtn::GetToolTipText() const
{
    CString text;
    if (m_toolTip)
        m_toolTip->GetText(text, const_cast<CAlarmShowBtn*>(this));
    return text;
}

void CAlarmShowBtn::SetAlarmState(int state)
{
    if (state == m_alarmState)
        return;
    m_alarmState = state;
    // The icon is the only thing that depends on this state, so its 16 by 16 square is enough.
    InvalidateBand(kMarkRect.left, kMarkRect.top, kMarkRect.right, kMarkRect.bottom);
}

void CAlarmShowBtn::SetArmState(int state)
{
    if (state == m_armState)
        return;
    m_armState = state;
    InvalidateBand(kMarkRect.left, kMarkRect.top, kMarkRect.right, kMarkRect.bottom);
}

void CAlarmShowBtn::SetCounts(int channels, int alarms, int armed)
{
    if (channels == m_channelCount && alarms == m_alarmCount && armed == m_armedCount)
        return;
    m_channelCount = channels;
    m_alarmCount = alarms;
    m_armedCount = armed;
    CRect client;
    if (GetSafeHwnd())
        GetClientRect(&client);
    // Covers the three counter lines at 36, 51 and 66, the last ending at 66 + 15 = 81.
    InvalidateBand(kMargin, 36, client.right - kMargin, 81);
}

void CAlarmShowBtn::SetAlarmCount(int count)
{
    if (count == m_idmsAlarmCount)
        return;
    m_idmsAlarmCount = count;
    CRect client;
    if (GetSafeHwnd())
        GetClientRect(&client);
    // The same band DrawItem uses for the iDms count, right of the icon that ends at 22. It is
    // also repainted when the count falls to 0, which removes the old number.
    InvalidateBand(30, 3, client.right - kMargin, 19);
}

void CAlarmShowBtn::SetSelected(bool selected)
{
    const int value = selected ? 1 : 0;
    if (value == m_selected)
        return;
    m_selected = value;
    if (GetSafeHwnd())
        Invalidate(FALSE);
}

// No erase is requested because DrawItem fills the whole tile itself. Without a window nothing
// happens; the first paint picks up the stored values.
void CAlarmShowBtn::InvalidateBand(int left, int top, int right, int bottom)
{
    if (!GetSafeHwnd())
        return;
    const RECT band = {left, top, right, bottom};
    InvalidateRect(&band, FALSE);
}

// Paints the frame, face, icon and texts in that order, so that each lies over the one before.
void CAlarmShowBtn::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    CDC* pDC = CDC::FromHandle(lpDrawItemStruct->hDC);
    const CRect rect(lpDrawItemStruct->rcItem);
    const tagTileColours& colours = AlarmTileColours(m_kind, m_selected != 0);
    const int w = rect.Width();
    const int h = rect.Height();
    // Two outer and one inner pixel per side, then the face.
    pDC->FillSolidRect(0, 0, 2, h, colours.edge[0]);
    pDC->FillSolidRect(2, 2, 1, h - 4, colours.edge[1]);
    pDC->FillSolidRect(2, 0, w - 4, 2, colours.edge[2]);
    pDC->FillSolidRect(2, 2, w - 4, 1, colours.edge[3]);
    pDC->FillSolidRect(w - 2, 0, 2, h, colours.edge[4]);
    pDC->FillSolidRect(w - 3, 2, 1, h - 4, colours.edge[5]);
    pDC->FillSolidRect(2, h - 2, w - 4, 2, colours.edge[6]);
    pDC->FillSolidRect(3, h - 3, w - 6, 1, colours.edge[7]);
    // The frame takes three pixels per side: a tile of 100 by 90 has a face of 94 by 84 starting
    // at (3, 3).
    pDC->FillSolidRect(3, 3, w - 6, h - 6, colours.face);

    const int icon = AlarmTileIcon(m_kind, m_alarmState, m_armState);
    if (icon >= 0)
        m_images.Draw(pDC, icon, CPoint(kMarkRect.left, kMarkRect.top), ILD_TRANSPARENT);

    // With no font set on the tile the one already in the device context is used, and there is
    // nothing to restore at the end.
    CFont* oldFont = GetFont() ? pDC->SelectObject(GetFont()) : nullptr;
    pDC->SetBkMode(TRANSPARENT);
    // An offline source turns one line red: the first on a head tile, the second on the others.
    const COLORREF stateColour = m_offline ? kRed : kWhite;
    const int right = w - kMargin;
    // Text too wide for the tile ends in an ellipsis.
    auto line = [&](int top, const CString& text, COLORREF colour) {
        CRect band(kMargin, top, right, top + kLineHeight);
        pDC->SetTextColor(colour);
        pDC->DrawText(text, &band, DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
    };
    if (m_kind == kTileKindHead) {
        CString count;
        line(6, m_first, stateColour);
        line(21, m_third, kWhite);
        // A space between the count and its word: "1 Channel", not "1Channel".
        count.Format(L"%d ", m_channelCount);
        line(36, count + Text(L"Channel"), kGrey);
        count.Format(L"%d ", m_armedCount);
        line(51, count + Text(L"AlarmArm"), kGreen);
        count.Format(L"%d ", m_alarmCount);
        line(66, count + Text(L"Alarm"), kRed);
    } else {
        // These tiles start at 21, leaving the top band to the icon and the iDms count; a head
        // tile has no icon and starts at 6.
        line(21, m_first, kWhite);
        line(36, m_second, stateColour);
        line(51, m_third, kWhite);
        if (m_kind > 99 && m_idmsAlarmCount >= 1) {
            CString count;
            count.Format(L"%d", m_idmsAlarmCount);
            CRect band(30, 3, right, 19);
            pDC->SetTextColor(kRed);
            pDC->DrawText(count, &band, DT_LEFT | DT_SINGLELINE | DT_VCENTER);
        }
    }
    if (oldFont)
        pDC->SelectObject(oldFont);
}

// Null when there is no window or the parent does not implement the interface; the handlers then
// notify nobody.
IAlarmTileParent* CAlarmShowBtn::Parent() const
{
    return dynamic_cast<IAlarmTileParent*>(GetSafeHwnd() ? GetParent() : nullptr);
}

void CAlarmShowBtn::OnLButtonDown(UINT, CPoint point)
{
    IAlarmTileParent* parent = Parent();
    if (!parent)
        return;
    // An arming click passes its screen position and rules a menu out. A click on a head tile, or
    // one that may not arm, passes no position and allows a menu.
    if (m_kind != kTileKindHead && parent->MayArmByClick()) {
        ClientToScreen(&point);
        const POINT screen = point;
        parent->OnTileClick(this, &screen, false);
    } else {
        parent->OnTileClick(this, nullptr, true);
    }
}

void CAlarmShowBtn::OnRButtonDown(UINT, CPoint point)
{
    if (IAlarmTileParent* parent = Parent()) {
        ClientToScreen(&point);
        const POINT screen = point;
        parent->OnTileClick(this, &screen, true);
    }
}

// The second press of a quick pair arrives here instead of in OnLButtonDown, so a double click
// reports one tile click first and then, on a head tile only, the toggle.
void CAlarmShowBtn::OnLButtonDblClk(UINT, CPoint)
{
    if (m_kind != kTileKindHead)
        return;
    m_expanded = m_expanded ? 0 : 1;
    if (IAlarmTileParent* parent = Parent())
        parent->OnHeadTileToggled(this);
}

// The tooltip is not told of mouse movement by itself; it appears only because the moves are
// relayed to it.
void CAlarmShowBtn::OnMouseMove(UINT, CPoint point)
{
    if (!m_toolTip || !m_toolTip->GetSafeHwnd())
        return;
    MSG msg{GetSafeHwnd(), WM_MOUSEMOVE, 0, MAKELPARAM(point.x, point.y), 0, {point.x, point.y}};
    m_toolTip->RelayEvent(&msg);
}

// Claims the background as erased, which avoids flicker, since DrawItem covers every pixel.
BOOL CAlarmShowBtn::OnEraseBkgnd(CDC*)
{
    return TRUE;
}
