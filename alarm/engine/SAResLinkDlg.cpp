/*
 * Shows the resources linked to one alarm record in four window rows and turns a press on a row's
 * button into a jump to playback. Load only keeps the entries and the span; FillList draws them,
 * so it has to run after Load and once the list control exists. SwitchTo and OnPlayAll work from
 * the same kept entries, and both go through OpenPlayback before they look up the playback window
 * by its role.
 */
#include "alarm/engine/SAResLinkDlg.h"

#include "alarm/engine/AlarmListColumns.h"
#include "alarm/engine/LinkJumpRules.h"
#include "core/context/CommonData.h"
#include "core/events/RoutingMessages.h"
#include "core/language/InitLanguage.h"
#include "core/roles/BottomToolTargets.h"
#include "core/roles/DeviceTreeTargets.h"
#include "core/roles/PlaybackLinkTargets.h"
#include "core/roles/WindowRights.h"
#include "organisation/model/OrgDirectoryPart.h"
#include "organisation/model/OrganizationDirectory.h"
#include "organisation/model/TreeNodes.h"
#include "platform/win/CodePage.h"
#include "platform/win/DataExchange.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr COLORREF kListColour = RGB(173, 171, 166);
// The list draws a cell button as one box holding its label.
constexpr int kLinkListKind = 3;

// A null result covers a missing context, an empty slot and a window that lacks the role, so
// callers test it before use.
template <class Role>
Role* PlaybackRole()
{
    CCommonData* context = CCommonData::PeekInstance();
    return context ? dynamic_cast<Role*>(context->GetWindow(SLOT_PLAYBACK)) : nullptr;
}

} // namespace

BEGIN_MESSAGE_MAP(CSAResLinkDlg, CDialog)
    ON_MESSAGE(WM_PLIST_LABELBUTTON, &CSAResLinkDlg::OnSwitchTo)
    ON_BN_CLICKED(IDC_SARL_PLAY_ALL, &CSAResLinkDlg::OnPlayAll)
END_MESSAGE_MAP()

CSAResLinkDlg::CSAResLinkDlg() : CDialog(IDD, nullptr) {}

CSAResLinkDlg::~CSAResLinkDlg()
{
    // The window goes here, while m_list is still alive; the base destructor runs only after the
    // members are destroyed.
    DestroyWindow();
}

BOOL CSAResLinkDlg::Create(CWnd* pParentWnd)
{
    return CDialog::Create(IDD, pParentWnd);
}

void CSAResLinkDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_SARL_LIST, m_list);
}

BOOL CSAResLinkDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CInitLanguage::GetInstance()->TranslateWindow(this);
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    m_list.SetBkColor(kListColour);
    m_list.SetTextBkColor(kListColour);
    m_list.m_nListKind = kLinkListKind;
    constexpr tagListColumn columns[] = {{L"Window", LVCFMT_LEFT, 60}, {L"DeviceName", LVCFMT_CENTER, 100},
                                         {L"ChannelName", LVCFMT_CENTER, 100}, {L"Playback", LVCFMT_CENTER, 100},
                                         {L"LocalFile", LVCFMT_CENTER, 100}};
    InsertListColumns(m_list, columns);
    return TRUE;
}

void CSAResLinkDlg::Load(int64_t start, int64_t end, const std::vector<tagAlarmRecordLink>& entries)
{
    m_entries = entries;
    m_start = start;
    m_end = end;
}

void CSAResLinkDlg::FillList()
{
    m_list.DeleteAllRows();
    CString number;
    // All four rows are made first, so the entries may come in any order and a window without one
    // keeps an empty row.
    for (int row = 0; row < 4; ++row) {
        number.Format(L"%d", row + 1);
        m_list.InsertItem(row, number);
    }
    const CString switchTo = LangText(L"SwitchTo");
    for (const tagAlarmRecordLink& entry : m_entries) {
        // Windows count from 1 and rows from 0: window 4 goes to row 3, while window 0 or 5 is
        // skipped.
        const int row = entry.window - 1;
        if (row < 0 || row > 3)
            continue;
        m_list.SetItemText(row, 1, FieldWide(entry.deviceTitle));
        m_list.SetItemText(row, 2, FieldWide(entry.channelName));
        m_list.SetCellButton(row, 3, switchTo, switchTo);
        m_list.SetCellButton(row, 4, switchTo, switchTo);
    }
    m_list.ShowWindow(SW_SHOW);
}

CString CSAResLinkDlg::RowText(int row, int column) const
{
    return m_list.GetItemText(row, column);
}

LRESULT CSAResLinkDlg::OnSwitchTo(WPARAM wParam, LPARAM)
{
    // The message packs the column in the high word and the row in the low word: 0x00030002 is
    // column 3, row 2.
    SwitchTo(static_cast<int>(HIWORD(wParam)), static_cast<int>(LOWORD(wParam)));
    return 0;
}

void CSAResLinkDlg::SwitchTo(int column, int row)
{
    // The "LocalFile" column has nothing to open.
    if (column != 3)
        return;
    const auto entry = std::find_if(m_entries.begin(), m_entries.end(),
                                    [row](const tagAlarmRecordLink& e) { return e.window == row + 1; });
    if (entry == m_entries.end())
        return;
    COrganizationDirectory* directory = GetOrgDirectory(CCommonData::PeekInstance());
    CFLDevice* device = directory ? directory->FindDevice(entry->deviceId) : nullptr;
    // A network camera is addressed as a device, so its channel stays null; for other devices the
    // entry's channel is looked up.
    CFLChannel* channel = device && !IsIpcDevice(device) ? directory->FindChannel(device, entry->channel) : nullptr;
    tagPlaybackJump jump;
    // The jump is worked out before anything is opened, so an entry that yields none leaves the
    // current page in view.
    if (!PlaybackJumpOf(device, channel, jump))
        return;
    if (!OpenPlayback())
        return;
    if (auto* playback = PlaybackRole<IPlaybackDlgTreeTarget>())
        playback->LocateAndQuery(jump.key.c_str(), jump.isDevice, static_cast<int>(m_start), static_cast<int>(m_end));
}

void CSAResLinkDlg::OnPlayAll()
{
    if (!OpenPlayback())
        return;
    if (auto* playback = PlaybackRole<IPlaybackLinkedResourcesTarget>())
        playback->PlayLinkedResources(m_start, m_entries);
}

bool CSAResLinkDlg::OpenPlayback()
{
    CCommonData* context = CCommonData::PeekInstance();
    // With the bar present its answer is final; the container below is tried only when there is no
    // bar.
    if (auto* bottom = context ? dynamic_cast<IBottomToolTreeTarget*>(context->GetWindow(SLOT_BOTTOM_TOOL)) : nullptr)
        return bottom->OpenPlaybackPage();
    // Without the bar the container that holds this page is shown, under the same right.
    if (!UserMayOpen(GUARDED_PLAYBACK_PAGE))
        return false;
    // Walks up the parents to the nearest one with the container role; if none has it, the caller
    // stops.
    for (CWnd* owner = GetParent(); owner; owner = owner->GetParent())
        if (auto* container = dynamic_cast<IPlaybackWindowRole*>(owner)) {
            container->ShowDefaultPage();
            return true;
        }
    return false;
}
