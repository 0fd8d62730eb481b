/*
 * Lets the user pick up to four linked channels for an alarm rule from the device tree and set a
 * preset, light and two assists for each. OnAddChannels turns a tree node into channels, and
 * AddChannel enters each one both as a list row and in m_mapChannel, joined by the id in the row's
 * item data. Cell edits stay in the list until OnClickOK copies them into the map and notifies the
 * parent. Closing hides the window and empties both, so it can be shown again.
 */
#include "alarm/engine/AlarmRelateChannelDlg.h"

#include "alarm/engine/AlarmContextLookups.h"
#include "alarm/engine/AlarmDialogPrompts.h"
#include "alarm/engine/AlarmListColumns.h"
#include "alarm/engine/AlarmSourceTree.h"
#include "alarm/engine/AlarmText.h"
#include "alarm/engine/DialogKeys.h"
#include "alarm/engine/RelateEditRules.h"
#include "alarm/engine/RelateMessages.h"
#include "core/context/CommonData.h"
#include "core/events/RoutingMessages.h"
#include "core/language/InitLanguage.h"
#include "organisation/model/OrgDirectoryPart.h"
#include "organisation/model/OrganizationDirectory.h"
#include "organisation/model/TreeNodes.h"
#include "organisation/tree/TreeTips.h"
#include "platform/win/DataExchange.h"
#include "res/resource.h"

#include <cstring>

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr int kMaxChannels = 4;
constexpr int kNumericEdit = 128;

// Leaves the id at 0; AddChannel assigns the real one.
tagRelateChannel ChannelOf(const CFLDevice& device, int devtype, int number, const char* name)
{
    tagRelateChannel channel;
    SetAnsiField(channel.devid, sizeof channel.devid, FieldView(device.deviceId, 32));
    SetAnsiField(channel.devname, sizeof channel.devname, FieldView(device.deviceName, 32));
    SetAnsiField(channel.chlname, sizeof channel.chlname, FieldView(name, 32));
    channel.chlindex = number;
    channel.devtype = devtype;
    return channel;
}

} // namespace

BEGIN_MESSAGE_MAP(CAlarmRelateChannelDlg, CDialog)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_CLOSE()
    ON_WM_SIZE()
    ON_BN_CLICKED(IDC_ARELCHL_ADD, &CAlarmRelateChannelDlg::OnAddChannels)
    ON_BN_CLICKED(IDC_ARELCHL_REMOVE, &CAlarmRelateChannelDlg::OnRemove)
    ON_BN_CLICKED(IDC_ARELCHL_OK, &CAlarmRelateChannelDlg::OnClickOK)
    ON_BN_CLICKED(IDC_ARELCHL_EXIT, &CAlarmRelateChannelDlg::ClosePage)
    ON_MESSAGE(WM_KAVO_ORG_RELOADED, &CAlarmRelateChannelDlg::OnRefreshTree)
    ON_NOTIFY(TVN_GETINFOTIP, IDC_ARELCHL_TREE, &CAlarmRelateChannelDlg::OnTreeGetInfoTip)
END_MESSAGE_MAP()

CAlarmRelateChannelDlg::CAlarmRelateChannelDlg() : CDialog(IDD, nullptr) {}

// The window is destroyed here, while the object is still of this class, so that its OnDestroy
// handler runs and releases the window slot. In the base destructor this class's message map would
// no longer apply.
CAlarmRelateChannelDlg::~CAlarmRelateChannelDlg()
{
    DestroyWindow();
}

int CAlarmRelateChannelDlg::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CDialog::OnCreate(lpCreateStruct) == -1)
        return -1;
    ClaimWindowSlot(SLOT_ALARM_RELATE_CHANNEL, this);
    return 0;
}

void CAlarmRelateChannelDlg::OnDestroy()
{
    ReleaseWindowSlot(SLOT_ALARM_RELATE_CHANNEL, this);
    CDialog::OnDestroy();
}

void CAlarmRelateChannelDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_ARELCHL_TREE, m_tree);
    DDX_Control(pDX, IDC_ARELCHL_LIST, m_list);
}

BOOL CAlarmRelateChannelDlg::OnInitDialog()
{
    // The base call runs DoDataExchange, which attaches m_tree and m_list to their controls;
    // nothing below may use them earlier.
    CDialog::OnInitDialog();
    CInitLanguage::GetInstance()->TranslateWindow(this);
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    m_list.SetBkColor(kRed);
    m_list.m_clrBorder = kRed;
    m_list.m_clrBk = kRed;
    m_list.Header().MakeOwnerDraw();
    m_list.m_nListKind = 2;
    if (CCommonData* context = CCommonData::PeekInstance())
        m_tree.SetImageList(&context->m_iconList, TVSIL_NORMAL);
    // The column order is relied on elsewhere: AddChannel and OnClickOK address the preset as
    // column 2 and the three checks as columns 3 to 5.
    constexpr tagListColumn columns[] = {{L"Device", LVCFMT_CENTER, 120}, {L"Channel", LVCFMT_CENTER, 120},
                                         {L"Preset", LVCFMT_CENTER, 70}, {L"light", LVCFMT_CENTER, 50},
                                         {L"Assist1", LVCFMT_CENTER, 50}, {L"Assist2", LVCFMT_CENTER, 50}};
    InsertListColumns(m_list, columns);
    OnRefreshTree(0, 0);
    return TRUE;
}

BOOL CAlarmRelateChannelDlg::PreTranslateMessage(MSG* pMsg)
{
    if (IsSwallowedDialogKey(pMsg))
        return TRUE;
    return CDialog::PreTranslateMessage(pMsg);
}

void CAlarmRelateChannelDlg::OnSize(UINT nType, int cx, int cy)
{
    CDialog::OnSize(nType, cx, cy);
    // WM_SIZE can arrive while the dialog is still being created, before the controls are
    // attached.
    if (!m_list.GetSafeHwnd() || !m_tree.GetSafeHwnd())
        return;
    CRect tree;
    m_tree.GetClientRect(&tree);
    // The position arguments are ignored because of SWP_NOMOVE; only the size changes, with the
    // height following the tree's.
    m_list.SetWindowPos(nullptr, 0, 0, 480, tree.Height() + 4, SWP_NOMOVE | SWP_NOZORDER);
}

void CAlarmRelateChannelDlg::OnTreeGetInfoTip(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 0;
    AnswerDeviceTip(m_tree, pNMHDR);
}

// Runs on the reload message and directly from OnInitDialog; the message parameters are not used.
LRESULT CAlarmRelateChannelDlg::OnRefreshTree(WPARAM, LPARAM)
{
    RefillAlarmSourceTree(m_tree, 1);
    return 0;
}

// Device, number and type must all match, so video channel 1 and alarm input 1 of the same device
// count as different.
bool CAlarmRelateChannelDlg::HasChannel(const tagRelateChannel& channel) const
{
    for (const auto& [id, held] : m_mapChannel)
        if (std::strncmp(held.devid, channel.devid, 32) == 0 && held.chlindex == channel.chlindex
            && held.devtype == channel.devtype)
            return true;
    return false;
}

// Works on its own copy of the channel, which gets a new id and current names. Neither the limit
// of four nor an existing equal channel is checked here; that is left to the caller. False means
// no id was free, and then neither list nor map has changed.
bool CAlarmRelateChannelDlg::AddChannel(tagRelateChannel channel)
{
    channel.id = AllocRelateChannelId();
    if (channel.id < 0)
        return false;
    COrganizationDirectory* directory = GetOrgDirectory(CCommonData::PeekInstance());
    // Names from the directory replace those passed in. If the device or its part is not found,
    // the passed name stays, as does the channel name of a type other than input or channel.
    if (CFLDevice* device = directory ? directory->FindDevice(channel.devid) : nullptr) {
        SetAnsiField(channel.devname, sizeof channel.devname, FieldView(device->deviceName, 32));
        const char* name = nullptr;
        if (channel.devtype == kRelateInput) {
            CFLAlarm* input = directory->FindAlarmInput(device, channel.chlindex);
            name = input ? input->alarmName : nullptr;
        } else if (channel.devtype == kRelateChannel) {
            CFLChannel* found = directory->FindChannel(device, channel.chlindex);
            name = found ? found->channelName : nullptr;
        }
        if (name)
            SetAnsiField(channel.chlname, sizeof channel.chlname, FieldView(name, 32));
    }
    const int row = m_list.InsertItem(m_list.GetItemCount(), FieldWide(channel.devname));
    m_list.SetItemText(row, 1, FieldWide(channel.chlname));
    m_list.SetCellEdit(row, 2, FieldWide(channel.point), kNumericEdit);
    for (int column = 3; column <= 5; ++column) {
        // Columns 3, 4 and 5 stand for bits 0x1, 0x2 and 0x4, so nparam2 = 5 checks light and
        // assist 2.
        m_list.SetCellCheck(row, column, (channel.nparam2 & (1 << (column - 3))) ? TRUE : FALSE);
        m_list.EnableCellCheck(row, column, TRUE);
    }
    m_list.SetItemData(row, static_cast<DWORD_PTR>(channel.id));
    m_mapChannel[channel.id] = channel;
    return true;
}

void CAlarmRelateChannelDlg::OnAddChannels()
{
    HTREEITEM item = PickedTreeItem(m_tree);
    if (!item)
        return;
    CFLXmlNode* node = NodeOfData(m_tree.GetItemData(item));
    if (!node)
        return;
    if (m_list.GetItemCount() >= kMaxChannels) {
        WarnUser(*this, L"RelateChannel can't more than 4");
        return;
    }
    COrganizationDirectory* directory = GetOrgDirectory(CCommonData::PeekInstance());
    auto* device = dynamic_cast<CFLDevice*>(node);
    // A device that is not an IPC is added through its children in the tree, as far as there is
    // room: with three rows held and eight new children, only the first is added.
    if (device && !IsIpcDevice(device)) {
        for (HTREEITEM child = m_tree.GetChildItem(item); child && m_list.GetItemCount() < kMaxChannels;
             child = m_tree.GetNextSiblingItem(child)) {
            CFLXmlNode* part = NodeOfData(m_tree.GetItemData(child));
            tagRelateChannel channel;
            if (auto* video = dynamic_cast<CFLChannel*>(part))
                channel = ChannelOf(*device, kRelateChannel, video->channelNumber, video->channelName);
            else if (auto* input = dynamic_cast<CFLAlarm*>(part))
                channel = ChannelOf(*device, kRelateInput, input->alarmNumber, input->alarmName);
            else
                continue;
            // A channel already held is passed over and takes up no place; the loop ends early
            // only when AddChannel finds no free id.
            if (!HasChannel(channel) && !AddChannel(channel))
                break;
        }
    } else if (device) {
        // An IPC is added as a single channel with number 0 and the device's own name.
        AddChannel(ChannelOf(*device, kRelateIpc, 0, device->deviceName));
    } else if (auto* owner = directory ? dynamic_cast<CFLDevice*>(directory->FindParent(node)) : nullptr) {
        if (auto* video = dynamic_cast<CFLChannel*>(node))
            AddChannel(ChannelOf(*owner, kRelateChannel, video->channelNumber, video->channelName));
        else if (auto* input = dynamic_cast<CFLAlarm*>(node))
            AddChannel(ChannelOf(*owner, kRelateInput, input->alarmNumber, input->alarmName));
    }
    m_bModified = 1;
}

void CAlarmRelateChannelDlg::OnRemove()
{
    // Goes from the last row up, because removing a row shifts those below it and a downward loop
    // would skip some.
    for (int row = m_list.GetItemCount() - 1; row >= 0; --row) {
        if ((m_list.GetItemState(row, LVIS_SELECTED) & LVIS_SELECTED) == 0)
            continue;
        // The map entry goes first, as its id can be read only while the row still exists.
        m_mapChannel.erase(static_cast<int>(m_list.GetItemData(row)));
        m_list.RemoveRowData(row, true);
    }
    m_bModified = 1;
}

void CAlarmRelateChannelDlg::OnClickOK()
{
    for (int row = 0; row < m_list.GetItemCount(); ++row) {
        tagListRowValues values{};
        m_list.GetRowControlValues(row, values);
        auto it = m_mapChannel.find(static_cast<int>(m_list.GetItemData(row)));
        if (it == m_mapChannel.end())
            continue;
        SetAnsiField(it->second.point, sizeof it->second.point, FieldView(values.text[2], 32));
        // Only the three bits with a check cell are replaced and the others survive: 0xD with just
        // assist 1 checked keeps 0x8, gains 0x2 and becomes 0xA.
        it->second.nparam2 =
            (it->second.nparam2 & ~0x7) | (values.value[3] ? 0x1 : 0) | (values.value[4] ? 0x2 : 0) | (values.value[5] ? 0x4 : 0);
    }
    if (CWnd* parent = m_pParentWnd)
        parent->SendMessage(WM_RELATE_PAGE_CONFIRMED, 0, 0);
    // SendMessage returns only after the parent has handled the message, so the parent must take
    // what it needs from m_mapChannel during that call; closing clears the map.
    ClosePage();
}

// Does not pass the message on to CDialog, so the close button hides the page like the exit button
// does.
void CAlarmRelateChannelDlg::OnClose()
{
    ClosePage();
}

// Shared end of OK, exit and the close button. Cell edits not copied by OnClickOK are lost here.
void CAlarmRelateChannelDlg::ClosePage()
{
    m_bModified = 0;
    m_mapChannel.clear();
    m_list.DeleteAllRows();
    ShowWindow(SW_HIDE);
}
