/*
 * Builds the page's controls from the skin's ini file, then sets their texts and colours.
 * LoadControls runs through the buttons, static texts, combo boxes and slider in turn, and
 * MakeCombo does the shared work for the boxes. Each control is looked up by name within a section
 * for its type, so "Search" can name both a button and a combo box.
 */
#include "playback/LocalFSearchBmp.h"

#include "core/language/InitLanguage.h"
#include "platform/win/WinGdi.h"

namespace {

constexpr LPCTSTR kButtonSection = L"MainButtons";
constexpr LPCTSTR kStaticSection = L"StaticText";
constexpr LPCTSTR kComboSection = L"Combo";
constexpr LPCTSTR kSliderSection = L"Slider";
constexpr int kComboFontHeight = 15;

} // namespace

// Rows must stay in the order of the Button enum, since LoadControls uses the row number as the
// index into m_Buttons: row 12, "DelFile", becomes BTN_DELETE. An inserted button needs its place
// in both.
const std::array<CLocalFSearchBmp::tagButtonRow, CLocalFSearchBmp::BTN_COUNT> CLocalFSearchBmp::kButtons = {{
    {L"OpenFile", IDC_LF_OPEN_FILE, nullptr},
    {L"Mute", IDC_LF_MUTE, nullptr},
    {L"Snapshot", IDC_LF_SNAPSHOT, nullptr},
    {L"SearchTree", IDC_LF_TREE_SEARCH, nullptr},
    {L"Pause", IDC_LF_PAUSE, nullptr},
    {L"Play", IDC_LF_PLAY, nullptr},
    {L"RecyclePlay", IDC_LF_PLAY_ALL, nullptr},
    {L"Fast", IDC_LF_FAST, nullptr},
    {L"Slow", IDC_LF_SLOW, nullptr},
    {L"FirstF", IDC_LF_FRAME_BACK, nullptr},
    {L"LastF", IDC_LF_FRAME_FORWARD, nullptr},
    {L"Stop", IDC_LF_STOP, nullptr},
    {L"DelFile", IDC_LF_DELETE, L"DeleteFile"},
    {L"Search", IDC_LF_SEARCH, L"Search"},
    {L"Multi", IDC_LF_ZOOM, nullptr},
}};

void CLocalFSearchBmp::MakeCombo(LPCTSTR name, UINT id, int listOnly, CSkinCbx& combo)
{
    // The font is created once per box; a later call finds the handle and keeps it.
    if (!combo.m_font.GetSafeHandle())
    {
        // Starts from the stock font's description, so fields not overwritten below keep that
        // font's values. A positive height asks GDI for a cell height, not a character height.
        LOGFONTW logFont{};
        ::GetObject(::GetStockObject(SYSTEM_FIXED_FONT), sizeof(logFont), &logFont);
        logFont.lfHeight = kComboFontHeight;
        // One character less than the array, so the name always ends in a terminator.
        wcsncpy(logFont.lfFaceName, L"MS Shell Dlg", LF_FACESIZE - 1);
        // The named face, not the fixed pitch of the description: the boxes
        // write in the page's proportional letters.
        logFont.lfPitchAndFamily = DEFAULT_PITCH | FF_SWISS;
        combo.m_font.CreateFontIndirect(&logFont);
    }
    CreateSkinCombo(name, kComboSection, GetIniPath(), id, listOnly, &combo);
    combo.SetTextColor(kLabelColour);
}

void CLocalFSearchBmp::LoadControls()
{
    const CString ini = GetIniPath();
    for (size_t i = 0; i < kButtons.size(); ++i)
    {
        CreateSkinButton(kButtons[i].name, kButtonSection, ini, &m_Buttons[i], kButtons[i].id);
        // Only rows with a caption get a text and the caption colour; for the others the call is
        // left out altogether.
        if (kButtons[i].caption)
        {
            m_Buttons[i].SetText(LangText(kButtons[i].caption));
            m_Buttons[i].m_clrCaption = kCaptionColour;
        }
    }

    CreateSkinStatic(L"PlayBackground", kStaticSection, ini, &m_PlayBackground);
    m_PlayBackground.m_bBoxMode = TRUE;
    m_PlayBackground.m_clrStaticBk = kPlayBackColour;
    m_PlayBackground.SetText(L"");
    // Each pair is the name in the skin file and the language key. The order must match m_Labels,
    // whose size drives the loop.
    static const wchar_t* const kLabels[][2] = {
        {L"StartTime", L"StartTime:"}, {L"EndTime", L"EndTime:"}, {L"FileType", L"FileType:"}, {L"User", L"User:"}};
    for (size_t i = 0; i < m_Labels.size(); ++i)
    {
        CreateSkinStatic(kLabels[i][0], kStaticSection, ini, &m_Labels[i]);
        // Grey text straight on the skin.
        m_Labels[i].m_bBoxMode = FALSE;
        m_Labels[i].m_clrStaticText = kLabelColour;
        m_Labels[i].SetText(LangText(kLabels[i][1]));
    }
    CreateSkinStatic(L"PlayInfo", kStaticSection, ini, &m_PlayInfo);
    m_PlayInfo.m_bBoxMode = TRUE;
    m_PlayInfo.m_clrStaticBk = kPlayBackColour;
    m_PlayInfo.m_clrStaticText = kPlayInfoColour;
    m_PlayInfo.SetText(L"");

    // The file type and user boxes are list-only; the tree search box passes 0 for that argument.
    MakeCombo(L"FileType", IDC_LF_KIND, 1, m_KindCombo);
    MakeCombo(L"User", IDC_LF_USER, 1, m_UserCombo);
    MakeCombo(L"Search", IDC_LF_TREE_TEXT, 0, m_TreeSearchCombo);

    m_PosSlider.SetRange(0, 100);
    m_PosSlider.SetPos(0);
    const RECT slider = ReadControlRect(L"PlayControl", kSliderSection, ini);
    // The slider is created only if the skin gives it a rectangle with a positive width and
    // height. Otherwise m_PosSlider keeps its range and position but CreateSkinSlider is never
    // called, so code using it must allow for that.
    if (slider.right > slider.left && slider.bottom > slider.top)
        m_PosSlider.CreateSkinSlider(this, L"PlayControl", kSliderSection, ini, IDC_LF_SLIDER);
}
