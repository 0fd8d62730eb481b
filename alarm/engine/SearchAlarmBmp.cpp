/*
 * Builds the skinned controls of the alarm search page from its ini file: buttons, then labels,
 * then combos. Tables tie each button and label to its ini entry, while the combos get font and
 * text colour before they are created.
 */
#include "alarm/engine/SearchAlarmBmp.h"

#include "core/context/SkinColors.h"
#include "core/language/InitLanguage.h"
#include "platform/win/Dc.h"

#include <cwchar>

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr int kComboFontHeight = 15;

} // namespace

void CSearchAlarmBmp::LoadControls()
{
    const CString ini = GetIniPath();
    const struct
    {
        const wchar_t* name;
        CxSkinButton* button;
        UINT id;
    } buttons[] = {{L"DeviceList", &m_btnDeviceList, IDC_SA_DEVICE_LIST},
                   {L"HostList", &m_btnHostList, IDC_SA_HOST_LIST},
                   {L"Search", &m_btnSearch, IDC_SA_SEARCH}};
    for (const auto& b : buttons) {
        CreateSkinButton(b.name, L"MainButtons", ini, b.button, b.id);
        b.button->SetText(LangText(b.name));
        b.button->m_clrCaption = kWhite;
    }
    // The ini entry and the language key are kept apart because they can differ, as in "AlarmType"
    // and "Alarm Type". A null caption leaves the status line empty until the page writes to it.
    const struct
    {
        const wchar_t* name;
        CStaticEx* label;
        const wchar_t* caption;
    } labels[] = {{L"Date", &m_stDate, L"Date"},
                  {L"StartTime", &m_stStartTime, L"StartTime"},
                  {L"EndTime", &m_stEndTime, L"EndTime"},
                  {L"UserList", &m_stUserList, L"UserList"},
                  {L"AlarmType", &m_stAlarmType, L"Alarm Type"},
                  {L"AlarmStatus", &m_stAlarmStatus, L"Status"},
                  {L"Result", &m_stResult, nullptr}};
    for (const auto& l : labels) {
        CreateSkinStatic(l.name, L"StaticText", ini, l.label);
        l.label->SetText(l.caption ? LangText(l.caption) : CString());
    }
    tagSkinColor scratch;
    m_stResult.m_clrStaticBk = ReadSkinColor(L"Search", L"SearchAlarmSearchComboxBK", scratch);
    m_stResult.m_clrStaticText = ReadSkinColor(L"Search", L"SearchAlarmSearchComboxTextColor", scratch);

    LOGFONTW font{};
    // A positive lfHeight asks for the height of the whole character cell; a negative one would
    // mean the characters alone.
    font.lfHeight = kComboFontHeight;
    std::wcsncpy(font.lfFaceName, L"MS Shell Dlg", LF_FACESIZE - 1);
    for (CSkinCbx* combo : {&m_cbxUserList, &m_cbxAlarmType, &m_cbxAlarmStatus}) {
        // Any font already held is released first, so loading the controls again does not leave it
        // behind.
        combo->m_font.DeleteObject();
        combo->m_font.CreateFontIndirect(&font);
        combo->SetTextColor(kWhite);
    }
    CreateSkinCombo(L"UserList", L"Combo", ini, IDC_SA_USER, 1, &m_cbxUserList);
    CreateSkinCombo(L"AlarmType", L"Combo", ini, IDC_SA_KIND, 1, &m_cbxAlarmType);
    CreateSkinCombo(L"AlarmStatus", L"Combo", ini, IDC_SA_STATE, 1, &m_cbxAlarmStatus);
}
