/*
 * Moves the local settings between the host's CLocalSettings and the dialog's controls, in both
 * directions. LoadSettings copies the settings into members and refills the combo boxes, then
 * UpdateData(FALSE) shows the members; OnReturn puts fixed defaults in the same places and stores
 * nothing. OnSave runs the other way: UpdateData(TRUE), the check of the typed entries,
 * ReadChoices, then applying and storing. Several combo boxes are set and read by entry index, so
 * the order in which they are filled must stay in step with the settings.
 */
#include "shell/LocalSetDlg.h"

#include "shell/LocalSetHost.h"
#include "shell/LocalSetLoad.h"

#include "core/language/InitLanguage.h"
#include "core/language/StoreFailure.h"
#include "platform/win/MessageBox.h"

namespace {

const LPCTSTR kBaudRates[] = {L"110",   L"300",   L"600",   L"1200",  L"2400",   L"4800",   L"9600",  L"14400",
                              L"19200", L"38400", L"56000", L"57600", L"115200", L"128000", L"256000"};
// Listed in the order of the Win32 parity codes, NOPARITY 0 to SPACEPARITY 4, because the setting
// itself serves as the entry index: 2 selects EVEN.
const LPCTSTR kParities[] = {L"NONE", L"ODD", L"EVEN", L"MARK", L"SPACE"};
const LPCTSTR kByteSizes[] = {L"6", L"7", L"8"};
// Also selected by index, not by text: setting 0 shows 1, setting 1 shows 1.5 and setting 2 shows
// 2. Reordering would change what a stored setting means.
const LPCTSTR kStopBits[] = {L"1", L"1.5", L"2"};

CString Number(int value)
{
    CString text;
    text.Format(L"%d", value);
    return text;
}

// The first entry whose text begins with the value; none when none does.
void SelectBeginning(CComboBox& combo, const CString& value)
{
    combo.SetCurSel(value.IsEmpty() ? -1 : combo.FindString(-1, value));
}

// An index outside the list clears the selection, so a setting out of range shows as an empty box.
// With three entries, 2 selects the last one and 3 becomes -1.
void SelectEntry(CComboBox& combo, int entry)
{
    combo.SetCurSel(entry >= 0 && entry < combo.GetCount() ? entry : -1);
}

// Gives an empty string when nothing is selected, as GetLBText needs a valid index.
CString SelectedText(const CComboBox& combo)
{
    CString text;
    if (const int entry = combo.GetCurSel(); entry >= 0)
        combo.GetLBText(entry, text);
    return text;
}

} // namespace

void CLocalSetDlg::LoadSettings()
{
    // The controls exist only once the window does, so before that there is nothing to fill.
    if (!GetSafeHwnd())
        return;
    const CLocalSettings& s = m_host.Settings();
    const CString program = m_host.ProgramFolder();
    m_Entries.recordPath = FolderDisplay(s.m_strRecordPath, program + L"Record");
    m_Entries.downloadPath = FolderDisplay(s.m_strDownloadPath, program + L"Download");
    m_Entries.picturePath = FolderDisplay(s.m_strPicturePath, program + L"PIC");
    m_Entries.talkPath = FolderDisplay(s.m_strTalkPath, program + L"Talk");
    m_Entries.recordMinutes = s.m_strRecordMinutes;
    // Tested against "0" by inequality: any other text, an empty one included, ticks the box.
    m_bTalkRecord = s.m_strTalkRecord != L"0";
    m_bWndToolbar = s.m_strWindowToolbar != L"0";
    m_bShowDevName = s.m_strShowDevName != L"0";
    // Reversed against the flags around it: here a stored "0" is what ticks the box.
    m_bMapFull = s.m_strMapShowMode == L"0";
    m_Entries.logCount = Number(s.m_nLogQueryMax);
    m_Entries.treeLevel = s.m_strTreeLevel.IsEmpty() ? CString(L"0") : s.m_strTreeLevel;
    m_bFullScreen = s.m_strStartFullScreen != L"0";
    m_bOnlyRead = s.m_strOnlyRead != L"0";
    // A stored 0 is shown as 10, the same value OnReturn sets.
    m_Entries.playbackMinutes = s.m_nGoToPlaybackBefore == 0 ? CString(L"10") : Number(s.m_nGoToPlaybackBefore);
    m_Entries.timeInterval = Number(s.m_nTimeInterval);
    m_Entries.timeBound = Number(s.m_nTimeBound);
    // This order fixes which lamp each index of m_bLamps stands for; ReadChoices hands the array
    // on by the same index.
    const int lamps[5] = {s.m_bDevRunRecord, s.m_bDevRunDetect, s.m_bDevRunCover, s.m_bDevRunLose,
                          s.m_bDevRunExternal};
    for (int i = 0; i < 5; ++i)
        m_bLamps[i] = lamps[i] ? 1 : 0;

    // The dialog is filled again at every opening, so each box is emptied first or its entries
    // would pile up.
    m_Transfer.ResetContent();
    for (LPCTSTR mode : {L"AutoDetect", L"UDP", L"TCP"})
        m_Transfer.AddString(LangText(mode));
    SelectEntry(m_Transfer, TransferModeOf(s.m_strTransferMode));
    // The mode in force now, which can differ from the chosen one selected above. For values other
    // than 1 and 2 only the "Now:" text is shown.
    const int now = m_host.CurrentTransferMode();
    SetDlgItemText(IDC_LOCALSET_NOW_MODE, LangText(L"Now:") + (now == 1 ? L"UDP" : now == 2 ? L"TCP" : L""));

    m_StartScreen.ResetContent();
    for (int count : StartScreenChoices(m_host.MaxScreen()))
        m_StartScreen.AddString(Number(count));
    SelectBeginning(m_StartScreen, s.m_strStartScreenCount);

    const int monitors = m_host.MonitorCount();
    const std::pair<CComboBox*, int> pages[] = {{&m_ManagePage, s.m_nManagePage},
                                                {&m_PicPage, s.m_nPicPage},
                                                {&m_PlaybackPage, s.m_nPlaybackPage},
                                                {&m_AlarmCPage, s.m_nAlarmCPage}};
    // Entry 0 is "NotConfig" and monitor i sits at entry i, so a setting is also its entry index.
    // With two monitors, setting 2 selects the second, while 3 falls back to entry 0. This needs
    // AddString to append, so the boxes must not sort.
    for (const auto& [combo, setting] : pages) {
        combo->ResetContent();
        combo->AddString(LangText(L"NotConfig"));
        for (int i = 1; i <= monitors; ++i)
            combo->AddString(LangText(L"Screen") + Number(i));
        combo->SetCurSel(MonitorEntry(setting, monitors));
    }

    m_AutoTask.ResetContent();
    m_AutoTask.AddString(LangText(L"NotConfig"));
    m_AutoTask.SetItemData(0, 0);
    int taskEntry = 0;
    for (const auto& [id, name] : m_host.Tasks()) {
        const int entry = m_AutoTask.AddString(name);
        m_AutoTask.SetItemData(entry, static_cast<DWORD_PTR>(id));
        // Both id and name must match, so a task that was renamed, or whose id now belongs to
        // another, falls back to "NotConfig". Testing taskEntry for 0 keeps the first match.
        if (taskEntry == 0 && id == s.m_nAutoTaskId && name == s.m_strAutoTaskName)
            taskEntry = entry;
    }
    m_AutoTask.SetCurSel(taskEntry);

    FillLanguages();

    m_clrOsdBack = s.m_clrOsdBack;
    m_clrOsdText = s.m_clrOsdText;
    SetRadios();
    RemakeBrushes();
    FillSerialCombos();
    // Copies the members to the controls, so it has to follow the assignments above.
    UpdateData(FALSE);
    ShowPage(m_Tab.GetCurSel());
}

// Each setting is an offset from the first button id of its group: a text size of 1 checks the id
// after IDC_LOCALSET_OSD_BIG. The ids of the three groups must therefore stay consecutive and in
// the order of the settings. All are unchecked first because CheckDlgButton does not clear the
// other buttons of a group.
void CLocalSetDlg::SetRadios()
{
    const CLocalSettings& s = m_host.Settings();
    for (int id = IDC_LOCALSET_OSD_BIG; id <= IDC_LOCALSET_OSD_DISABLE; ++id)
        CheckDlgButton(id, BST_UNCHECKED);
    CheckDlgButton(IDC_LOCALSET_OSD_BIG + s.m_nOsdTextSize, BST_CHECKED);
    CheckDlgButton(IDC_LOCALSET_OSD_LEFTU + s.m_nOsdPosition, BST_CHECKED);
    CheckDlgButton(IDC_LOCALSET_OSD_ENABLE + s.m_nOsdState, BST_CHECKED);
}

void CLocalSetDlg::FillSerialCombos()
{
    const CLocalSettings& s = m_host.Settings();
    for (CComboBox* combo : {&m_Comm, &m_Baud, &m_Parity, &m_ByteSize, &m_StopBits})
        combo->ResetContent();
    // A negative count means that no serial port is held by the keyboard reader; the port box then
    // stays empty.
    if (const int ports = m_host.SerialPortCount(); ports >= 0) {
        for (int i = 1; i <= ports; ++i)
            m_Comm.AddString(L"COM" + Number(i));
        // Ports count from 1 and entries from 0: with four ports, setting 3 selects entry 2
        // (COM3), and setting 5 selects nothing.
        SelectEntry(m_Comm, s.m_nBoardComm <= ports ? s.m_nBoardComm - 1 : -1);
    }
    for (LPCTSTR rate : kBaudRates)
        m_Baud.AddString(rate);
    SelectBeginning(m_Baud, Number(s.m_nBoardBaudRate));
    for (LPCTSTR parity : kParities)
        m_Parity.AddString(LangText(parity));
    SelectEntry(m_Parity, s.m_nBoardParity);
    for (LPCTSTR size : kByteSizes)
        m_ByteSize.AddString(size);
    // Matched by its text, since the entries start at 6 and the setting is the size itself: 8
    // selects entry 2.
    m_ByteSize.SetCurSel(m_ByteSize.FindStringExact(-1, Number(s.m_nBoardByteSize)));
    for (LPCTSTR bits : kStopBits)
        m_StopBits.AddString(bits);
    SelectEntry(m_StopBits, s.m_nBoardStopBits);
}

// Puts the defaults into the members and controls only; the settings stay as they are until
// OnSave. Every entry that LoadSettings fills is overwritten here, so UpdateData(FALSE) at the end
// leaves none of the typed values behind.
void CLocalSetDlg::OnReturn()
{
    const CString program = m_host.ProgramFolder();
    const CString label = LangText(L"DefaulPath");
    m_Entries.recordPath = DefaultFolderDisplay(label, program + L"Record");
    m_Entries.picturePath = DefaultFolderDisplay(label, program + L"PIC");
    m_Entries.talkPath = DefaultFolderDisplay(label, program + L"Talk");
    m_Entries.downloadPath = DefaultFolderDisplay(label, program + L"Download");
    // If 4 is not among the offered counts, the search gives -1 and the box is left without a
    // selection.
    m_StartScreen.SetCurSel(m_StartScreen.FindStringExact(-1, L"4"));
    m_Entries.recordMinutes = L"60";
    m_Entries.logCount = L"3000";
    m_Transfer.SetCurSel(0);
    m_bFullScreen = m_bOnlyRead = m_bShowDevName = m_bMapFull = 0;
    m_Entries.treeLevel = L"0";
    m_AutoTask.SetCurSel(0);
    for (CComboBox* combo : {&m_ManagePage, &m_PlaybackPage, &m_PicPage, &m_AlarmCPage})
        combo->SetCurSel(0);
    m_bTalkRecord = 0;
    m_bWndToolbar = 1;
    m_Entries.playbackMinutes = L"10";
    m_Entries.timeInterval = L"0";
    m_Entries.timeBound = L"0";
    for (int& lamp : m_bLamps)
        lamp = 1;
    // The language has no fixed default: the selection goes back to the one the host reports.
    SelectLanguage(m_host.Language());
    for (int id = IDC_LOCALSET_OSD_BIG; id <= IDC_LOCALSET_OSD_DISABLE; ++id)
        CheckDlgButton(id, BST_UNCHECKED);
    CheckDlgButton(IDC_LOCALSET_OSD_MIDDLE, BST_CHECKED);
    CheckDlgButton(IDC_LOCALSET_OSD_LEFTU, BST_CHECKED);
    CheckDlgButton(IDC_LOCALSET_OSD_ENABLE, BST_CHECKED);
    m_clrOsdBack = 0x323232;
    m_clrOsdText = 0xFFFFFF;
    RemakeBrushes();
    m_Comm.SetCurSel(m_Comm.FindStringExact(-1, L"COM1"));
    m_Baud.SetCurSel(m_Baud.FindStringExact(-1, L"9600"));
    m_Parity.SetCurSel(0);
    m_ByteSize.SetCurSel(m_ByteSize.FindStringExact(-1, L"8"));
    m_StopBits.SetCurSel(0);
    UpdateData(FALSE);
}

// Takes the typed entries and check boxes from the members, so UpdateData(TRUE) must have run
// before, as OnSave does. Combo boxes and radio buttons are read directly from the controls.
tagLocalSetChoices CLocalSetDlg::ReadChoices()
{
    tagLocalSetChoices c;
    c.entries = m_Entries;
    c.startScreen = SelectedText(m_StartScreen);
    c.transferEntry = m_Transfer.GetCurSel();
    c.onlyRead = m_bOnlyRead;
    c.startFullScreen = m_bFullScreen;
    c.showDevName = m_bShowDevName;
    c.mapFullShow = m_bMapFull;
    c.talkRecord = m_bTalkRecord;
    c.windowToolbar = m_bWndToolbar;
    c.autoTaskEntry = m_AutoTask.GetCurSel();
    // Entry 0 is "NotConfig"; name and id are then left as tagLocalSetChoices initialises them.
    if (c.autoTaskEntry > 0) {
        c.autoTaskName = SelectedText(m_AutoTask);
        c.autoTaskId = static_cast<int>(m_AutoTask.GetItemData(c.autoTaskEntry));
    }
    // An empty selection reads as -1 and is turned into 0, the "NotConfig" entry.
    c.managePage = std::max(0, m_ManagePage.GetCurSel());
    c.playbackPage = std::max(0, m_PlaybackPage.GetCurSel());
    c.picPage = std::max(0, m_PicPage.GetCurSel());
    c.alarmCPage = std::max(0, m_AlarmCPage.GetCurSel());
    for (int i = 0; i < 5; ++i)
        c.lamps[static_cast<std::size_t>(i)] = m_bLamps[i];
    // The reverse of SetRadios: the offset of the first checked button within its group, or -1
    // when none is checked.
    auto firstChecked = [this](int first, int last) {
        for (int id = first; id <= last; ++id) {
            if (IsDlgButtonChecked(id))
                return id - first;
        }
        return -1;
    };
    c.osdTextSize = firstChecked(IDC_LOCALSET_OSD_BIG, IDC_LOCALSET_OSD_SMALL);
    c.osdPosition = firstChecked(IDC_LOCALSET_OSD_LEFTU, IDC_LOCALSET_OSD_RIGHTD);
    c.osdState = firstChecked(IDC_LOCALSET_OSD_ENABLE, IDC_LOCALSET_OSD_DISABLE);
    c.osdBack = m_clrOsdBack;
    c.osdText = m_clrOsdText;
    c.commEntry = m_Comm.GetCurSel();
    c.baudRate = SelectedText(m_Baud);
    c.parityEntry = m_Parity.GetCurSel();
    c.byteSize = SelectedText(m_ByteSize);
    c.stopBitsEntry = m_StopBits.GetCurSel();
    const int language = m_Language.GetCurSel();
    // Item data holds language codes from 1, while this field counts from 0: code 3 gives 2, and
    // no selection gives -1.
    c.languageEntry = language >= 0 ? static_cast<int>(m_Language.GetItemData(language)) - 1 : -1;
    return c;
}

// Only languages whose file is there are offered: another would show raw texts.
void CLocalSetDlg::FillLanguages()
{
    m_Language.ResetContent();
    CInitLanguage* languages = CInitLanguage::GetInstance();
    for (int code = 1; CInitLanguage::LanguageNameOf(code); ++code) {
        // The host's current language is listed even without its file, so that SelectLanguage can
        // find it. Skipped codes leave gaps, so an entry index does not give the code; the item
        // data does.
        if (!languages->HasLanguageFile(code) && code != m_host.Language())
            continue;
        const int entry = m_Language.AddString(LangText(CInitLanguage::LanguageNameOf(code)));
        m_Language.SetItemData(entry, static_cast<DWORD_PTR>(code));
    }
    SelectLanguage(m_host.Language());
}

void CLocalSetDlg::SelectLanguage(int code)
{
    // Cleared first, so a code that is not listed leaves no selection instead of the previous one.
    m_Language.SetCurSel(-1);
    for (int entry = 0; entry < m_Language.GetCount(); ++entry)
        if (static_cast<int>(m_Language.GetItemData(entry)) == code)
            m_Language.SetCurSel(entry);
}

void CLocalSetDlg::Reject(const tagLocalSetRejection& rejection)
{
    CWnd* control = GetDlgItem(rejection.control);
    // The focus moves either before the message or after it, as the rejection asks. In the second
    // case the whole text is also selected, ready to be typed over. Without a control only the
    // message appears.
    if (control && !rejection.focusAfterMessage)
        GotoDlgCtrl(control);
    MessageBox(LangText(rejection.message), LangText(L"System Prompt"), MB_OK | MB_ICONEXCLAMATION);
    if (control && rejection.focusAfterMessage) {
        GotoDlgCtrl(control);
        control->SendMessage(EM_SETSEL, 0, -1);
        control->SendMessage(EM_SCROLLCARET);
    }
}

void CLocalSetDlg::OnSave()
{
    if (!UpdateData(TRUE))
        return;
    // Checked before anything is applied, so a rejected entry leaves the settings untouched and
    // the dialog open.
    if (const std::optional<tagLocalSetRejection> rejection = CheckLocalSetEntries(m_Entries)) {
        Reject(*rejection);
        return;
    }
    const int language = m_host.Language();
    const tagLocalSetOutcome outcome = ApplyLocalSetChoices(m_host.Settings(), ReadChoices(), m_host.ProgramFolder(),
                                                            LangText(L"DefaulPath"), language);
    // A store that failed is told, naming its file, and the dialog stays
    // with the values shown for another try; the settings apply meanwhile.
    const std::vector<tagStoreFailure> failures = RunLocalSetSave(m_host.Targets(), m_host.Settings(), outcome);
    if (!failures.empty()) {
        CString text;
        for (const tagStoreFailure& failure : failures)
            text += (text.IsEmpty() ? CString() : CString(L"\n\n")) + StoreFailureText(failure);
        MessageBox(text, LangText(L"System Prompt"), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // Weighed against the language spoken now, not the one kept last (the
    // bar's Language menu keeps one too): only another one changes at the
    // next start.
    if (outcome.language != CInitLanguage::GetInstance()->GetLanguageIndex())
        MessageBox(LangText(L"You must restart software for changing the language!"), LangText(L"System Prompt"),
                   MB_OK);
    // Reached only when no store reported a failure.
    CDialog::OnOK();
}
