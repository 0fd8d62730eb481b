/*
 * Marks recordings for download, stops them again, and serves the queue with what it needs from
 * the page: target paths, file names, stopped panes and list cells. Menu, button and double click
 * all lead to MarkRows, which fetches the user's folder once, sets the chosen entries waiting and
 * then asks m_Queue to start the next one. Rows are addressed by an entry's key, and RowOfKey
 * finds the row at the moment of use, so a refill of the list in between does no harm. Answers to
 * downloads are passed to the queue only while m_nOpened is set.
 */
#include "playback/VideoDownloadDlg.h"

#include "core/base/SafeFileName.h"
#include "core/context/CommonData.h"
#include "core/language/InitLanguage.h"
#include "core/roles/BottomToolTargets.h"
#include "core/roles/DownloadTargets.h"
#include "organisation/model/FLChannel.h"
#include "organisation/model/FLDepartment.h"
#include "organisation/model/FLDevice.h"
#include "organisation/model/OrgDirectoryPart.h"
#include "organisation/model/OrganizationDirectory.h"
#include "platform/dorvan/MemoryBlock.h"
#include "platform/win/CodePage.h"
#include "platform/win/Cursor.h"
#include "platform/win/FileApi.h"
#include "platform/win/WinApp.h"
#include "playback/DownloadQueueNames.h"
#include "playback/PlaybackDlg.h"
#include "playback/VideoDownloadRules.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace {

// The read is bounded by the field's width, so a fixed-size field filled to its last byte needs no
// terminating zero.
CString Wide(const char* text, size_t width)
{
    return CString(kavo::ToWide(std::string(text, strnlen(text, width))).c_str());
}

std::filesystem::path PathOf(const CString& text)
{
    return std::filesystem::path(kavo::ToNarrow(std::wstring_view(text.GetString(), text.GetLength()), CP_UTF8));
}

// Creates the folder when it is missing; false when it cannot be had.
bool EnsureFolder(const CString& folder)
{
    // The error_code form does not throw: a path that cannot be examined counts as missing, and
    // creating it is then tried.
    std::error_code error;
    if (std::filesystem::is_directory(PathOf(folder), error))
        return true;
    // CreateDirectoryW makes only the last folder of a path, so callers have to ensure the parent
    // folder first.
    return CreateDirectoryW(folder, nullptr) != FALSE;
}

} // namespace

// Null when there is no context, so a caller has to test the result.
IDorvan* CVideoDownloadDlg::GetDorvan()
{
    CCommonData* context = CCommonData::PeekInstance();
    return context ? context->m_dorvan : nullptr;
}

// Finds the list row that carries a key in its item data, or -1. The sorted index answers when it
// was built for as many rows as the list holds now, and its hit is still checked against the row
// itself. Otherwise the rows are scanned one by one.
int CVideoDownloadDlg::RowOfKey(int key)
{
    if (!m_RecordList.GetSafeHwnd())
        return -1;
    // Through the index while the rows are those it was built for.
    if (m_indexedRows == m_RecordList.GetItemCount()) {
        // INT_MIN sorts before every row number, so the search lands on the key's own pair: among
        // (3,1), (5,0), (7,2) a search for 5 stops at (5,0).
        const auto found = std::lower_bound(m_rowOfKey.begin(), m_rowOfKey.end(), std::make_pair(key, INT_MIN));
        if (found == m_rowOfKey.end() || found->first != key)
            return -1;
        if (found->second < m_indexedRows && static_cast<int>(m_RecordList.GetItemData(found->second)) == key)
            return found->second;
    }
    for (int row = 0; row < m_RecordList.GetItemCount(); ++row) {
        if (static_cast<int>(m_RecordList.GetItemData(row)) == key)
            return row;
    }
    return -1;
}

void CVideoDownloadDlg::SetRowStatus(int key, int state)
{
    // The key may have no row, for instance after the list was emptied; the queue's state then
    // changes without a cell to show it.
    const int row = RowOfKey(key);
    if (row >= 0)
        m_RecordList.SetItemText(row, 8, LangText(download_rules::StatusText(state)));
}

void CVideoDownloadDlg::AddRowProgress(int key, int totalKb)
{
    const int row = RowOfKey(key);
    if (row >= 0) {
        // A row downloaded before starts a bar of its own: the finished one
        // kept would count its speed down from full, below zero.
        m_RecordList.RemoveProgress(row);
        m_RecordList.AddProgress(row, totalKb);
        m_RecordList.SetProgressPos(row, 0);
    }
}

void CVideoDownloadDlg::SetRowProgress(int key, int kb)
{
    const int row = RowOfKey(key);
    if (row >= 0)
        m_RecordList.SetProgressPos(row, kb);
}

void CVideoDownloadDlg::CompleteRowProgress(int key)
{
    const int row = RowOfKey(key);
    if (row >= 0)
        m_RecordList.CompleteProgress(row);
}

void CVideoDownloadDlg::RemoveRowProgress(int key)
{
    const int row = RowOfKey(key);
    if (row >= 0)
        m_RecordList.RemoveProgress(row);
}

// Stops the playback window's panes that play the given channel of the given device. Without a
// playback window there is nothing to stop.
void CVideoDownloadDlg::StopPanesShowing(const char* deviceId, int channel)
{
    CCommonData* context = CCommonData::PeekInstance();
    auto* playback = context ? dynamic_cast<CPlaybackDlg*>(context->GetWindow(SLOT_PLAYBACK)) : nullptr;
    if (!playback)
        return;
    for (int pane = 0; pane < CPlaybackDlg::kPaneCount; ++pane) {
        const CPlayRecordList& p = playback->m_panes[pane];
        // The comparison relies on the order of the pane states: those from PANE_PLAYING upwards
        // are stopped, lower ones are left alone.
        if (p.channel == channel && std::strncmp(p.deviceId, deviceId, sizeof(p.deviceId)) == 0 &&
            p.state >= PANE_PLAYING)
            playback->StopPanePlayback(pane);
    }
}

// Gives a path such as D:/rec/anna/default.dad, creating both folders on the way. The file name is
// a placeholder: MakeDownloadFileName sees "default" in it and builds the real name for each
// entry. An empty result means that the folders could not be had and the operator has been told.
CString CVideoDownloadDlg::GetDownloadTargetPath()
{
    CString folder = m_strDownloadFolder;
    CString user = m_strUserName;
    if (folder.IsEmpty()) {
        if (auto* app = dynamic_cast<IDownloadFolderApp*>(AfxGetApp()))
            folder = app->GetDownloadPath();
    }
    if (user.IsEmpty()) {
        if (auto* app = dynamic_cast<IBottomToolApp*>(AfxGetApp()))
            user = app->GetLoginUser();
    }
    // The user's name becomes a folder: it goes through the one name cleaner.
    const CString userFolder = folder + L"/" + SafeFileName(user);
    // The order matters: an empty folder is refused before userFolder, which would then begin at
    // the root, can be created, and the outer folder is made before the one inside it.
    if (folder.IsEmpty() || !EnsureFolder(folder) || !EnsureFolder(userFolder)) {
        MessageBox(LangText(L"The path is wrong!"), LangText(L"System Prompt"), MB_ICONEXCLAMATION);
        return CString();
    }
    return userFolder + L"/default.dad";
}

// Turns an entry's target into the final path: a folder for the day the recording begins, then a
// name. An empty string means that no name could be made, because a folder is missing or the
// organisation no longer knows the device, its department or its channel.
CString CVideoDownloadDlg::MakeDownloadFileName(const DownloadQueueEntry& entry)
{
    tagTargetSplit split;
    if (entry.targetPath.IsEmpty() || !SplitTargetPath(entry.targetPath, &split))
        return CString();
    // No separator is added here, so it has to come from the two parts themselves.
    const CString dayFolder = split.folder + DayFolderName(entry.info.beginTime);
    if (!EnsureFolder(dayFolder))
        return CString();
    CString base;
    // The placeholder is replaced by a name built from department, device, channel and times; a
    // file name without "default" in it keeps its own base.
    if (split.file.Find(L"default") >= 0) {
        COrganizationDirectory* directory = GetOrgDirectory(CCommonData::PeekInstance());
        CFLDevice* device = directory ? directory->FindDevice(entry.deviceId) : nullptr;
        auto* department = device ? dynamic_cast<CFLDepartment*>(directory->FindParent(device)) : nullptr;
        if (!device || !department)
            return CString();
        tagDownloadNameParts parts;
        parts.departmentName = Wide(department->departmentName, sizeof(department->departmentName));
        parts.departmentNumber = department->departmentId;
        parts.deviceName = Wide(device->deviceName, sizeof(device->deviceName));
        parts.deviceId = Wide(device->deviceId, sizeof(device->deviceId));
        parts.ipc = std::strncmp(device->deviceType, "IPC", sizeof(device->deviceType)) == 0;
        // An IPC is named without a channel, so a missing channel does not stop its download as it
        // does for other devices.
        if (!parts.ipc) {
            CFLChannel* channel = directory->FindChannel(device, entry.channel);
            if (!channel)
                return CString();
            parts.channelName = Wide(channel->channelName, sizeof(channel->channelName));
            parts.channelNumber = channel->channelNumber;
        }
        parts.begin = entry.info.beginTime;
        parts.end = entry.info.endTime;
        base = MakeDownloadBaseName(parts);
    } else {
        // Only the last dot ends the base: clip.tar.dad gives clip.tar.
        const int dot = split.file.ReverseFind(L'.');
        base = dot >= 0 ? split.file.Left(dot) : split.file;
    }
    return dayFolder + L"/" + base + split.extension;
}

// Returns keys rather than rows, in row order, since a key still means the same recording after a
// refill.
std::vector<int> CVideoDownloadDlg::SelectedKeys()
{
    std::vector<int> keys;
    if (!m_RecordList.GetSafeHwnd())
        return keys;
    POSITION pos = m_RecordList.GetFirstSelectedItemPosition();
    while (pos) {
        const int row = m_RecordList.GetNextSelectedItem(pos);
        keys.push_back(static_cast<int>(m_RecordList.GetItemData(row)));
    }
    return keys;
}

// One waiting or running entry is enough: with five rows selected and one of them waiting, the
// start button does nothing and the end button stops.
bool CVideoDownloadDlg::AnySelectedActive()
{
    for (const int key : SelectedKeys()) {
        const int state = m_Queue.Slot().GetEntryState(key);
        if (state == DOWNLOAD_WAITING || state == DOWNLOAD_RUNNING)
            return true;
    }
    return false;
}

// Sets the entries waiting and starts the queue. The state is set without asking whether an entry
// is already waiting or running, so the ways in have to rule that out: button and double click
// test it, and the menu greys its command.
void CVideoDownloadDlg::MarkRows(const std::vector<int>& keys, bool narrow)
{
    // Fetched before any entry is touched, so a folder that cannot be had leaves the whole
    // selection as it was.
    const CString target = GetDownloadTargetPath();
    if (target.IsEmpty())
        return;
    for (const int key : keys) {
        if (m_Queue.Slot().GetEntryState(key) == -1)
            continue;
        const int row = RowOfKey(key);
        if (narrow) {
            // The entry is clamped first and read back afterwards, so the cells below show the
            // clamped times and length.
            m_Queue.Slot().ClampEntryTimes(key, m_tBegin, m_tEnd);
            if (row >= 0) {
                DownloadQueueEntry e;
                m_Queue.Slot().GetEntryByKey(key, &e);
                // The row shows the stretch that will be written.
                CString begin, end;
                std::tm b{}, t{};
                const __time64_t bt = e.info.beginTime, et = e.info.endTime;
                // The conversion takes the address of a __time64_t, hence the local copies of the
                // entry's times.
                _localtime64_s(&b, &bt);
                _localtime64_s(&t, &et);
                begin.Format(L"%02d:%02d:%02d", b.tm_hour, b.tm_min, b.tm_sec);
                end.Format(L"%02d:%02d:%02d", t.tm_hour, t.tm_min, t.tm_sec);
                m_RecordList.SetItemText(row, 3, begin);
                m_RecordList.SetItemText(row, 4, end);
                CString length;
                length.Format(L"%d", e.info.fileLength);
                m_RecordList.SetItemText(row, 7, length);
            }
        }
        m_Queue.Slot().SetEntryState(key, DOWNLOAD_WAITING, &target);
        SetRowStatus(key, DOWNLOAD_WAITING);
    }
    // Asked once, after the whole selection is marked.
    m_Queue.StartNextDownload(0);
}

// Downloads the stretch between the pickers from each selected row; a double click takes the
// recording whole.
void CVideoDownloadDlg::OnStartDownload()
{
    // A refusal is told in a box over the page, where the operator looks (the
    // message bar's corner is far from the button he pressed). Nothing chosen
    // is said first: the pickers of an empty list say nothing about rows.
    const std::vector<int> keys = SelectedKeys();
    const wchar_t* refusal = nullptr;
    if (keys.empty())
        refusal = m_RecordList.GetItemCount() == 0 ? L"Please select which channel to download"
                                                   : L"Please select the recordings to download";
    // Pickers at one time would narrow every row to nothing.
    else if (m_tEnd <= m_tBegin)
        refusal = L"Endtime must be more than Starttime!";
    if (refusal) {
        MessageBox(LangText(refusal), LangText(L"System Prompt"), MB_ICONEXCLAMATION);
        return;
    }
    MarkRows(keys, true);
}

void CVideoDownloadDlg::OnEndDownload()
{
    for (const int key : SelectedKeys())
        m_Queue.StopDownload(0, key);
    // The next download is asked for only after the whole selection is stopped, so that a waiting
    // entry further down is not started just to be stopped.
    m_Queue.StartNextDownload(0);
}

void CVideoDownloadDlg::OnBtnStartDownload()
{
    if (!AnySelectedActive())
        OnStartDownload();
}

void CVideoDownloadDlg::OnBtnEndDownload()
{
    if (AnySelectedActive())
        OnEndDownload();
}

void CVideoDownloadDlg::OnListDblClk(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 0;
    const auto* click = reinterpret_cast<NMITEMACTIVATE*>(pNMHDR);
    // A double click beside the rows has item -1. A selection of several rows is ignored too, as
    // the click names just one.
    if (!click || click->iItem < 0 || AnySelectedActive() || m_RecordList.GetSelectedCount() != 1)
        return;
    MarkRows({static_cast<int>(m_RecordList.GetItemData(click->iItem))}, false);
}

void CVideoDownloadDlg::OnListDeleteAll(NMHDR*, LRESULT* pResult)
{
    // The page keeps nothing per row that a row's own deletion notice would
    // have to release: emptying a long list is not told row by row.
    *pResult = TRUE;
}

void CVideoDownloadDlg::OnListRClick(NMHDR*, LRESULT* pResult)
{
    *pResult = 1;
    // The start command narrows rows to m_tBegin and m_tEnd, so these are brought up to the
    // selection before the menu can use them.
    ApplySelectionSpan();
    CMenu* popup = m_MenuBar.GetSubMenu(0);
    if (!popup)
        return;
    // One of the two commands is enabled at a time. With nothing selected it is the start command,
    // and OnStartDownload then tells what is missing.
    const bool active = AnySelectedActive();
    popup->EnableMenuItem(ID_DL_START_DOWNLOAD, MF_BYCOMMAND | (active ? MF_GRAYED : MF_ENABLED));
    popup->EnableMenuItem(ID_DL_END_DOWNLOAD, MF_BYCOMMAND | (active ? MF_ENABLED : MF_GRAYED));
    POINT cursor{};
    GetCursorPos(&cursor);
    popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, cursor.x, cursor.y, this);
}

void CVideoDownloadDlg::OnDownloadStartResult(tagLogicMsg& record)
{
    // The answer carries an info block that has to be freed. An open page leaves it to the queue;
    // a closed one frees it here.
    if (m_nOpened)
        m_Queue.OnDownloadStartResult(&record);
    else
        DeleteMemory(DorvanBlockFromHandle(static_cast<uint32_t>(record.GetInt(DownloadField::kInfoBlock))));
}

void CVideoDownloadDlg::OnDownloadStopResult(tagLogicMsg& record)
{
    // QueryClose clears m_nOpened before it stops the queue, so late answers to those stops end
    // here.
    if (m_nOpened)
        m_Queue.OnDownloadStopResult(&record);
}

void CVideoDownloadDlg::OnDownloadProgress(tagLogicMsg& record)
{
    if (m_nOpened)
        m_Queue.OnDownloadProgress(&record);
}
