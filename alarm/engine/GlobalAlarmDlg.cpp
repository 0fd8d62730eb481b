/*
 * Edits the global alarm settings, one page for each alarm kind plus a TV-wall page, all shown
 * through the same dialog. PrepareToShow fetches the engine's list into m_settings, while the
 * controls show only the page of m_nKind. Leaving a page runs SavePageIfChanged, which files the
 * controls into m_settings under m_nKind; LoadPage and UpdateControlStates then fill and enable
 * the controls for the new kind. Commit hands the list to the engine and posts the save, and
 * OnSaveFinished enables the buttons again. Closing only hides the window.
 */
#include "alarm/engine/GlobalAlarmDlg.h"

#include "alarm/engine/AlarmArming.h"
#include "alarm/engine/AlarmContextLookups.h"
#include "alarm/engine/AlarmDialogPrompts.h"
#include "alarm/engine/AlarmEngine.h"
#include "alarm/engine/AlarmEngineCodes.h"
#include "core/context/CommonData.h"
#include "core/context/ModulePath.h"
#include "core/language/InitLanguage.h"
#include "core/language/LangFilter.h"
#include "core/roles/SchemeEditorTargets.h"
#include "platform/win/CodePage.h"
#include "platform/win/CommonDialogs.h"
#include "platform/win/DataExchange.h"
#include "platform/win/Dc.h"
#include "platform/win/Edit.h"
#include "platform/win/WinApp.h"
#include "res/resource.h"
#include "tvwall/ScreenSplitButton.h"

#include <utility>

namespace {

// Each duration block: its check box, choice, seconds edit and hidden
// "Fix Second" box.
struct tagDurationIds
{
    UINT check;
    UINT choice;
    UINT seconds;
    UINT fix;
};
constexpr tagDurationIds kSoundIds{IDC_GLOBAL_SOUND, IDC_GLOBAL_SOUND_TIME, IDC_GLOBAL_SOUND_SECONDS,
                                   IDC_GLOBAL_SOUND_FIX};
constexpr tagDurationIds kVideoIds{IDC_GLOBAL_VIDEO, IDC_GLOBAL_VIDEO_TIME, IDC_GLOBAL_VIDEO_SECONDS,
                                   IDC_GLOBAL_VIDEO_FIX};
constexpr tagDurationIds kAssistIds{IDC_GLOBAL_ASSIST, IDC_GLOBAL_ASSIST_TIME, IDC_GLOBAL_ASSIST_SECONDS,
                                    IDC_GLOBAL_ASSIST_FIX};
constexpr int kSecondsChars = 5;

bool IdmsEnabled()
{
    auto* app = dynamic_cast<IAlarmAppOptions*>(AfxGetApp());
    return app && app->IsIDmsEnabled();
}

} // namespace

// The duration combos are mapped as ranges of one id each: a range handler is passed the control
// id, which OnDurationChanged needs to tell the three blocks apart.
BEGIN_MESSAGE_MAP(CGlobalAlarmDlg, CDialog)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_CLOSE()
    ON_NOTIFY(TCN_SELCHANGE, IDC_GLOBAL_TAB, &CGlobalAlarmDlg::OnTabChanged)
    ON_COMMAND_RANGE(145, 147, &CGlobalAlarmDlg::OnKindCommand)
    ON_COMMAND_RANGE(1036, 1039, &CGlobalAlarmDlg::OnKindCommand)
    ON_BN_CLICKED(IDC_GLOBAL_BROWSE, &CGlobalAlarmDlg::OnBrowse)
    ON_BN_CLICKED(IDC_GLOBAL_SOUND, &CGlobalAlarmDlg::OnCheckClicked)
    ON_BN_CLICKED(IDC_GLOBAL_SOUND_FIX, &CGlobalAlarmDlg::OnCheckClicked)
    ON_BN_CLICKED(IDC_GLOBAL_VIDEO, &CGlobalAlarmDlg::OnCheckClicked)
    ON_BN_CLICKED(IDC_GLOBAL_VIDEO_FIX, &CGlobalAlarmDlg::OnCheckClicked)
    ON_BN_CLICKED(IDC_GLOBAL_ASSIST, &CGlobalAlarmDlg::OnCheckClicked)
    ON_BN_CLICKED(IDC_GLOBAL_ASSIST_FIX, &CGlobalAlarmDlg::OnCheckClicked)
    ON_BN_CLICKED(IDC_GLOBAL_RELATE, &CGlobalAlarmDlg::OnCheckClicked)
    ON_BN_CLICKED(IDC_GLOBAL_OUTPUT, &CGlobalAlarmDlg::OnCheckClicked)
    ON_BN_CLICKED(IDC_GLOBAL_RECORD, &CGlobalAlarmDlg::OnCheckClicked)
    ON_CONTROL_RANGE(CBN_SELCHANGE, IDC_GLOBAL_SOUND_TIME, IDC_GLOBAL_SOUND_TIME, &CGlobalAlarmDlg::OnDurationChanged)
    ON_CONTROL_RANGE(CBN_SELCHANGE, IDC_GLOBAL_VIDEO_TIME, IDC_GLOBAL_VIDEO_TIME, &CGlobalAlarmDlg::OnDurationChanged)
    ON_CONTROL_RANGE(CBN_SELCHANGE, IDC_GLOBAL_ASSIST_TIME, IDC_GLOBAL_ASSIST_TIME,
                     &CGlobalAlarmDlg::OnDurationChanged)
    ON_CBN_SELCHANGE(IDC_GLOBAL_TVWALL, &CGlobalAlarmDlg::OnTvWallChanged)
    ON_BN_CLICKED(IDC_GLOBAL_SAVE, &CGlobalAlarmDlg::OnSave)
    ON_BN_CLICKED(IDC_GLOBAL_OK, &CGlobalAlarmDlg::OnOkButton)
    ON_BN_CLICKED(IDC_GLOBAL_EXIT, &CGlobalAlarmDlg::OnExit)
    ON_COMMAND_RANGE(4744, 4749, &CGlobalAlarmDlg::OnSplitCommand)
END_MESSAGE_MAP()

CGlobalAlarmDlg::CGlobalAlarmDlg() : CDialog(IDD, nullptr) {}

CGlobalAlarmDlg::~CGlobalAlarmDlg()
{
    // Destroyed here, while the object is still a CGlobalAlarmDlg, so that its own OnDestroy runs
    // and releases the window slot.
    DestroyWindow();
}

void CGlobalAlarmDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_GLOBAL_TAB, m_tab);
    DDX_Control(pDX, IDC_GLOBAL_TVWALL, m_comboTvWall);
    // The order of the three must match the ids array in DurationCombo.
    DDX_Control(pDX, static_cast<int>(kSoundIds.choice), m_durationCombos[0]);
    DDX_Control(pDX, static_cast<int>(kVideoIds.choice), m_durationCombos[1]);
    DDX_Control(pDX, static_cast<int>(kAssistIds.choice), m_durationCombos[2]);
}

CComboBox* CGlobalAlarmDlg::DurationCombo(UINT id)
{
    return const_cast<CComboBox*>(std::as_const(*this).DurationCombo(id));
}

// Null for an id that belongs to none of the blocks and for a combo not yet attached to its
// window, so callers check the result.
const CComboBox* CGlobalAlarmDlg::DurationCombo(UINT id) const
{
    const UINT ids[] = {kSoundIds.choice, kVideoIds.choice, kAssistIds.choice};
    for (std::size_t i = 0; i < m_durationCombos.size(); ++i)
        if (ids[i] == id && m_durationCombos[i].GetSafeHwnd())
            return &m_durationCombos[i];
    return nullptr;
}

int CGlobalAlarmDlg::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CDialog::OnCreate(lpCreateStruct) == -1)
        return -1;
    ClaimWindowSlot(SLOT_GLOBAL_ALARM, this);
    m_tvWnd.CreateChild(this, kTvWallCellId);
    return 0;
}

BOOL CGlobalAlarmDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CInitLanguage* language = CInitLanguage::GetInstance();
    language->TranslateWindow(this);
    ClaimWindowSlot(SLOT_GLOBAL_ALARM, this);
    if (!m_tvWnd.GetSafeHwnd())
        m_tvWnd.CreateChild(this, kTvWallCellId);
    // A tab's index is also its index in m_tabs, which OnTabChanged relies on. With 4 entries the
    // loop inserts tabs 0 to 2 and the TV wall becomes tab 3.
    m_tabs = GlobalAlarmTabs(IdmsEnabled());
    // The last entry is the TV-wall page, reached by the tab after the kinds.
    for (int i = 0; i < static_cast<int>(m_tabs.size()) - 1; ++i)
        m_tab.InsertItem(i, language->GetText(m_tabs[static_cast<size_t>(i)].text));
    m_tab.InsertItem(static_cast<int>(m_tabs.size()) - 1, language->GetText(L"TvWall"));
    m_tab.SetItemSize(CSize(65, 39));
    static constexpr struct
    {
        const wchar_t* text;
        int data;
    } kChoices[] = {{L"AlarmTime", kDurationAlarmTime},
                    {L"Fix Second", kDurationFixSecond},
                    {L"Stop after AlarmConfirm", kDurationUntilConfirm}};
    for (const tagDurationIds& ids : {kSoundIds, kVideoIds, kAssistIds})
        if (CComboBox* combo = DurationCombo(ids.choice))
            for (const auto& choice : kChoices) {
                const int index = combo->AddString(language->GetText(choice.text));
                // The value travels as item data, so ComboChoice and SelectComboByData do not
                // depend on the position or the translated text.
                combo->SetItemData(index, static_cast<DWORD_PTR>(choice.data));
            }
    m_nKind = 3;
    CClientDC dc(this);
    static constexpr const wchar_t* kSplitTips[] = {L"OneScreen",     L"FourScreen",       L"NineScreen",
                                                    L"SixteenScreen", L"TwentyFiveScreen", L"ThirtySixScreen"};
    for (int i = 0; i < kScreenSplitButtonCount; ++i) {
        CreateScreenSplitButton(i, this, &dc, &m_splitButtons[static_cast<size_t>(i)], nullptr, RGB(0, 0, 0));
        m_splitButtons[static_cast<size_t>(i)].SetToolTipText(language->GetText(kSplitTips[i]));
    }
    ResetPage();
    ShowPageControls(true);
    UpdateControlStates();
    return TRUE;
}

void CGlobalAlarmDlg::OnDestroy()
{
    ReleaseWindowSlot(SLOT_GLOBAL_ALARM, this);
    CDialog::OnDestroy();
}

void CGlobalAlarmDlg::PrepareToShow()
{
    if (!GetSafeHwnd())
        return;
    // A window still open with unsaved edits keeps its working copy; anything else is loaded
    // afresh from the engine. Since OnOkButton, OnExit and OnClose clear m_bOpen, a reopened
    // window drops what was not committed.
    if (m_bOpen && HasUnsavedEdits()) {
        UpdateControlStates();
        return;
    }
    m_bOpen = true;
    m_settings.clear();
    if (CAlarmEngine* engine = ContextAlarmEngine())
        engine->GetGlobalAlarmList(m_settings);
    LoadPage();
    UpdateControlStates();
    m_bChanged = 0;
}

bool CGlobalAlarmDlg::HasUnsavedEdits() const
{
    // m_bChanged covers pages already left; the page on screen has to be compared from its
    // controls.
    if (m_bChanged)
        return true;
    // GatherGlobalPage can correct the page it is given; this copy is thrown away, so a mere query
    // leaves the edits as typed.
    tagGlobalPage page = ReadPage();
    return IsGlobalPageChanged(m_settings, m_nKind, GatherGlobalPage(m_nKind, page));
}

// Ends the wait begun by OnSave, OnOkButton or a save on closing, each of which disabled one of
// these buttons. Until this runs, a set m_bChanged stays set and HasUnsavedEdits keeps returning
// true.
void CGlobalAlarmDlg::OnSaveFinished()
{
    EnableControl(IDC_GLOBAL_SAVE, true);
    EnableControl(IDC_GLOBAL_OK, true);
    m_bChanged = 0;
}

void CGlobalAlarmDlg::EnableControl(UINT id, bool enable)
{
    EnableDlgControl(*this, id, enable);
}

bool CGlobalAlarmDlg::IsChecked(UINT id) const
{
    return IsDlgButtonChecked(static_cast<int>(id)) == BST_CHECKED;
}

void CGlobalAlarmDlg::SetChecked(UINT id, bool checked)
{
    CheckDlgButton(static_cast<int>(id), checked ? BST_CHECKED : BST_UNCHECKED);
}

CString CGlobalAlarmDlg::ControlText(UINT id) const
{
    CString text;
    if (CWnd* control = GetDlgItem(id))
        control->GetWindowText(text);
    return text;
}

void CGlobalAlarmDlg::SetControlText(UINT id, const std::wstring& text)
{
    if (CWnd* control = GetDlgItem(id))
        control->SetWindowText(text.c_str());
}

int CGlobalAlarmDlg::ComboChoice(UINT id) const
{
    const CComboBox* combo = DurationCombo(id);
    // A missing combo and one without a selection both give -1, and the item data is then not
    // asked for.
    const int index = combo ? combo->GetCurSel() : -1;
    return index < 0 ? -1 : static_cast<int>(combo->GetItemData(index));
}

void CGlobalAlarmDlg::SelectComboByData(UINT id, int data)
{
    CComboBox* combo = DurationCombo(id);
    if (!combo)
        return;
    for (int i = 0; i < combo->GetCount(); ++i)
        if (static_cast<int>(combo->GetItemData(i)) == data) {
            combo->SetCurSel(i);
            return;
        }
}

// Takes the controls as they stand, with the texts unchecked; GatherGlobalPage is what clamps the
// values.
tagGlobalPage CGlobalAlarmDlg::ReadPage() const
{
    tagGlobalPage page;
    auto readBlock = [this](const tagDurationIds& ids, tagGlobalDuration& block) {
        block.on = IsChecked(ids.check);
        block.choice = ComboChoice(ids.choice);
        block.fixSecond = IsChecked(ids.fix);
        block.seconds = ControlText(ids.seconds).GetString();
    };
    readBlock(kSoundIds, page.sound);
    readBlock(kVideoIds, page.video);
    readBlock(kAssistIds, page.assist);
    page.soundFile = ControlText(IDC_GLOBAL_SOUND_FILE).GetString();
    page.relate = IsChecked(IDC_GLOBAL_RELATE);
    page.output = IsChecked(IDC_GLOBAL_OUTPUT);
    page.map = IsChecked(IDC_GLOBAL_MAP);
    page.record = IsChecked(IDC_GLOBAL_RECORD);
    page.recordMinutes = ControlText(IDC_GLOBAL_RECORD_MINUTES).GetString();
    page.popupLimit = ControlText(IDC_GLOBAL_POPUP_LIMIT).GetString();
    // The screen links are read only on the TV-wall page; for other kinds page.screens keeps its
    // default.
    if (m_nKind == kGlobalTvWallKind && m_tvWnd.GetSafeHwnd())
        m_tvWnd.GetScreenLinks(page.screens);
    return page;
}

// Setting a check box or a combo selection from code sends no click or selection message, so
// neither OnCheckClicked nor OnDurationChanged runs; callers follow with UpdateControlStates where
// the enabling has to match.
void CGlobalAlarmDlg::WritePage(const tagGlobalPage& page)
{
    auto writeBlock = [this](const tagDurationIds& ids, const tagGlobalDuration& block) {
        SetChecked(ids.check, block.on);
        SetChecked(ids.fix, block.fixSecond);
        SelectComboByData(ids.choice, block.choice);
        SetControlText(ids.seconds, block.seconds);
    };
    writeBlock(kSoundIds, page.sound);
    writeBlock(kVideoIds, page.video);
    writeBlock(kAssistIds, page.assist);
    SetControlText(IDC_GLOBAL_SOUND_FILE, page.soundFile);
    SetChecked(IDC_GLOBAL_RELATE, page.relate);
    SetChecked(IDC_GLOBAL_OUTPUT, page.output);
    SetChecked(IDC_GLOBAL_MAP, page.map);
    SetChecked(IDC_GLOBAL_RECORD, page.record);
    SetControlText(IDC_GLOBAL_RECORD_MINUTES, page.recordMinutes);
    SetControlText(IDC_GLOBAL_POPUP_LIMIT, page.popupLimit);
}

void CGlobalAlarmDlg::ResetPage()
{
    const tagGlobalPage untouched;
    WritePage(untouched);
    // The limit applies to typing: 99999 is the largest number an operator can enter.
    for (const tagDurationIds& ids : {kSoundIds, kVideoIds, kAssistIds})
        SendDlgItemMessage(static_cast<int>(ids.seconds), EM_SETLIMITTEXT, kSecondsChars, 0);
}

// Fills the controls from m_settings, not from the engine, so edits filed by earlier page switches
// show again.
void CGlobalAlarmDlg::LoadPage()
{
    if (m_nKind == kGlobalTvWallKind) {
        LoadTvWallPage(true);
        return;
    }
    const tagAlarmGlobal* setting = FindGlobalSetting(m_settings, m_nKind);
    if (!setting) {
        ResetPage();
        return;
    }
    WritePage(LoadGlobalPage(setting));
}

void CGlobalAlarmDlg::UpdateControlStates()
{
    if (m_nKind == kGlobalTvWallKind) {
        ShowPageControls(false);
        return;
    }
    ShowPageControls(true);
    // Derived from what the controls hold now, so it has to run after a check box or choice has
    // changed, not before.
    const tagGlobalControlStates states = GlobalControlStates(m_nKind, ReadPage());
    EnableControl(IDC_GLOBAL_SOUND_FIX, states.soundFix);
    EnableControl(IDC_GLOBAL_BROWSE, states.browse);
    EnableControl(IDC_GLOBAL_SOUND_SECONDS, states.soundSeconds);
    EnableControl(IDC_GLOBAL_SOUND_TIME, states.soundChoice);
    EnableControl(IDC_GLOBAL_VIDEO_FIX, states.videoFix);
    EnableControl(IDC_GLOBAL_VIDEO_SECONDS, states.videoSeconds);
    EnableControl(IDC_GLOBAL_VIDEO_TIME, states.videoChoice);
    EnableControl(IDC_GLOBAL_ASSIST_FIX, states.assistFix);
    EnableControl(IDC_GLOBAL_ASSIST_SECONDS, states.assistSeconds);
    EnableControl(IDC_GLOBAL_ASSIST_TIME, states.assistChoice);
    EnableControl(IDC_GLOBAL_RECORD_MINUTES, states.recordMinutes);
}

tagAlarmGlobal CGlobalAlarmDlg::GatherPage()
{
    tagGlobalPage page = ReadPage();
    tagAlarmGlobal gathered = GatherGlobalPage(m_nKind, page);
    if (m_nKind != kGlobalTvWallKind) {
        // The clamped values are what the edits show from now on.
        SetControlText(IDC_GLOBAL_SOUND_SECONDS, page.sound.seconds);
        SetControlText(IDC_GLOBAL_VIDEO_SECONDS, page.video.seconds);
        SetControlText(IDC_GLOBAL_ASSIST_SECONDS, page.assist.seconds);
        SetControlText(IDC_GLOBAL_RECORD_MINUTES, page.recordMinutes);
    }
    return gathered;
}

// With keep true the page is filed in m_settings without a question, as for a page switch or a
// save. With keep false the window is closing: the operator is asked about changes, and a yes also
// commits them.
void CGlobalAlarmDlg::SavePageIfChanged(bool keep)
{
    const tagAlarmGlobal gathered = GatherPage();
    // With keep true, 1 has the stored setting replaced, 2 means the kind has none yet and the
    // page is appended, and other results leave the list alone.
    const int compared = CompareGlobalSetting(m_settings, gathered);
    if (keep) {
        // The page of a kind without a setting is kept even as it opened, but
        // only what the operator changed is a change to ask about on closing.
        if (IsGlobalPageChanged(m_settings, m_nKind, gathered))
            m_bChanged = 1;
        if (compared == 1)
            ReplaceGlobalSetting(m_settings, gathered);
        else if (compared == 2)
            m_settings.push_back(gathered);
        return;
    }
    auto* app = dynamic_cast<ISchemeEditorApp*>(AfxGetApp());
    // While the application closes all its dialogs no question is asked and the edits are not
    // saved.
    const bool closingAll = app && app->IsClosingAllDialogs();
    if ((!m_bChanged && !IsGlobalPageChanged(m_settings, m_nKind, gathered)) || closingAll)
        return;
    bool save = false;
    {
        // Lives only in this block, so it ends once the answer is there and before any saving
        // starts.
        COpenQuestionScope question;
        save = AskUser(*this, L"Do you save the contents?");
    }
    if (!save)
        return;
    // A kind without a stored setting is kept too, as switching pages keeps it.
    if (compared == 2)
        m_settings.push_back(gathered);
    else
        ReplaceGlobalSetting(m_settings, gathered);
    LoadPage();
    // Disabled ahead of Commit; doing it afterwards might undo an OnSaveFinished that had already
    // run.
    EnableControl(IDC_GLOBAL_OK, false);
    Commit();
}

void CGlobalAlarmDlg::Commit()
{
    CAlarmEngine* engine = ContextAlarmEngine();
    if (engine) {
        // The list goes in before the save is posted, as the command carries only kSaveGlobals and
        // not the settings.
        engine->SetGlobalAlarmList(m_settings);
        engine->PostCommand(kCmdSaveDocument, kSaveGlobals, 0);
    }
    // The log request is skipped when there is no context or no m_dorvan; the settings have been
    // handed to the engine by then.
    CCommonData* context = CCommonData::PeekInstance();
    if (!context || !context->m_dorvan)
        return;
    tagLogicMsg request = MakeLogicMsg(kLogGlobalModified);
    const CString action = CInitLanguage::GetInstance()->GetText(L"Modify global");
    request.SetLongText(kavo::ToNarrow(std::wstring(action.GetString()), CP_UTF8));
    context->m_dorvan->PostRequest(&request);
}

void CGlobalAlarmDlg::SelectKind(int kind)
{
    // Must come before m_nKind changes: the other way round, the values on screen would be filed
    // under the new kind. Going from kind 3 to another, GatherPage still reads 3 here.
    SavePageIfChanged(true);
    m_nKind = kind;
    LoadPage();
    UpdateControlStates();
}

void CGlobalAlarmDlg::OnTabChanged(NMHDR*, LRESULT* pResult)
{
    *pResult = 0;
    const int tab = m_tab.GetCurSel();
    if (tab >= 0 && tab < static_cast<int>(m_tabs.size()))
        SelectKind(m_tabs[static_cast<size_t>(tab)].kind);
}

void CGlobalAlarmDlg::OnKindCommand(UINT nID)
{
    // 0 stands for a command without a kind; the page then stays.
    if (const int kind = KindOfGlobalCommand(nID); kind != 0)
        SelectKind(kind);
}

void CGlobalAlarmDlg::OnCheckClicked()
{
    UpdateControlStates();
}

void CGlobalAlarmDlg::OnDurationChanged(UINT nID)
{
    // Ticks the block's Fix Second box when that choice is picked and clears it otherwise, before
    // UpdateControlStates reads the box. Choosing Fix Second for sound ticks IDC_GLOBAL_SOUND_FIX.
    for (const tagDurationIds& ids : {kSoundIds, kVideoIds, kAssistIds})
        if (ids.choice == nID)
            SetChecked(ids.fix, ComboChoice(nID) == kDurationFixSecond);
    UpdateControlStates();
}

void CGlobalAlarmDlg::OnBrowse()
{
    const CString folder = CString(GetModulePathInfo(HINSTANCE()).folder) + L"Sound";
    CFileDialog dialog(TRUE, L"Audio", nullptr, OFN_READONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST | OFN_EXPLORER,
                       LangFilter(L"WMA Files (*.WAV) | *.WAV|"), this);
    // The dialog keeps only this pointer, so folder has to live until DoModal returns.
    dialog.m_ofn.lpstrInitialDir = folder;
    if (dialog.DoModal() != IDOK)
        return;
    const CString path = dialog.GetPathName();
    if (!path.IsEmpty())
        SetControlText(IDC_GLOBAL_SOUND_FILE, path.GetString());
}

void CGlobalAlarmDlg::OnSave()
{
    SavePageIfChanged(true);
    LoadPage();
    EnableControl(IDC_GLOBAL_SAVE, false);
    Commit();
}

void CGlobalAlarmDlg::OnOkButton()
{
    SavePageIfChanged(true);
    LoadPage();
    EnableControl(IDC_GLOBAL_OK, false);
    Commit();
    // Makes the next PrepareToShow reload from the engine.
    m_bOpen = false;
    ShowWindow(SW_HIDE);
}

void CGlobalAlarmDlg::OnExit()
{
    // Asks before saving; after a no, the pages filed earlier remain in m_settings only until the
    // next PrepareToShow replaces them.
    SavePageIfChanged(false);
    m_bOpen = false;
    ShowWindow(SW_HIDE);
}

// Hides the window as OnExit does, without the base class handler, so it is not destroyed and can
// be shown again. It also resets the TV-wall viewer of the SLOT_MANAGE window and the selected
// wall.
void CGlobalAlarmDlg::OnClose()
{
    SavePageIfChanged(false);
    m_bOpen = false;
    ShowWindow(SW_HIDE);
    CCommonData* context = CCommonData::PeekInstance();
    if (auto* source = context ? dynamic_cast<ITvWallListSource*>(context->GetWindow(SLOT_MANAGE)) : nullptr)
        source->SetTvWallListViewer(-1);
    m_tvWnd.ResetSelectedWall();
}
