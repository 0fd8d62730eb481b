/*
 * Keeps the shown channel's preset list, its combo, the editor's rows and the channel's file in
 * step, and opens both editors. A change from the editor is posted to the device and applied
 * locally at once, with the earlier list queued in m_presetUndo. The device's later answer either
 * drops the oldest queued list or brings it back. Access to the list and the queue is guarded by
 * m_presetLock, which must stay recursive because the methods here call each other while holding
 * it.
 */
#include "liveview/PTZControlDlg.h"

#include "liveview/CuriseDlg.h"
#include "liveview/ManageDlg.h"
#include "liveview/SetPreset.h"
#include "platform/win/CodePage.h"

#include <string>

void CPTZControlDlg::CreateEditors()
{
    m_pSetPreset = std::make_unique<CSetPreset>(this);
    m_pSetPreset->Create(CSetPreset::IDD, this);
    m_pCuriseDlg = std::make_unique<CCuriseDlg>(this);
    m_pCuriseDlg->Create(CCuriseDlg::IDD, this);
}

void CPTZControlDlg::HideEditors()
{
    for (CDialog* editor : {static_cast<CDialog*>(m_pSetPreset.get()), static_cast<CDialog*>(m_pCuriseDlg.get())})
        if (editor && editor->GetSafeHwnd() && editor->IsWindowVisible())
            editor->ShowWindow(SW_HIDE);
}

// Gives null until the editor's window exists and again after OnDestroy has destroyed it, so
// callers must check.
ICuriseDlgRouting* CPTZControlDlg::GetCruiseDlg()
{
    return m_pCuriseDlg && m_pCuriseDlg->GetSafeHwnd() ? m_pCuriseDlg.get() : nullptr;
}

// Centred over the live-view panel with its own size, shown on top.
void CPTZControlDlg::ShowEditor(CDialog& editor)
{
    CRect place;
    editor.GetWindowRect(&place);
    CRect over;
    if (CWnd* manage = GetParent())
        manage->GetWindowRect(&over);
    // Half the spare width goes on each side: a panel at 100 with width 800 and an editor 300 wide
    // give 100 + 250 = 350. An editor wider than the panel sticks out equally on both sides.
    const int left = over.left + (over.Width() - place.Width()) / 2;
    const int top = over.top + (over.Height() - place.Height()) / 2;
    editor.SetWindowPos(&CWnd::wndTop, left, top, place.Width(), place.Height(), SWP_SHOWWINDOW);
}

// "Set" of the cruise page: the editor on the shown channel's cruises.
void CPTZControlDlg::OnEditCruise()
{
    if (!m_pCuriseDlg || !m_pCuriseDlg->GetSafeHwnd())
        return;
    ShowEditor(*m_pCuriseDlg);
    // The lists are filled before the first cruise is shown, so each opening starts from the
    // present configuration and presets.
    m_pCuriseDlg->FillCruiseList();
    m_pCuriseDlg->FillPresetList();
    m_pCuriseDlg->ShowFirstCruise();
    m_pCuriseDlg->AttachStayEditor();
}

void CPTZControlDlg::FillPresetCombo()
{
    if (!m_cbxPreset.GetSafeHwnd())
        return;
    std::lock_guard<std::recursive_mutex> presets(m_presetLock);
    m_cbxPreset.ResetContent();
    for (const auto& [number, record] : m_presets.presets) {
        CString text;
        text.Format(L"%d  %s", number, kavo::ToWide(record.name).c_str());
        const int item = m_cbxPreset.AddString(text);
        // The preset number travels as item data, so nobody has to parse it from the text: preset
        // 5 named "Gate" shows as "5  Gate" and carries 5.
        m_cbxPreset.SetItemData(item, static_cast<DWORD_PTR>(number));
    }
    // A fresh list leaves the choice to the operator: "Move to" goes nowhere unasked.
    m_cbxPreset.SetCurSel(-1);
    m_cbxPreset.SetWindowText(L"");
}

void CPTZControlDlg::FillPresetLists()
{
    std::lock_guard<std::recursive_mutex> presets(m_presetLock);
    // The combo is filled even when the editor has no window; only the editor's rows depend on it.
    FillPresetCombo();
    if (!m_pSetPreset || !m_pSetPreset->GetSafeHwnd())
        return;
    m_pSetPreset->ClearList();
    for (const auto& [number, record] : m_presets.presets)
        m_pSetPreset->AppendRow(number, CString(kavo::ToWide(record.name).c_str()));
    m_pSetPreset->SortByNumber();
}

void CPTZControlDlg::LoadPresetFile()
{
    tagChannelKey target;
    // Without a current target the list in memory stays as it was.
    if (!GetCurrentTarget(&target))
        return;
    std::string error;
    std::lock_guard<std::recursive_mutex> presets(m_presetLock);
    Files().LoadPresets(target, m_presets, &error);
    Report(error);
    FillPresetLists();
}

// Writes whatever m_presets holds under the given key, so the caller must make sure the list
// belongs to that channel.
bool CPTZControlDlg::SavePresetFile(const char* deviceId, int channel)
{
    std::string error;
    std::lock_guard<std::recursive_mutex> presets(m_presetLock);
    const bool saved = Files().SavePresets(MakeChannelKey(deviceId, channel), m_presets, &error);
    Report(error);
    return saved;
}

bool CPTZControlDlg::ApplyPresetChange(const tagChannelKey& target, int operation, int number,
                                       const std::string& name)
{
    Post(BuildPresetRequest(target, operation, number, name));
    std::lock_guard<std::recursive_mutex> presets(m_presetLock);
    tagChannelPresets before = m_presets;
    // The snapshot carries the target's key, since a refusal may arrive when another channel is
    // shown and must still reach the right file.
    before.key = target;
    // Operation 3 erases the number; any other operation adds it or overwrites the existing
    // record.
    if (operation == 3)
        m_presets.presets.erase(number);
    else
        m_presets.presets[number] = MakePresetRecord(number, name);
    m_presets.key = target;
    if (!SavePresetFile(target.deviceId.c_str(), target.channel)) {
        m_presets = std::move(before);
        return false;
    }
    // Queued only after the file was written; a failed write has already put the list back.
    // Starting from presets 1 and 2, adding 3 and then deleting 1 queues {1, 2} and {1, 2, 3}.
    m_presetUndo.push_back(std::move(before));
    return true;
}

// "Set": the editor over the live-view panel, with fresh fields.
void CPTZControlDlg::OnSetPreset()
{
    if (!m_pSetPreset || !m_pSetPreset->GetSafeHwnd())
        return;
    m_pSetPreset->PrepareToShow();
    ShowEditor(*m_pSetPreset);
    m_pSetPreset->SetFocus();
}

// The device stored the editor's change: the list before it is no longer needed.
void CPTZControlDlg::OnPresetOperationDone(int operation, int)
{
    // The editor's changes are operations 2 and 3, so an answer to operation 1 has no queued list
    // and must not remove one.
    if (operation == 1)
        return;
    std::lock_guard<std::recursive_mutex> presets(m_presetLock);
    if (!m_presetUndo.empty())
        m_presetUndo.pop_front();
    m_nPendingPresetOp = 0;
}

// The device refused a change the list and file already carry: both go back
// to what they were before the oldest unanswered change.
void CPTZControlDlg::OnPresetOperationFailed()
{
    {
        std::lock_guard<std::recursive_mutex> presets(m_presetLock);
        if (!m_presetUndo.empty()) {
            const tagChannelPresets before = std::move(m_presetUndo.front());
            // The later snapshots already contain the refused change, so they are dropped together
            // with it.
            m_presetUndo.clear();
            std::string error;
            Files().SavePresets(before.key, before, &error);
            Report(error);
            // The file is restored in any case, but the list in memory only if that channel is
            // still shown; otherwise it would replace another channel's presets.
            if (m_shownKey == before.key) {
                m_presets = before;
                FillPresetLists();
            }
        }
    }
    // Called after the lock's scope has ended, so the editor does not run under the preset lock
    // held here.
    if (m_pSetPreset && m_pSetPreset->GetSafeHwnd())
        m_pSetPreset->OnOperationFailed();
    m_nPendingPresetOp = 0;
}

// Event 604: the shown channel's presets as the device service reports them.
void CPTZControlDlg::OnPresetList(const void* entries, int count)
{
    std::lock_guard<std::recursive_mutex> presets(m_presetLock);
    // The report replaces the list entirely, so a null pointer or a count of zero leaves it empty.
    m_presets.presets.clear();
    if (m_shownKey)
        m_presets.key = *m_shownKey;
    // Only the low byte counts: 0x0103 means 3 records, and 256 means none. The buffer must hold
    // that many records of kPresetRecordSize bytes.
    const int records = count & 0xFF;
    if (entries && records > 0) {
        std::string error;
        const std::string_view bytes(static_cast<const char*>(entries), records * kPresetRecordSize);
        DecodePresets(bytes, m_presets.presets, &error);
        Report(error);
    }
    if (IsCurrentWndOpen())
        FillPresetLists();
}
