/*
 * Works the local file page's player and its result list. A row's item data is a key into
 * m_RowPaths, and the path to play, delete or convert is looked up through it, so a row keeps its
 * file when others are removed and the numbers shift. A single play clears m_nPlayAll; play-all
 * sets it together with m_nPlayAllRow, and PlayNext, called from the status timer when a file
 * ends, goes on from there. Deletion gathers keys first and acts on them once the user has agreed.
 * The methods at the end set the video pane, the background and the status text.
 */
#include "playback/LocalFileSearchDlg.h"

#include "core/context/ModulePath.h"
#include "core/language/InitLanguage.h"
#include "core/language/LangFilter.h"
#include "playback/LocalFileOps.h"
#include "platform/win/Afx.h"
#include "platform/win/CommCtrl.h"
#include "platform/win/CommonDialogs.h"
#include "platform/win/Menu.h"

#include <algorithm>
#include <utility>
#include <vector>

// The page's player commands, play-all, snapshot, deletion and "To AVI".

CString CLocalFileSearchDlg::RowPath(int row) const
{
    // A row of -1, which FirstSelectedRow gives when nothing is selected, comes back as an empty
    // path, so callers need only test IsEmpty().
    if (row < 0 || row >= m_List.GetItemCount())
        return CString();
    const auto found = m_RowPaths.find(m_List.GetItemData(row));
    return found == m_RowPaths.end() ? CString() : found->second;
}

// Gives the topmost selected row, or -1 when the list hands back a null position because nothing
// is selected.
int CLocalFileSearchDlg::FirstSelectedRow() const
{
    POSITION pos = m_List.GetFirstSelectedItemPosition();
    return pos ? m_List.GetNextSelectedItem(pos) : -1;
}

// Ends a play-all run before opening the path, so PlayNext returns at once when this file is over
// and the following row is not started.
void CLocalFileSearchDlg::PlayRowPath(const CString& path)
{
    m_nPlayAll = 0;
    m_pPlayer->Open(path);
}

// While a file is playing or paused, the button resumes it at the slider's position and ignores
// the list's selection. Only in other states does it open the first selected row.
void CLocalFileSearchDlg::OnBtnPlay()
{
    const int state = m_pPlayer->PlayState();
    const int pos = m_Skin.m_PosSlider.GetPos();
    if (state == LOCAL_PLAY_PAUSED || state == LOCAL_PLAY_PLAYING)
    {
        m_pPlayer->Resume(pos);
        return;
    }
    const int row = FirstSelectedRow();
    if (row < 0)
    {
        m_Skin.m_PlayInfo.SetText(LangText(L"Select file first!"));
        return;
    }
    const CString path = RowPath(row);
    if (path.IsEmpty())
        return;
    PlayRowPath(path);
}

void CLocalFileSearchDlg::OnBtnPause() { m_pPlayer->Pause(); }

// Clearing m_nPlayAll here means a stopped run does not go on to its next row.
void CLocalFileSearchDlg::OnBtnStop()
{
    m_pPlayer->Stop();
    m_Skin.m_PosSlider.SetPos(0);
    m_nPlayAll = 0;
}

void CLocalFileSearchDlg::OnBtnFast() { m_pPlayer->Fast(m_Skin.m_PosSlider.GetPos()); }
void CLocalFileSearchDlg::OnBtnSlow() { m_pPlayer->Slow(m_Skin.m_PosSlider.GetPos()); }
void CLocalFileSearchDlg::OnBtnFrameBack() { m_pPlayer->FrameBackward(); }
void CLocalFileSearchDlg::OnBtnFrameForward() { m_pPlayer->FrameForward(); }

void CLocalFileSearchDlg::OnBtnMute()
{
    // The button's checked state is read back from the player after the change, so it shows what
    // the player holds and not what was asked for.
    m_pPlayer->SetMute(!m_pPlayer->Muted());
    // Pressed while muted.
    CxSkinButton& button = Button(CLocalFSearchBmp::BTN_MUTE);
    button.m_bChecked = m_pPlayer->Muted() ? TRUE : FALSE;
    if (button.GetSafeHwnd())
        button.Invalidate();
}

void CLocalFileSearchDlg::OnBtnOpenFile()
{
    CFileDialog dialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_ALLOWMULTISELECT,
                       LangFilter(L"All files(*.*)|*.*|VoiceTalkRecord Files(*.dat)|*.dat|Download Files (*.dad)|*.dad|"
                                  L"LocalRecord Files (*.dav)|*.dav|Audio Files (*.src)|*.src|Audio Files (*.des)|*.des||"),
                       this);
    // The program's folder, not whatever folder the process happens to work in.
    const CString folder = m_strProgramFolder.IsEmpty() ? GetModulePathInfo(nullptr).folder : m_strProgramFolder;
    // The dialog structure keeps only a pointer to the text, so folder has to live until DoModal
    // has returned.
    dialog.m_ofn.lpstrInitialDir = folder;
    if (dialog.DoModal() != IDOK)
        return;
    m_pPlayer->Open(dialog.GetPathName());
}

void CLocalFileSearchDlg::OnListDblClk(NMHDR*, LRESULT* pResult)
{
    *pResult = 0;
    const CString path = RowPath(FirstSelectedRow());
    if (!path.IsEmpty())
        PlayRowPath(path);
}

// Starts at the first selected row, or at row 0 when nothing is selected. The row is remembered in
// m_nPlayAllRow, from which PlayNext counts on.
void CLocalFileSearchDlg::OnBtnPlayAll()
{
    int row = FirstSelectedRow();
    if (row < 0)
    {
        if (m_List.GetItemCount() == 0)
        {
            m_Skin.m_PlayInfo.SetText(LangText(L"Select file first!"));
            return;
        }
        row = 0;
    }
    const CString path = RowPath(row);
    if (path.IsEmpty())
        return;
    m_pPlayer->Open(path);
    // The run is not switched on from a picture row. The comparison is case-sensitive, so only a
    // lower-case ".bmp" matches.
    if (path.Right(4) == L".bmp")
        return;
    m_nPlayAll = 1;
    m_nPlayAllRow = row;
}

void CLocalFileSearchDlg::PlayNext()
{
    if (!m_nPlayAll)
        return;
    // The speed is read before Open, so that the setting of the file just ended can be given to
    // the next one by RestoreSpeed below.
    const int speed = m_pPlayer->SpeedState();
    for (int i = 0; i < m_List.GetItemCount(); ++i)
        m_List.SetItemState(i, 0, LVIS_SELECTED);
    // With three rows and m_nPlayAllRow at 2, the step gives 3 and nothing more is opened; the
    // selection has already been cleared by then.
    if (++m_nPlayAllRow >= m_List.GetItemCount())
        return;
    const CString path = RowPath(m_nPlayAllRow);
    if (path.IsEmpty())
        return;
    m_List.SetItemState(m_nPlayAllRow, LVIS_SELECTED, LVIS_SELECTED);
    m_pPlayer->Open(path);
    if (path.Right(4) == L".bmp")
    {
        // A picture reached during the run is shown and ends the run, before any speed is
        // restored.
        m_nPlayAll = 0;
        return;
    }
    m_pPlayer->RestoreSpeed(speed);
}

void CLocalFileSearchDlg::OnBtnSnapshot()
{
    if (!LocalSnapshotAllowed(m_pPlayer->FileKind()))
    {
        m_Skin.m_PlayInfo.SetText(LangText(L"Can't Snap shot!"));
        return;
    }
    // Stays false when nothing is playing or paused, or when the folder or the name comes back
    // empty, so all these cases end in the failure text.
    bool written = false;
    const int state = m_pPlayer->PlayState();
    if (state == LOCAL_PLAY_PLAYING || state == LOCAL_PLAY_PAUSED)
    {
        // One time serves both the folder and the file name, so the two cannot fall on different
        // days around midnight.
        const CTime now = CTime::GetCurrentTime();
        const CString folder = LocalSnapshotFolder(m_Paths.pictureRoot, m_Paths.user, now);
        const CString name = LocalSnapshotName(m_pPlayer->CurrentFile(), now);
        if (!folder.IsEmpty() && !name.IsEmpty())
            written = CKavoMPlayer::Instance(false)->CapturePicture(m_pPlayer->Port(),
                                                                    CT2A(folder + L"/" + name), 1) != FALSE;
    }
    m_Skin.m_PlayInfo.SetText(LangText(written ? L"Success to Snap shot!" : L"Fail to Snap shot!"));
}

// Lists the selected rows from the bottom up, as keys and not as row numbers, because a row number
// goes stale as soon as a row above it is deleted.
std::vector<DWORD_PTR> CLocalFileSearchDlg::SelectedRowKeys() const
{
    std::vector<DWORD_PTR> keys;
    for (int row = m_List.GetItemCount() - 1; row >= 0; --row)
        if ((m_List.GetItemState(row, LVIS_SELECTED) & LVIS_SELECTED) != 0)
            keys.push_back(m_List.GetItemData(row));
    return keys;
}

// Finds where a key stands in the list now, or gives -1 when its row has gone.
int CLocalFileSearchDlg::RowOfKey(DWORD_PTR key) const
{
    for (int row = 0; row < m_List.GetItemCount(); ++row)
        if (m_List.GetItemData(row) == key)
            return row;
    return -1;
}

void CLocalFileSearchDlg::OnBtnDelete()
{
    DeleteRowFiles(SelectedRowKeys());
}

void CLocalFileSearchDlg::OnMenuDeleteFile()
{
    // The keys were taken when the menu opened. Exchanging them for an empty list uses them up, so
    // they cannot serve a second command.
    DeleteRowFiles(std::exchange(m_MenuRowKeys, {}));
}

// Deletes the files and rows behind the keys, then renumbers the first column. A file that cannot
// be deleted keeps its row and its path, and the loop goes on with the next key.
void CLocalFileSearchDlg::DeleteRowFiles(const std::vector<DWORD_PTR>& keys)
{
    if (keys.empty())
    {
        m_Skin.m_PlayInfo.SetText(LangText(L"Select file first!"));
        return;
    }
    if (::MessageBoxW(GetSafeHwnd(), LangText(L"Are you to delete selected file on disk?"), LangText(L"System Prompt"),
                      MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // The lowest removed row is where renumbering starts. Beginning at the item count means that
    // nothing is renumbered if no row goes.
    int lowest = m_List.GetItemCount();
    for (const DWORD_PTR key : keys)
    {
        // Looked up anew for each key: earlier passes have removed rows, and the message boxes let
        // other messages change the list while they are open.
        const int row = RowOfKey(key);
        if (row < 0)
            continue;
        const auto found = m_RowPaths.find(key);
        if (found == m_RowPaths.end())
        {
            // A row without a stored path has no file to delete, so only the row itself is
            // removed.
            m_List.DeleteItem(row);
            lowest = std::min(lowest, row);
            continue;
        }
        // The played file is released first, so it is not held open.
        if (found->second == m_pPlayer->CurrentFile() && m_pPlayer->Port() >= 0)
            OnBtnStop();
        if (!DeleteLocalFile(found->second, Roots()))
        {
            ::MessageBoxW(GetSafeHwnd(), LangText(L"Failed to delete file.Please ensure file havn't being used!"),
                          LangText(L"System Prompt"), MB_OK | MB_ICONEXCLAMATION);
            continue;
        }
        // The map entry goes together with the row; found must not be used after this.
        m_RowPaths.erase(found);
        m_List.SetItemData(row, 0);
        m_List.DeleteItem(row);
        lowest = std::min(lowest, row);
    }
    // Rows above the lowest removed one keep their numbers. If indexes 2 and 4 of six rows go,
    // lowest is 2 and four rows remain, so indexes 2 and 3 are rewritten as "3" and "4".
    for (int i = std::min(lowest, m_List.GetItemCount()); i < m_List.GetItemCount(); ++i)
    {
        CString number;
        number.Format(L"%d", i + 1);
        m_List.SetItemText(i, 0, number);
    }
}

void CLocalFileSearchDlg::OnListRClick(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 0;
    // Only a click on a row offers the menu; the list's empty part does not.
    if (reinterpret_cast<NMITEMACTIVATE*>(pNMHDR)->iItem < 0)
        return;
    CMenu* popup = m_Menu.GetSubMenu(0);
    if (!popup)
        return;
    // Taken before the menu is shown, so the delete command works on the rows selected at the
    // click, even if the list changes meanwhile.
    m_MenuRowKeys = SelectedRowKeys();
    CPoint point;
    // TrackPopupMenu wants screen coordinates, which is what GetCursorPos gives.
    GetCursorPos(&point);
    popup->TrackPopupMenu(TPM_LEFTALIGN, point.x, point.y, this);
}

// Starts converting one selected file; from then on the TIMER_AVI branch of OnTimer drives m_Avi
// and shows the percentage. A selection without any ".dad" row ends without a message.
void CLocalFileSearchDlg::OnMenuToAvi()
{
    if (m_Avi.Busy())
        return;
    if (FirstSelectedRow() < 0)
    {
        m_Skin.m_PlayInfo.SetText(LangText(L"Select file first!"));
        return;
    }
    // One conversion at a time: the first selected ".dad" row; the others wait for another press.
    int dadRows = 0;
    CString first;
    for (int row = 0; row < m_List.GetItemCount(); ++row)
    {
        if ((m_List.GetItemState(row, LVIS_SELECTED) & LVIS_SELECTED) == 0)
            continue;
        const CString path = RowPath(row);
        if (path.Right(4) != L".dad")
            continue;
        // Every matching row is counted but only the first path is kept; the count decides whether
        // the hint below is shown.
        if (dadRows++ == 0)
            first = path;
    }
    if (first.IsEmpty())
        return;
    int kind = m_pPlayer->FileKind();
    if (m_Avi.Begin(first, kind) != CLocalAviConverter::AVI_SET_UP)
        return;
    if (dadRows > 1)
        m_Skin.m_PlayInfo.SetText(LangText(L"One file is converted at a time; press To AVI again for the others."));
}

// Gives the handle of pane 0, the only one OnInitDialog sets up, or a null handle while the video
// control has no window.
HWND CLocalFileSearchDlg::PaneHandle()
{
    return m_VideoCtrl.GetSafeHwnd() ? HWND::FromValue(m_VideoCtrl.GetWndHandle(0)) : HWND();
}

void CLocalFileSearchDlg::SetStateIcon(HWND pane, bool shown)
{
    if (m_VideoCtrl.GetSafeHwnd() && pane)
        m_VideoCtrl.SetWndStateIcon(pane.Value(), 1, 0, shown ? 1 : 0);
}

void CLocalFileSearchDlg::SetBackground(COLORREF colour)
{
    // The colour is stored even before the control has a window; only the repaint needs one.
    m_Skin.m_PlayBackground.m_clrStaticBk = colour;
    if (m_Skin.m_PlayBackground.GetSafeHwnd())
        m_Skin.m_PlayBackground.Invalidate();
}

void CLocalFileSearchDlg::ClearBackgroundText()
{
    if (m_Skin.m_PlayBackground.GetSafeHwnd())
    {
        m_Skin.m_PlayBackground.SetText(L"");
        m_Skin.m_PlayBackground.ShowWindow(SW_HIDE);
    }
}

void CLocalFileSearchDlg::ShowPicture(const CString& path)
{
    if (!m_Skin.m_PlayBackground.GetSafeHwnd())
        return;
    m_Skin.m_PlayBackground.LoadBitmapFile(path);
    m_Skin.m_PlayBackground.ShowWindow(SW_SHOW);
    m_Skin.m_PlayBackground.Invalidate();
}

// Takes a language key and translates it, whereas SetStatusLine shows its text as it is given.
void CLocalFileSearchDlg::SetStatus(LPCWSTR text)
{
    m_Skin.m_PlayInfo.SetText(LangText(text));
}

void CLocalFileSearchDlg::SetStatusLine(const CString& line)
{
    m_Skin.m_PlayInfo.SetText(line);
}

void CLocalFileSearchDlg::SetControlState(int state)
{
    UpdateControls(state);
}

void CLocalFileSearchDlg::SetZoomSelect(int mode)
{
    if (m_VideoCtrl.GetSafeHwnd())
        m_VideoCtrl.InvokeHelper(CVideowindowctrl1::DISPID_DIGITAL_ZOOM, {CMarletArg::I4(mode)});
}
