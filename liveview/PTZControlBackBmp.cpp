/*
 * Builds the controls of one PTZ panel look from its skin and hands them out in the groups the
 * panel works with. LoadControls gives the base class helpers each control's skin name, its group
 * in the ini file and, for buttons and the slider, a command id; visible texts come from the
 * language table instead. PtzButtons returns pointers to members, so they last no longer than this
 * object. ShowControls may run before loading, as it passes over controls without a window.
 */
#include "liveview/PTZControlBackBmp.h"

#include "core/language/InitLanguage.h"
#include "liveview/PtzRules.h"
#include "res/resource.h"

namespace {

constexpr const wchar_t* kButtons = L"MainButtons";
constexpr const wchar_t* kInfoBox = L"InfoBox";
constexpr COLORREF kWhite = RGB(255, 255, 255);

void Caption(CxSkinButton& button, LPCTSTR key)
{
    // The text key is separate from the skin name: the tab drawn as "Point" is captioned from
    // "PresetPoint".
    button.m_strCaption = LangText(key);
    button.m_clrCaption = kWhite;
}

} // namespace

void CPTZControlBackBmp::LoadControls()
{
    const CString ini = GetIniPath();
    CreateSkinButton(L"Simulate", kButtons, ini, &m_btnSimulate, IDC_PTZ_SIMULATE);
    CreatePtzButton(L"Sit", kButtons, ini, &m_btnPosition, IDC_PTZ_POSITION);
    CreatePtzButton(L"Up", kButtons, ini, &m_btnUp, IDC_PTZ_UP);
    CreatePtzButton(L"Left", kButtons, ini, &m_btnLeft, IDC_PTZ_LEFT);
    CreatePtzButton(L"Down", kButtons, ini, &m_btnDown, IDC_PTZ_DOWN);
    CreatePtzButton(L"Right", kButtons, ini, &m_btnRight, IDC_PTZ_RIGHT);
    CreatePtzButton(L"Leftup", kButtons, ini, &m_btnLeftUp, IDC_PTZ_LEFTUP);
    CreatePtzButton(L"Leftdown", kButtons, ini, &m_btnLeftDown, IDC_PTZ_LEFTDOWN);
    CreatePtzButton(L"Rightdown", kButtons, ini, &m_btnRightDown, IDC_PTZ_RIGHTDOWN);
    CreatePtzButton(L"Rightup", kButtons, ini, &m_btnRightUp, IDC_PTZ_RIGHTUP);
    // The lens buttons are CPtzButton members like the directions, but are created as plain skin
    // buttons.
    CreateSkinButton(L"Addzoom", kButtons, ini, &m_btnZoomIn, IDC_PTZ_ZOOM_IN);
    CreateSkinButton(L"Reducezoom", kButtons, ini, &m_btnZoomOut, IDC_PTZ_ZOOM_OUT);
    CreateSkinButton(L"Addfocus", kButtons, ini, &m_btnFocusAdd, IDC_PTZ_FOCUS_ADD);
    CreateSkinButton(L"Reducefocus", kButtons, ini, &m_btnFocusReduce, IDC_PTZ_FOCUS_REDUCE);
    CreateSkinButton(L"Addaperture", kButtons, ini, &m_btnIrisAdd, IDC_PTZ_IRIS_ADD);
    CreateSkinButton(L"Reduceaperture", kButtons, ini, &m_btnIrisReduce, IDC_PTZ_IRIS_REDUCE);
    CreateSkinStatic(L"Step", kInfoBox, ini, &m_stSpeed);
    m_stSpeed.SetText(LangText(L"Speed"));
    CreateSkinStatic(L"Zoom", kInfoBox, ini, &m_stZoom);
    m_stZoom.SetText(LangText(L"Zoom"));
    CreateSkinStatic(L"Focus", kInfoBox, ini, &m_stFocus);
    m_stFocus.SetText(LangText(L"Focus"));
    CreateSkinStatic(L"Aperture", kInfoBox, ini, &m_stIris);
    m_stIris.SetText(LangText(L"Iris"));
    // Range and position are set outside the test below, so the slider holds a valid speed even
    // when its window is not created.
    m_slSpeed.SetRange(kMinPtzSpeed, kMaxPtzSpeed);
    m_slSpeed.SetPos(5);
    // A skin without the speed control keeps the speed at 5 and asks for no thumb picture.
    const RECT speedRect = ReadControlRect(L"StepLength", L"Slider", ini);
    if (speedRect.right > speedRect.left && speedRect.bottom > speedRect.top)
        m_slSpeed.CreateSkinSlider(this, L"StepLength", L"Slider", ini, IDC_PTZ_SPEED);
    CreateSkinButton(L"Point", kButtons, ini, &m_btnTabPreset, IDC_PTZ_TAB_PRESET);
    Caption(m_btnTabPreset, L"PresetPoint");
    CreateSkinButton(L"Loop", kButtons, ini, &m_btnTabCruise, IDC_PTZ_TAB_CRUISE);
    Caption(m_btnTabCruise, L"Auto-Tour");
    CreateSkinButton(L"Other", kButtons, ini, &m_btnTabAux, IDC_PTZ_TAB_AUX);
    Caption(m_btnTabAux, L"AUX");
    CreateSkinButton(L"Switch", kButtons, ini, &m_btnClose, IDC_PTZ_CLOSE);
    CreateSkinStatic(L"PtzName", kInfoBox, ini, &m_stTitle);
    m_stTitle.SetText(LangText(L"PTZControl"));
}

std::array<CPtzButton*, CPTZControlBackBmp::kPtzButtonCount> CPTZControlBackBmp::PtzButtons()
{
    // The order is not that of creation. Indexes 0 to 7 are the directions, 8 to 10 zoom in, focus
    // add and iris add, and 11 to 13 their opposites in the same order, so the opposite of lens
    // button 9 is 12. The position button is left out.
    return {&m_btnUp,     &m_btnDown,     &m_btnLeft,        &m_btnRight,   &m_btnLeftUp,
            &m_btnLeftDown, &m_btnRightUp, &m_btnRightDown,  &m_btnZoomIn,  &m_btnFocusAdd,
            &m_btnIrisAdd, &m_btnZoomOut,  &m_btnFocusReduce, &m_btnIrisReduce};
}

CxSkinButton& CPTZControlBackBmp::Tab(int page)
{
    // Any page other than 0 and 1 gives the aux tab.
    return page == 0 ? m_btnTabPreset : page == 1 ? m_btnTabCruise : m_btnTabAux;
}

void CPTZControlBackBmp::ShowControls(bool show)
{
    // Listed by hand: a control added to the class must be added here too, or it will not follow
    // the rest when the look is shown or hidden.
    CWnd* controls[] = {&m_btnSimulate,  &m_btnPosition, &m_btnUp,        &m_btnLeft,        &m_btnDown,
                        &m_btnRight,     &m_btnLeftUp,   &m_btnLeftDown,  &m_btnRightDown,   &m_btnRightUp,
                        &m_btnZoomIn,    &m_btnZoomOut,  &m_btnFocusAdd,  &m_btnFocusReduce, &m_btnIrisAdd,
                        &m_btnIrisReduce, &m_stSpeed,    &m_stZoom,       &m_stFocus,        &m_stIris,
                        &m_slSpeed,      &m_btnTabPreset, &m_btnTabCruise, &m_btnTabAux,     &m_btnClose,
                        &m_stTitle};
    // The speed slider, for one, has no window when the skin gives it an empty rectangle.
    for (CWnd* control : controls)
        if (control->GetSafeHwnd())
            control->ShowWindow(show ? SW_SHOW : SW_HIDE);
}
