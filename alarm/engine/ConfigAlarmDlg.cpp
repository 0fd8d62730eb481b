/*
 * Shows one alarm task's sources as list rows and writes ticks and iDms choices straight into the
 * copy of the task that m_editor holds. Each row carries its source's id as item data, and the
 * handlers go from row to id to source: a source whose device the organisation directory no longer
 * has gets no row, so row numbers need not match positions in the task. PrepareToShow fetches the
 * records each time the window opens, unless unsaved work is kept. CloseEditor empties the editor
 * and hides the window, so the same window serves the next opening. The engine is reached through
 * posted commands.
 */
#include "alarm/engine/ConfigAlarmDlg.h"

#include "alarm/engine/AlarmArming.h"
#include "alarm/engine/AlarmContextLookups.h"
#include "alarm/engine/AlarmEngine.h"
#include "alarm/engine/AlarmEngineCodes.h"
#include "alarm/engine/AlarmListColumns.h"
#include "alarm/engine/AlarmSourceTree.h"
#include "alarm/engine/AlarmTaskEditRules.h"
#include "alarm/engine/AlarmText.h"
#include "core/context/CommonData.h"
#include "core/events/RoutingMessages.h"
#include "core/language/InitLanguage.h"
#include "organisation/model/FLAlarm.h"
#include "organisation/model/FLAlarmHost.h"
#include "organisation/model/FLChannel.h"
#include "organisation/model/FLDevice.h"
#include "organisation/model/FLiDms.h"
#include "organisation/model/FLiDmsChannel.h"
#include "organisation/model/OrgDirectoryPart.h"
#include "organisation/model/OrganizationDirectory.h"
#include "platform/win/CodePage.h"
#include "platform/win/DataExchange.h"
#include "res/resource.h"

#include <algorithm>
#include <cstring>

namespace {

// The list's size in pixels, whatever the window's.
constexpr int kListWidth = 545;
constexpr int kListHeight = 382;

// Columns 3..6 and the alarmtype bit each one shows.
constexpr struct
{
    // Zero-based index in m_list, so 3 is "Detect" and 6 is "External"; it has to stay in step
    // with the columns inserted in OnInitDialog.
    int column;
    int bit;
} kCheckColumns[] = {{3, kArmMotion}, {4, kArmVideoLoss}, {5, kArmCover}, {6, kArmInput}};

// Yields 0 for a column without a check box. OnCellCheck can use that unchecked, since or-ing 0 or
// masking with ~0 leaves alarmtype as it was.
int BitOfColumn(int column)
{
    for (const auto& entry : kCheckColumns)
        if (entry.column == column)
            return entry.bit;
    return 0;
}

// The iDms row's button shows how many alarm kinds are chosen. The count is
// the button's own text: in this list's layout a caption would stand under
// the check box of the "External" cell.
CString ChosenKindsCount(const tagAlarmParam& source)
{
    // Only the value 1 counts as chosen: entries 1, 0, 1, 2 give the caption "2".
    int chosen = 0;
    for (uint8_t kind : source.idmsalarm)
        chosen += kind == 1 ? 1 : 0;
    CString caption;
    caption.Format(L"%d", chosen);
    return caption;
}

// Reads at most 32 bytes, so a name that fills its field without a terminator is not overrun. A
// shorter field passed here has to contain a terminator.
CString Narrow(const char* field)
{
    return CString(kavo::ToWide(std::string(field, strnlen(field, 32))).c_str());
}

} // namespace

// The button handlers up to OnExit mostly forward to m_editor. The last three entries are
// messages, not control notifications: an organisation reload refills the tree, and the list
// reports its check boxes and label buttons with the cell packed into wParam.
BEGIN_MESSAGE_MAP(CConfigAlarmDlg, CDialog)
    ON_WM_DESTROY()
    ON_WM_CLOSE()
    ON_WM_SIZE()
    ON_CBN_SELCHANGE(IDC_CFGALARM_NAME_COMBO, &CConfigAlarmDlg::OnSelectTask)
    ON_BN_CLICKED(IDC_CFGALARM_NEW, &CConfigAlarmDlg::OnNew)
    ON_BN_CLICKED(IDC_CFGALARM_MODIFY, &CConfigAlarmDlg::OnModify)
    ON_BN_CLICKED(IDC_CFGALARM_DELETE, &CConfigAlarmDlg::OnDelete)
    ON_BN_CLICKED(IDC_CFGALARM_ADD, &CConfigAlarmDlg::OnAddSources)
    ON_BN_CLICKED(IDC_CFGALARM_REMOVE, &CConfigAlarmDlg::OnRemoveSources)
    ON_BN_CLICKED(IDC_CFGALARM_SAVE, &CConfigAlarmDlg::OnSave)
    ON_BN_CLICKED(IDC_CFGALARM_CANCEL, &CConfigAlarmDlg::OnCancelEdit)
    ON_BN_CLICKED(IDC_CFGALARM_EXIT, &CConfigAlarmDlg::OnExit)
    ON_NOTIFY(NM_DBLCLK, IDC_CFGALARM_TREE, &CConfigAlarmDlg::OnTreeDblClk)
    ON_NOTIFY(TVN_GETINFOTIP, IDC_CFGALARM_TREE, &CConfigAlarmDlg::OnTreeGetInfoTip)
    ON_MESSAGE(WM_KAVO_ORG_RELOADED, &CConfigAlarmDlg::OnRefreshTree)
    ON_MESSAGE(WM_PLIST_CHECKTOGGLED, &CConfigAlarmDlg::OnCellCheck)
    ON_MESSAGE(WM_PLIST_LABELBUTTON, &CConfigAlarmDlg::OnCellButton)
END_MESSAGE_MAP()

namespace {

// Filled by position, so the ids have to keep the order of the struct's fields; two swapped ids
// would still compile.
constexpr tagAlarmEditorIds kTaskEditorIds{IDC_CFGALARM_NEW,    IDC_CFGALARM_MODIFY, IDC_CFGALARM_DELETE,
                                           IDC_CFGALARM_ADD,    IDC_CFGALARM_REMOVE, IDC_CFGALARM_SAVE,
                                           IDC_CFGALARM_CANCEL};

constexpr tagAlarmRecordKind kTaskKind{L"Alarmtask is running!",
                                       L"Are you sure to delete the task?",
                                       L"Do you save this alarmtask?",
                                       L"Subzone",
                                       kLastEditorTaskId,
                                       kSaveTasks,
                                       kCmdSwitchTask,
                                       {kLogTaskNew, kLogTaskModified, kLogTaskDeleted}};

} // namespace

// m_controls and m_editor take references to members, so the declaration order in the class
// matters: the combo and edit come first, then m_controls, then m_editor.
CConfigAlarmDlg::CConfigAlarmDlg()
    : CDialog(IDD, nullptr), m_controls(*this, m_combo, m_editName, kTaskEditorIds),
      m_editor(*this, m_controls, m_combo, m_editName, kTaskKind)
{
}

// The window goes while this object is still whole. Left to a base destructor, the list, tree and
// editor members would already be gone, and virtual calls would no longer reach this class.
CConfigAlarmDlg::~CConfigAlarmDlg()
{
    DestroyWindow();
}

void CConfigAlarmDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_CFGALARM_NAME_COMBO, m_combo);
    DDX_Control(pDX, IDC_CFGALARM_NAME_EDIT, m_editName);
    DDX_Control(pDX, IDC_CFGALARM_TREE, m_tree);
    DDX_Control(pDX, IDC_CFGALARM_LIST, m_list);
}

BOOL CConfigAlarmDlg::OnInitDialog()
{
    // The base call runs DoDataExchange, which attaches m_list, m_tree and the others; nothing
    // below may move ahead of it.
    CDialog::OnInitDialog();
    CInitLanguage* language = CInitLanguage::GetInstance();
    language->TranslateWindow(this);
    ClaimWindowSlot(SLOT_CONFIG_ALARM, this);
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    m_list.m_clrBorder = RGB(173, 171, 166);
    m_list.m_clrBk = RGB(173, 171, 166);
    m_list.m_nListKind = 8;
    // The order fixes the indexes used in AddSourceRow and kCheckColumns. The widths add up to 40
    // + 2 * 100 + 4 * 70 = 520, which fits in the 545 of kListWidth.
    constexpr tagListColumn columns[] = {{L"NO.", LVCFMT_CENTER, 40}, {L"Device", LVCFMT_LEFT, 100},
                                         {L"Channel", LVCFMT_LEFT, 100}, {L"Detect", LVCFMT_CENTER, 70},
                                         {L"Lose", LVCFMT_CENTER, 70}, {L"Cover", LVCFMT_CENTER, 70},
                                         {L"External", LVCFMT_CENTER, 70}};
    InsertListColumns(m_list, columns);
    // Called directly for the first fill; later fills come with WM_KAVO_ORG_RELOADED.
    OnRefreshTree(0, 0);
    m_controls.SetButtons(true, false);
    ShowViewMode();
    return TRUE;
}

LRESULT CConfigAlarmDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The message is handled first, so Follow sees the state the handler left, such as an edit
    // just begun or saved.
    const LRESULT result = CDialog::WindowProc(message, wParam, lParam);
    m_keepAbove.Follow();
    return result;
}

void CConfigAlarmDlg::OnDestroy()
{
    ReleaseWindowSlot(SLOT_CONFIG_ALARM, this);
    CDialog::OnDestroy();
}

void CConfigAlarmDlg::PostEngine(int command, int param1, int param2) const
{
    // Without an engine the command is dropped silently.
    if (CAlarmEngine* engine = ContextAlarmEngine())
        engine->PostCommand(command, param1, param2);
}

void CConfigAlarmDlg::SizeList()
{
    // WM_SIZE can arrive before the list control is attached, hence the handle check.
    if (m_list.GetSafeHwnd())
        m_list.SetWindowPos(nullptr, 0, 0, kListWidth, kListHeight, SWP_NOMOVE | SWP_NOZORDER);
}

void CConfigAlarmDlg::OnSize(UINT nType, int cx, int cy)
{
    CDialog::OnSize(nType, cx, cy);
    SizeList();
}

void CConfigAlarmDlg::PrepareToShow()
{
    if (!GetSafeHwnd())
        return;
    // Hidden with an unsaved task (not closed): shown again as it was left.
    if (m_editor.KeepsUnsavedCopy())
        return;
    m_editor.FetchRecords();
    // A loaded document may hold source ids the table does not know yet.
    PostEngine(kCmdRebuildSourceIds, 0, 0);
    m_editor.Refill();
    SizeList();
}

void CConfigAlarmDlg::SwitchAlarmItem(int id, bool on)
{
    m_editor.Switch(id, on);
}

void CConfigAlarmDlg::FillTaskCombo()
{
    m_editor.FillCombo();
}

void CConfigAlarmDlg::OnSelectTask()
{
    // Negative when nothing is selected; item data may be read only for a real index.
    const int index = m_combo.GetCurSel();
    if (index >= 0)
        SelectTask(static_cast<int>(m_combo.GetItemData(index)), false);
}

void CConfigAlarmDlg::ShowTaskChannels(int id)
{
    // Cleared before the lookup, so an unknown id leaves an empty list and not the previous task's
    // rows.
    m_list.DeleteAllRows();
    auto it = m_editor.Records().find(id);
    if (it == m_editor.Records().end())
        return;
    // Advances only for a source that got a row: if the second of three is skipped, the others
    // take rows 0 and 1 and are numbered 1 and 2.
    int row = 0;
    for (tagAlarmParam& source : it->second.channels)
        if (AddSourceRow(source, row))
            ++row;
}

// Adds nothing and returns false when the directory or the source's device is not found. Otherwise
// it also refreshes the names inside the source itself, which is why the parameter is not const.
bool CConfigAlarmDlg::AddSourceRow(tagAlarmParam& source, int row)
{
    COrganizationDirectory* directory = GetOrgDirectory(CCommonData::PeekInstance());
    if (!directory)
        return false;
    switch (source.devtype) {
    case kSourceIdms: {
        CFLiDms* unit = directory->FindIDms(source.devid);
        if (!unit)
            return false;
        CopyField(source.devname, unit->iDmsName);
        // If only the channel is missing, the row still appears with the channel name stored in
        // the source. The input and channel cases below do the same.
        if (CFLiDmsChannel* channel = directory->FindIDmsChannel(unit, source.chlindex))
            CopyField(source.chlname, channel->channelName);
        break;
    }
    case kSourceAlarmHost: {
        CFLAlarmHost* host = directory->FindAlarmHost(source.devid);
        if (!host)
            return false;
        CopyField(source.devname, host->hostName);
        // A host source has no channel of its own, so both name columns show the host.
        CopyField(source.chlname, host->hostName);
        break;
    }
    // Takes devices, their inputs and every remaining type, which is looked up as a device
    // channel.
    default: {
        CFLDevice* device = directory->FindDevice(source.devid);
        if (!device)
            return false;
        CopyField(source.devname, device->deviceName);
        if (source.devtype == kSourceDevice) {
            CopyField(source.chlname, device->deviceName);
        } else if (source.devtype == kSourceInput) {
            if (CFLAlarm* input = directory->FindAlarmInput(device, source.chlindex))
                CopyField(source.chlname, input->alarmName);
        } else if (CFLChannel* channel = directory->FindChannel(device, source.chlindex)) {
            CopyField(source.chlname, channel->channelName);
        }
        break;
    }
    }
    CString number;
    number.Format(L"%d", row + 1);
    const int item = m_list.InsertItem(row, number);
    m_list.SetItemText(item, 1, Narrow(source.devname));
    m_list.SetItemText(item, 2, Narrow(source.chlname));
    for (const auto& entry : kCheckColumns) {
        // alarmtype says which kinds are ticked, valid which of them the user may tick; a kind can
        // be ticked and still greyed.
        m_list.SetCellCheck(item, entry.column, (source.alarmtype & entry.bit) ? TRUE : FALSE);
        m_list.EnableCellCheck(item, entry.column, (source.valid & entry.bit) ? TRUE : FALSE);
    }
    if (source.devtype == kSourceIdms) {
        m_list.SetCellButton(item, 6, L"", ChosenKindsCount(source));
    }
    // The link back to the source for OnCellCheck, OnCellButton and SetIDmsChoice.
    m_list.SetItemData(item, static_cast<DWORD_PTR>(source.id));
    return true;
}

LRESULT CConfigAlarmDlg::OnCellCheck(WPARAM wParam, LPARAM lParam)
{
    tagAlarmTask* task = CurrentTask();
    if (!task)
        return -1;
    // The row comes from the selection; wParam supplies only the column, in its high word.
    POSITION position = m_list.GetFirstSelectedItemPosition();
    const int row = position ? m_list.GetNextSelectedItem(position) : -1;
    if (row < 0)
        return 0;
    const int bit = BitOfColumn(static_cast<int>(HIWORD(wParam)));
    const auto id = static_cast<int32_t>(m_list.GetItemData(row));
    // Runs through the whole task, so entries sharing the id change together.
    for (tagAlarmParam& source : task->channels) {
        if (source.id != id)
            continue;
        if (lParam & 0xFF)
            source.alarmtype |= bit;
        else
            source.alarmtype &= ~bit;
    }
    // A toggle in view mode is an edit too: closing asks to save it.
    task->change = kChangeEditing;
    return 0;
}

LRESULT CConfigAlarmDlg::OnCellButton(WPARAM wParam, LPARAM)
{
    // Unlike the check boxes, the iDms kinds can be opened only while a task is being edited.
    if (m_editor.EditMode() == kEditView)
        return 0;
    tagAlarmTask* task = CurrentTask();
    const int row = static_cast<int>(LOWORD(wParam));
    if (!task || row >= m_list.GetItemCount())
        return 0;
    const auto id = static_cast<int32_t>(m_list.GetItemData(row));
    const auto source = std::find_if(task->channels.begin(), task->channels.end(),
                                     [id](const tagAlarmParam& entry) { return entry.id == id; });
    if (source == task->channels.end())
        return 0;
    // The chooser is created on first use and kept for later clicks.
    if (!m_idmsDlg.GetSafeHwnd() && !m_idmsDlg.Create(CConfigiDmsDlg::IDD, this))
        return 0;
    // The row goes along so that the chooser's OK can name it in SetIDmsChoice.
    m_idmsDlg.ShowForTask(reinterpret_cast<const char*>(source->idmsalarm), row);
    CRect over;
    GetWindowRect(&over);
    constexpr int kWidth = 251;
    constexpr int kHeight = 223;
    // Centred over the editor: with a left edge of 100 and a width of 851, x is 100 + (851 - 251)
    // / 2 = 400.
    m_idmsDlg.SetWindowPos(&CWnd::wndTop, over.left + (over.Width() - kWidth) / 2,
                           over.top + (over.Height() - kHeight) / 2, kWidth, kHeight, SWP_SHOWWINDOW);
    if (CCommonData* context = CCommonData::PeekInstance())
        context->AddPopup(m_idmsDlg.GetSafeHwnd());
    return 0;
}

void CConfigAlarmDlg::SetIDmsChoice(const char* kinds, int count, int row)
{
    // The answer comes after the click that opened the chooser, so the task and the row are
    // checked again.
    tagAlarmTask* task = CurrentTask();
    if (!task || !kinds || row < 0 || row >= m_list.GetItemCount())
        return;
    const auto id = static_cast<int32_t>(m_list.GetItemData(row));
    for (tagAlarmParam& source : task->channels) {
        if (source.id != id)
            continue;
        // A negative count copies nothing and a larger one stops at the array's size. With a
        // smaller count, the kinds beyond it keep their values.
        const int bytes = std::clamp(count, 0, static_cast<int>(sizeof source.idmsalarm));
        std::memcpy(source.idmsalarm, kinds, static_cast<size_t>(bytes));
        m_list.SetCellButton(row, 6, L"", ChosenKindsCount(source));
    }
}

LRESULT CConfigAlarmDlg::OnRefreshTree(WPARAM, LPARAM)
{
    RefillAlarmSourceTree(m_tree, 8);
    return 0;
}

void CConfigAlarmDlg::OnClose()
{
    // The base handler is not called, as its default would destroy the window instead of hiding
    // it.
    CloseEditor();
}

void CConfigAlarmDlg::OnExit()
{
    CloseEditor();
}

void CConfigAlarmDlg::CloseEditor()
{
    // A false answer leaves the window open with its contents untouched.
    if (!m_editor.OfferSaveOnClose())
        return;
    PostEngine(kCmdRebuildSourceIds, 0, 0);
    m_editor.Empty();
    ShowWindow(SW_HIDE);
}
