/*
 * Lists the devices the user may see as blocks of five rows, with alarm icons and stream rates in
 * a column per channel. ReloadDeviceList collects the devices at once and then adds their rows in
 * slices of the message loop. Each block leaves records in m_rows, indexed by device id, and alarm
 * and state events find their cells through them. Streams that are open are kept as copied records
 * in m_playing, which the timer walks to refresh the rates. EndFill must precede any clearing of
 * rows.
 */
#include "organisation/state/DeviceState.h"

#include "core/context/CommonData.h"
#include "core/context/SliceQueue.h"
#include "core/language/InitLanguage.h"
#include "organisation/model/ListedSources.h"
#include "organisation/model/SourceAccess.h"
#include "organisation/model/OrganizationDirectory.h"
#include "organisation/tree/DeviceTreeEnv.h"
#include "platform/win/CodePage.h"
#include "platform/win/CommCtrl.h"
#include "platform/win/Dc.h"
#include "platform/win/GdiObject.h"
#include "platform/win/Resource.h"
#include "platform/win/WinCrt.h"
#include "platform/win/WinUser.h"
#include "toolkit/ColumnFit.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

namespace {

// These values are passed to the module as they stand and arrive again in OnAlarm, so they cannot
// be renumbered here alone.
enum AlarmKind : int
{
    KIND_VIDEO_LOSS = 1,
    KIND_EXTERNAL = 2,
    KIND_MOTION = 3,
    KIND_COVER = 4
};

// Where an alarm kind shows in a block, and its three images.
struct tagAlarmLook
{
    int kind;
    // Row within the block of five, 0 at the top. It has to match the order of BlockKinds.
    int rowOffset;
    // This and the next two are positions in kIcons.
    int alarming;
    int armed;
    int notArmed;
};

// Offset 1 is missing because the second row of a block holds the stream rates. Example: motion in
// a block starting at row 10 shows in row 12, with image 6 while alarming.
constexpr tagAlarmLook kLooks[] = {
    {KIND_VIDEO_LOSS, 4, 2, 10, 3},
    {KIND_EXTERNAL, 0, 4, 11, 5},
    {KIND_MOTION, 2, 6, 12, 7},
    {KIND_COVER, 3, 8, 13, 9},
};
// A cell of the list draws a 16-pixel icon and a gap before its text.
constexpr int kCellIconRoom = 20;

// The kinds of a channel column, in the order they are asked.
constexpr int kChannelKinds[] = {KIND_VIDEO_LOSS, KIND_COVER, KIND_MOTION};

// Positions in kIcons, the offline pair standing at its end.
enum StateImage : int
{
    IMAGE_RECORDER_ONLINE = 0,
    IMAGE_IPC_ONLINE = 1,
    IMAGE_RECORDER_OFFLINE = 14,
    IMAGE_IPC_OFFLINE = 15
};

// In image-list order.
constexpr UINT kIcons[] = {IDI_RECORDER,           IDI_IPC,                IDI_VIDEOLOSS_ALARM, IDI_VIDEOLOSS_DISARMED,
                           IDI_EXTERNAL_ALARM,     IDI_EXTERNAL_DISARMED,  IDI_MOTION_ALARM,    IDI_MOTION_DISARMED,
                           IDI_COVER_ALARM,        IDI_COVER_DISARMED,     IDI_VIDEOLOSS_ARMED, IDI_EXTERNAL_ARMED,
                           IDI_MOTION_ARMED,       IDI_COVER_ARMED,        IDI_RECORDER_OFFLINE, IDI_IPC_OFFLINE};

// Gives null for an unknown kind. OnAlarm checks for that, as its kind comes from outside; the
// other callers pass kinds from this file and use the result directly.
const tagAlarmLook* LookOf(int kind)
{
    for (const tagAlarmLook& look : kLooks) {
        if (look.kind == kind)
            return &look;
    }
    return nullptr;
}

template <size_t N>
std::string FieldText(const char (&field)[N])
{
    // Bounded by the array size, so a field filled to its last byte without a zero is read
    // correctly.
    return std::string(field, strnlen(field, N));
}

CString RateText(int rate)
{
    CString text;
    // Whole numbers, rounded down: a rate of 131072 shows 1024, and one below 128 shows 0.
    text.Format(L"%d", rate * 8 / 1024);
    return text;
}

bool SameId(const tagDeviceStateList& record, const char* deviceId)
{
    return std::strncmp(record.deviceId, deviceId, sizeof(record.deviceId)) == 0;
}

// The part of an id the rows keep and compare.
std::string RowIdText(const char* deviceId)
{
    // Bounded by the id field of a row, so a longer id gives a key no longer than that field.
    return std::string(deviceId, strnlen(deviceId, sizeof(tagDeviceStateList::deviceId)));
}

// RowsOf returns a reference and needs something lasting to refer to when a device has no rows.
const std::vector<size_t> kNoRows;

// The kind names of a block's rows, top to bottom.
std::array<const wchar_t*, CDeviceState::kRowsPerDevice> BlockKinds(bool ipc)
{
    // These are language keys, looked up by the callers. The cover key differs between the two
    // device types.
    return {L"OuterAlarm", L"MaLiuInfo", L"Moving Detect", ipc ? L"VideoCover" : L"Video Cover", L"Video Lose"};
}

// Device names and kind names ("Barrier IPC 2", "Motion Detection") are wider
// than the columns' own widths; every cell keeps room for its icon. The names
// were measured as their rows came (widestName); the end of a fill measures
// only the few kind names.
void FitFilledColumns(CListCtrl& list, const std::vector<tagDeviceStateList>& rows, const CWidestText& widestName)
{
    // Index 0 stands for recorders, 1 for IPCs; only the kind names that really appear are
    // measured.
    bool kindsOf[2] = {false, false};
    for (const tagDeviceStateList& record : rows) {
        if (record.recordType == CDeviceState::RECORD_IPC)
            kindsOf[1] = true;
        else if (record.recordType == CDeviceState::RECORD_RECORDER)
            kindsOf[0] = true;
    }
    // No device was listed, so the columns keep their widths.
    if (!kindsOf[0] && !kindsOf[1])
        return;
    CWidestText widestKind;
    for (const bool ipc : {false, true})
        if (kindsOf[ipc ? 1 : 0])
            for (const wchar_t* kind : BlockKinds(ipc))
                widestKind.Add(list, LangText(kind));
    FitColumnToTexts(list, 0, {widestName.Text()}, kCellIconRoom);
    FitColumnToTexts(list, 1, {widestKind.Text()}, kCellIconRoom);
}

} // namespace

BEGIN_MESSAGE_MAP(CDeviceState, CDialog)
    ON_WM_CREATE()
    ON_WM_TIMER()
    ON_WM_CLOSE()
    ON_WM_SIZE()
END_MESSAGE_MAP()

CDeviceState::CDeviceState(CWnd* pParent) : CDialog(IDD, pParent) {}

int CDeviceState::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    // On -1 Windows gives up creating the window, so it must not get into the window table.
    if (CDialog::OnCreate(lpCreateStruct) == -1)
        return -1;
    CInitLanguage::GetInstance()->TranslateWindow(this);
    if (CCommonData* context = CCommonData::PeekInstance())
        context->SetWindow(SLOT_DEVICE_STATE, this);
    return 0;
}

BOOL CDeviceState::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The list must be attached to its control before columns, images or rows can be added.
    m_list.SubclassDlgItem(IDC_DEVICE_STATE_LIST, this);
    m_list.InsertColumn(0, LangText(L"Devicelist"), LVCFMT_LEFT, 90);
    m_list.InsertColumn(1, LangText(L"Type"), LVCFMT_LEFT, 100);
    for (int n = 1; n <= kChannelColumns; ++n) {
        CString header;
        header.Format(L"%d", n);
        // Headings count from 1, channels from 0: heading "1" is column 2 and belongs to channel
        // 0. Elsewhere the column is therefore the channel number plus 2.
        m_list.InsertColumn(n + 1, LangText(header), LVCFMT_CENTER, 40);
    }
    FitColumnsToHeadings(m_list);
    m_images.Create(16, 16, ILC_COLORDDB | ILC_MASK, 16, 1);
    // The position in kIcons becomes the image number, on which kLooks and StateImage rely.
    for (UINT icon : kIcons)
        m_images.Add(LoadIcon(AfxGetInstanceHandle(), MAKEINTRESOURCE(icon)));
    m_list.SetImageList(&m_images, LVSIL_SMALL);
    // LVS_EX_SUBITEMIMAGES lets cells beyond the first column show an icon; without it the alarm
    // images would not appear.
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_GRIDLINES | LVS_EX_SUBITEMIMAGES |
                            LVS_EX_FULLROWSELECT);
    SetTimer(kRateTimer, kRatePeriodMs, nullptr);
    return TRUE;
}

BOOL CDeviceState::PreTranslateMessage(MSG* pMsg)
{
    // Keeps Escape and Enter from reaching the dialog's default Cancel and OK handling.
    if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_ESCAPE || pMsg->wParam == VK_RETURN))
        return TRUE;
    return CDialog::PreTranslateMessage(pMsg);
}

void CDeviceState::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == kRateTimer)
        RefreshStreamRates();
    CDialog::OnTimer(nIDEvent);
}

void CDeviceState::OnClose()
{
    // Closing just hides the window. Its rows, records and timer stay, so events keep it current
    // until it is shown again.
    ShowWindow(SW_HIDE);
}

// The window has a sizing border: its one list fills it at any size.
void CDeviceState::OnSize(UINT nType, int cx, int cy)
{
    CDialog::OnSize(nType, cx, cy);
    // A size message can come before OnInitDialog has attached the list.
    if (m_list.GetSafeHwnd())
        m_list.MoveWindow(0, 0, cx, cy);
}

// Building the list.

CDeviceState::~CDeviceState()
{
    // The fill's callback holds this object's pointer and must not run after it is gone.
    EndFill();
}

// The playing records address rows of the old blocks: they go with them,
// and the live view reports its streams again as they open.
void CDeviceState::ReloadDeviceList()
{
    // Stops a fill still under way before its rows are cleared; a later slice would go on from the
    // old device list.
    EndFill();
    m_rows.clear();
    // Holds positions in m_rows, so the two are cleared together.
    m_rowsOfDevice.clear();
    m_playing.clear();
    m_nextRow = 0;
    m_list.DeleteAllItems();
    COrganizationDirectory* directory = TreeDirectory();
    if (directory == nullptr)
        return;
    // The whole tree is walked here in one go; only the adding of rows is spread over slices.
    for (const auto& [index, node] : directory->GetRoot()->departments) {
        if (auto* department = dynamic_cast<CFLDepartment*>(node))
            CollectDevices(department);
    }
    m_fill.Begin([this](CSliceBudget& budget) { return FillSlice(budget); });
}

// Adds whole devices until the budget is spent, and returns true when the fill is over. The
// collected device pointers are used across slices, so the devices must live until the fill ends
// or EndFill is called.
bool CDeviceState::FillSlice(CSliceBudget& budget)
{
    // Without its window the list can take no rows: what is waiting is dropped and the fill
    // reported as over.
    if (!m_list.GetSafeHwnd()) {
        m_fillDevices.clear();
        m_playingLater.clear();
        return true;
    }
    while (m_fillNext < m_fillDevices.size()) {
        CFLDevice* device = m_fillDevices[m_fillNext++];
        AddDeviceRows(device);
        const std::string id = RowIdText(device->deviceId);
        // Streams that opened before this device had rows are taken up now that KeepPlaying can
        // find a record for them.
        for (auto later = m_playingLater.begin(); later != m_playingLater.end();) {
            if (later->first == id) {
                KeepPlaying(id.c_str(), later->second);
                later = m_playingLater.erase(later);
            } else {
                ++later;
            }
        }
        // The cost grows with the channels: a recorder with 16 channels counts 5 * 17 = 85 cells.
        const int cells = kRowsPerDevice * (1 + static_cast<int>(device->channels.size()));
        // The budget is not asked after the last device, so the closing steps below follow in the
        // same slice.
        if (m_fillNext < m_fillDevices.size() && !budget.Spend(cells))
            return false;
    }
    m_fillDevices.clear();
    m_fillNext = 0;
    m_playingLater.clear();
    // Done once at the end, when the widest name and the device types present are known.
    FitFilledColumns(m_list, m_rows, m_widestName);
    return true;
}

void CDeviceState::EndFill()
{
    // The callback is stopped first, then the state it works on is cleared.
    m_fill.End();
    m_fillDevices.clear();
    m_fillNext = 0;
    m_playingLater.clear();
}

bool CDeviceState::IsFilling() const
{
    return m_fill.IsFilling();
}

void CDeviceState::FinishFilling()
{
    m_fill.Finish();
}

// Goes depth first: the devices of sub-departments come before the department's own. Devices the
// user may not see are left out here and so get no rows or records.
void CDeviceState::CollectDevices(CFLDepartment* department)
{
    for (const auto& [index, node] : department->departments) {
        if (auto* child = dynamic_cast<CFLDepartment*>(node))
            CollectDevices(child);
    }
    for (const auto& [index, node] : department->devices) {
        auto* device = dynamic_cast<CFLDevice*>(node);
        if (device != nullptr && CSourceAccess::Device(*device, SourceUse::See))
            m_fillDevices.push_back(device);
    }
}

// An IPC gets its block from FillIpcBlock, which also moves m_nextRow on. For a recorder,
// m_nextRow stays at the block's first row until all columns are filled, because the column
// methods read it.
void CDeviceState::AddDeviceRows(CFLDevice* device)
{
    if (FieldText(device->deviceType) == "IPC") {
        FillIpcBlock(*device, IsCameraInputInUse(*device) ? 1 : 0);
        return;
    }
    // FillChannelColumn adds to this, so it starts from zero for each recorder.
    m_streamTotal = 0;
    const int block = m_nextRow;
    InsertBlock(*device, false);
    tagDeviceStateList record{RECORD_RECORDER, block, {}, 0, 0};
    std::memcpy(record.deviceId, device->deviceId, sizeof(record.deviceId));
    record.deviceId[sizeof(record.deviceId) - 1] = 0;
    // Added before the channel records, so the first record of a device is the one for its state
    // icon; SelectDevice takes that first one.
    AddRow(record);

    std::vector<int> channels;
    for (const auto& [index, channel] : device->channels) {
        const int n = channel->channelNumber;
        // A number beyond the last column has no cell to go to and is skipped.
        if (n < kChannelColumns && CSourceAccess::Channel(*device, n, SourceUse::See))
            channels.push_back(n);
    }
    std::sort(channels.begin(), channels.end());
    for (int n : channels)
        FillChannelColumn(record.deviceId, n);

    std::vector<int> inputs;
    for (const auto& [index, input] : device->alarmInputs) {
        const int n = input->alarmNumber;
        if (n < kChannelColumns && CSourceAccess::AlarmInput(*device, n, SourceUse::See))
            inputs.push_back(n);
    }
    std::sort(inputs.begin(), inputs.end());
    for (int n : inputs)
        FillAlarmInputColumn(record.deviceId, n);

    // The total is converted from the sum of raw rates, and the cell stays empty when that sum is
    // zero.
    m_list.SetItemText(block + 1, 0, m_streamTotal != 0 ? RateText(m_streamTotal) : CString());
    m_nextRow += kRowsPerDevice;
}

void CDeviceState::InsertBlock(const CFLDevice& device, bool ipc)
{
    const int block = m_nextRow;
    COrganizationDirectory* directory = TreeDirectory();
    const std::string id = FieldText(device.deviceId);
    // A device counts as offline too when there is no directory to ask.
    const bool offline = directory == nullptr || directory->GetDeviceState(id.c_str()) == 0;
    const int image = ipc ? (offline ? IMAGE_IPC_OFFLINE : IMAGE_IPC_ONLINE)
                          : (offline ? IMAGE_RECORDER_OFFLINE : IMAGE_RECORDER_ONLINE);
    const CString name(CA2W(FieldText(device.deviceName).c_str()));
    // The first block starts a new list.
    if (block == 0)
        m_widestName.Clear();
    // Measured as the names arrive, so the end of a long fill does not have to go over them all
    // again.
    m_widestName.Add(m_list, name);
    m_list.InsertItem(block, name, image);
    for (int row = 1; row < kRowsPerDevice; ++row)
        m_list.InsertItem(LVIF_TEXT | LVIF_IMAGE, block + row, L"", 0, 0, -1, 0);
    const auto kinds = BlockKinds(ipc);
    for (int row = 0; row < kRowsPerDevice; ++row)
        m_list.SetItemText(block + row, 1, LangText(kinds[row]));
}

// An IPC has a single channel, number 0, shown in column 2. The external alarm cell is filled just
// when its alarm input is in use.
void CDeviceState::FillIpcBlock(CFLDevice& device, int hasAlarmInput)
{
    const int block = m_nextRow;
    InsertBlock(device, true);
    tagDeviceStateList record{RECORD_IPC, block, {}, 0, hasAlarmInput};
    std::memcpy(record.deviceId, device.deviceId, sizeof(record.deviceId));
    record.deviceId[sizeof(record.deviceId) - 1] = 0;
    for (int kind : kChannelKinds)
        SetAlarmCell(block + LookOf(kind)->rowOffset, 2, record.deviceId, 0, kind);
    if (hasAlarmInput == 1)
        SetAlarmCell(block, 2, record.deviceId, 0, KIND_EXTERNAL);
    AddRow(record);

    CString rate;
    if (HasOpenStream(record.deviceId, 0)) {
        const int value = StreamRate(record.deviceId, 0);
        if (value != -1)
            rate = RateText(value);
    }
    m_list.SetItemText(block + 1, 2, rate);
    // With one channel the device's total equals that channel's rate.
    m_list.SetItemText(block + 1, 0, rate);
    m_nextRow += kRowsPerDevice;
}

void CDeviceState::FillChannelColumn(const char* deviceId, int channel)
{
    const int block = m_nextRow;
    // The channel number selects the column and the kind selects the row within the block.
    for (int kind : kChannelKinds)
        SetAlarmCell(block + LookOf(kind)->rowOffset, channel + 2, deviceId, channel, kind);
    tagDeviceStateList record{RECORD_CHANNEL, block, {}, channel, 0};
    // The record starts zeroed and the copy stops one byte short, so the id always ends inside its
    // field.
    std::strncpy(record.deviceId, deviceId, sizeof(record.deviceId) - 1);
    AddRow(record);

    CString rate;
    if (HasOpenStream(deviceId, channel)) {
        const int value = StreamRate(deviceId, channel);
        // -1 means no rate is known; it must not enter the total.
        if (value != -1) {
            m_streamTotal += value;
            rate = RateText(value);
        }
    }
    m_list.SetItemText(block + 1, channel + 2, rate);
}

void CDeviceState::FillAlarmInputColumn(const char* deviceId, int input)
{
    const int block = m_nextRow;
    // Input n shares column n + 2 with channel n but has the top row to itself, so the two do not
    // overwrite each other.
    SetAlarmCell(block, input + 2, deviceId, input, KIND_EXTERNAL);
    tagDeviceStateList record{RECORD_ALARM_INPUT, block, {}, input, 0};
    std::strncpy(record.deviceId, deviceId, sizeof(record.deviceId) - 1);
    AddRow(record);
}

// Cells.

void CDeviceState::SetAlarmCell(int row, int column, const char* deviceId, int channel, int kind)
{
    // A running alarm outranks the armed state, which is asked for just when nothing is alarming.
    // Without a module both answers stay 0 and the cell shows the not-armed image.
    const tagAlarmLook* look = LookOf(kind);
    IDorvan* module = TreeModule();
    char alarming = 0;
    if (module != nullptr)
        module->GetChannelAlarmState(deviceId, channel, kind, &alarming, 1);
    if (alarming != 0)
        SetCellImage(row, column, look->alarming);
    else
        SetArmedImage(row, column, deviceId, channel, kind);
}

void CDeviceState::SetArmedImage(int row, int column, const char* deviceId, int channel, int kind)
{
    const tagAlarmLook* look = LookOf(kind);
    IDorvan* module = TreeModule();
    char armed = 0;
    if (module != nullptr)
        module->GetAlarmState(deviceId, channel, kind, &armed, 1);
    SetCellImage(row, column, armed != 0 ? look->armed : look->notArmed);
}

void CDeviceState::SetCellImage(int row, int column, int image)
{
    // The mask names the image alone, so the text of the cell is left as it is.
    m_list.SetItem(row, column, LVIF_IMAGE, nullptr, image, 0, 0, 0);
}

void CDeviceState::SetStateImage(const tagDeviceStateList& record, int state)
{
    const bool ipc = record.recordType == RECORD_IPC;
    // States other than 0 and 1 leave the present icon in place.
    if (state == 1)
        SetCellImage(record.firstRow, 0, ipc ? IMAGE_IPC_ONLINE : IMAGE_RECORDER_ONLINE);
    else if (state == 0)
        SetCellImage(record.firstRow, 0, ipc ? IMAGE_IPC_OFFLINE : IMAGE_RECORDER_OFFLINE);
}

bool CDeviceState::HasOpenStream(const char* deviceId, int channel) const
{
    COrganizationDirectory* directory = TreeDirectory();
    std::vector<tagPlayInfo> entries;
    if (directory != nullptr)
        directory->GetChannelPlayInfo(deviceId, channel, 1, entries);
    return !entries.empty();
}

int CDeviceState::StreamRate(const char* deviceId, int channel) const
{
    // Stays -1 without a module, which callers take as no rate known.
    int value = -1;
    if (IDorvan* module = TreeModule())
        module->GetStreamRate(deviceId, channel, 1, &value);
    return value;
}

// The total of a device covers every channel column.
int CDeviceState::SumRateRow(int row) const
{
    // Adds up the numbers shown, already rounded down, so it can be lower than the total made in
    // AddDeviceRows: two raw rates of 100 show as 0 and sum to 0 here, while 200 converted at once
    // gives 1.
    int sum = 0;
    for (int column = 2; column < 2 + kChannelColumns; ++column) {
        const CString text = m_list.GetItemText(row, column);
        if (!text.IsEmpty())
            sum += _wtoi(text);
    }
    return sum;
}

// An alarm burst looks rows up by device, not by a walk over every row.
void CDeviceState::AddRow(const tagDeviceStateList& record)
{
    // The size before the push is the position the record is about to get. Positions are kept
    // rather than pointers because m_rows moves its records as it grows.
    m_rowsOfDevice[RowIdText(record.deviceId)].push_back(m_rows.size());
    m_rows.push_back(record);
}

const std::vector<size_t>& CDeviceState::RowsOf(const char* deviceId) const
{
    const auto found = m_rowsOfDevice.find(RowIdText(deviceId));
    return found == m_rowsOfDevice.end() ? kNoRows : found->second;
}

// Events.

void CDeviceState::OnAlarm(const char* deviceId, int channel, int begins, int alarmKind)
{
    const tagAlarmLook* look = LookOf(alarmKind);
    if (deviceId == nullptr || look == nullptr)
        return;
    // A device still waiting in a fill has no rows and nothing happens; its cells read the current
    // state when they are added.
    for (const size_t at : RowsOf(deviceId)) {
        const tagDeviceStateList& record = m_rows[at];
        int column = -1;
        // The event's channel is not compared for an IPC, whose alarms all show in column 2. An
        // external alarm needs the cell of a used input.
        if (record.recordType == RECORD_IPC) {
            if (alarmKind != KIND_EXTERNAL || record.hasAlarmInput == 1)
                column = 2;
        } else if (record.index == channel) {
            // A channel and an alarm input may have the same number, so the kind decides which of
            // the two records the event belongs to.
            if ((record.recordType == RECORD_CHANNEL && alarmKind != KIND_EXTERNAL) ||
                (record.recordType == RECORD_ALARM_INPUT && alarmKind == KIND_EXTERNAL))
                column = record.index + 2;
        }
        if (column < 0)
            continue;
        const int row = record.firstRow + look->rowOffset;
        if (begins == 1)
            SetCellImage(row, column, look->alarming);
        else
            SetArmedImage(row, column, deviceId, channel, alarmKind);
    }
}

// Asks the module again for all alarm cells. Recorder records hold no alarm cell, so they fall to
// the default case.
void CDeviceState::RefreshRows()
{
    for (const tagDeviceStateList& record : m_rows) {
        switch (record.recordType) {
        case RECORD_IPC:
            for (int kind : kChannelKinds)
                SetAlarmCell(record.firstRow + LookOf(kind)->rowOffset, 2, record.deviceId, 0, kind);
            if (record.hasAlarmInput == 1)
                SetAlarmCell(record.firstRow, 2, record.deviceId, 0, KIND_EXTERNAL);
            break;
        case RECORD_CHANNEL:
            for (int kind : kChannelKinds)
                SetAlarmCell(record.firstRow + LookOf(kind)->rowOffset, record.index + 2, record.deviceId,
                             record.index, kind);
            break;
        case RECORD_ALARM_INPUT:
            SetAlarmCell(record.firstRow, record.index + 2, record.deviceId, record.index, KIND_EXTERNAL);
            break;
        default:
            break;
        }
    }
}

void CDeviceState::OnDeviceStateChanged(const char* deviceId)
{
    if (deviceId == nullptr) {
        RefreshAllStates();
        return;
    }
    COrganizationDirectory* directory = TreeDirectory();
    if (directory == nullptr)
        return;
    const int state = directory->GetDeviceState(deviceId);
    for (const size_t at : RowsOf(deviceId)) {
        const tagDeviceStateList& record = m_rows[at];
        if (record.recordType == RECORD_RECORDER || record.recordType == RECORD_IPC) {
            SetStateImage(record, state);
            // A device's first recorder or IPC record carries its state icon, so the search can
            // stop there.
            return;
        }
    }
}

void CDeviceState::RefreshAllStates()
{
    COrganizationDirectory* directory = TreeDirectory();
    for (const tagDeviceStateList& record : m_rows) {
        // Without a directory the devices are shown offline, as in InsertBlock.
        if (record.recordType == RECORD_RECORDER || record.recordType == RECORD_IPC)
            SetStateImage(record, directory ? directory->GetDeviceState(record.deviceId) : 0);
    }
}

// Streams.

void CDeviceState::UpdatePlayingChannel(const char* deviceId, int opened, int channel)
{
    if (deviceId == nullptr)
        return;
    // Looked up first, because both opening and closing depend on whether the channel is already
    // kept.
    auto playing = std::find_if(m_playing.begin(), m_playing.end(), [&](const tagDeviceStateList& record) {
        return SameId(record, deviceId) && record.index == channel;
    });
    if (opened) {
        if (playing != m_playing.end())
            return;
        // The device's rows may still be to come, so the stream waits for FillSlice to take it up.
        // Outside a fill, a device without rows is simply not kept.
        if (RowsOf(deviceId).empty() && IsFilling())
            m_playingLater.emplace_back(RowIdText(deviceId), channel);
        else
            KeepPlaying(deviceId, channel);
        return;
    }
    // A stream closed before its rows came must not be taken up later by the fill.
    std::erase(m_playingLater, std::make_pair(RowIdText(deviceId), channel));
    // Another stream of the same channel may still be open; then the rate goes on being shown.
    if (HasOpenStream(deviceId, channel) || playing == m_playing.end())
        return;
    const int row = playing->firstRow + 1;
    // The total is blanked as well; the next timer tick writes it again if other channels of the
    // device still report a rate.
    m_list.SetItemText(row, 0, L"");
    m_list.SetItemText(row, playing->recordType == RECORD_IPC ? 2 : playing->index + 2, L"");
    m_playing.erase(playing);
}

void CDeviceState::KeepPlaying(const char* deviceId, int channel)
{
    for (const size_t at : RowsOf(deviceId)) {
        // For channel 0 of a recorder this finds the recorder's own record, whose index is also 0.
        // Its first row is the same as the channel's, so the rate still lands in column 2.
        if (m_rows[at].index == channel) {
            m_playing.push_back(m_rows[at]);
            return;
        }
    }
}

void CDeviceState::RefreshStreamRates()
{
    for (const tagDeviceStateList& record : m_playing) {
        const bool ipc = record.recordType == RECORD_IPC;
        const int channel = ipc ? 0 : record.index;
        const int row = record.firstRow + 1;
        const int column = ipc ? 2 : channel + 2;
        // A record pointing past the end of the list is skipped.
        if (row >= m_list.GetItemCount())
            continue;
        const int rate = StreamRate(record.deviceId, channel);
        if (rate == -1) {
            m_list.SetItemText(row, column, L"");
            // For a recorder the total is cleared only when no other channel shows a rate; an IPC
            // has no other channel.
            if (ipc || SumRateRow(row) == 0)
                m_list.SetItemText(row, 0, L"");
            continue;
        }
        CString text;
        // A zero rate shows as "0" while the stream is open and as an empty cell once it is not.
        if (rate != 0)
            text = RateText(rate);
        else if (HasOpenStream(record.deviceId, channel))
            text = L"0";
        // Written before the total, since SumRateRow reads the cells back.
        m_list.SetItemText(row, column, text);
        CString total;
        total.Format(L"%d", SumRateRow(row));
        m_list.SetItemText(row, 0, total);
    }
}

void CDeviceState::SelectDevice(const char* deviceId)
{
    if (deviceId == nullptr)
        return;
    // The device may be among those not yet added, so the fill is completed before its rows are
    // looked up.
    FinishFilling();
    const std::vector<size_t>& rows = RowsOf(deviceId);
    if (rows.empty())
        return;
    const tagDeviceStateList* found = &m_rows[rows.front()];
    // Earlier selections are removed, which leaves the device's first row as the single selected
    // one.
    for (int row = m_list.GetItemCount() - 1; row >= 0; --row) {
        if (m_list.GetItemState(row, LVIS_SELECTED) & LVIS_SELECTED)
            m_list.SetItemState(row, 0, LVIS_SELECTED);
    }
    m_list.SetItemState(found->firstRow, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    CRect rect;
    m_list.GetItemRect(found->firstRow, &rect, LVIR_BOUNDS);
    // Scroll takes pixels, so the distance in rows is multiplied by the row height: from top row
    // 10 to row 25 at 18 pixels is 270. A negative distance scrolls back up.
    m_list.Scroll(CSize(0, rect.Height() * (found->firstRow - m_list.GetTopIndex())));
}
