/*
 * Creates the alarm dialog's skin buttons from a table of rows and finds them again by row number
 * or command id. CreateButtons walks kCreationOrder, gets each row's button object from
 * ButtonOfRow, looks up its language keys in the two text tables and sets the translated words.
 * ButtonOfId starts from an id, finds its row in AlarmButtonTable and ends at the same objects.
 * The row number ties the tables, the order list and the objects together, so a renumbered row has
 * to change in all of them.
 */
#include "alarm/centre/AlarmDlg.h"

#include "alarm/centre/RelateWndToolDlg.h"
#include "core/language/InitLanguage.h"
#include "platform/win/GdiObject.h"
#include "platform/win/Rgn.h"
#include "toolkit/BitmapCut.h"
#include "toolkit/EdgeRegion.h"

#include <algorithm>
#include <iterator>

namespace {

// Captions and tooltips of the button table's rows (language keys).
struct tagButtonText
{
    int row;
    const wchar_t* text;
};

constexpr tagButtonText kButtonCaptions[] = {
    {3, L"AlarmConfig"}, {7, L"RelateConfig"}, {11, L"View"},      {15, L"ConfigManage"},   {18, L"AllInfo"},
    {19, L"RelateInfo"}, {20, L"Detect"},      {21, L"Cover"},     {22, L"Lose"},           {23, L"External"},
    {24, L"Host"},       {25, L"Disconnect"},  {26, L"AlarmOK"},   {27, L"AllAlarmOK"},     {29, L"DeviceList"},
    {31, L"AlarmConfigList"}, {32, L"AlarmPlanList"}, {39, L"SendCDS"}, {40, L"FirstPage"}, {41, L"UpPage"},
    {42, L"DownPage"},   {43, L"LastPage"},
    // The device-class tabs: their words are drawn over the tab pictures in
    // the program's language, as the pictures carry none.
    {33, L"NormalDevice"}, {34, L"HostDevice"}, {46, L"iDmsDev"},
};

// Rows 33, 34 and 46 stand in both tables and get a tooltip besides their caption. Row 28 stands
// in neither, so it gets an empty caption and no tooltip.
constexpr tagButtonText kButtonTips[] = {
    {4, L"AlarmTask"},   {5, L"AlarmPlan"},     {6, L"SaveToConfig"}, {8, L"AlarmGlobal"}, {9, L"AlarmRelate"},
    {10, L"AlarmStopAll"}, {12, L"ByTree"},     {13, L"ByName"},      {14, L"ByState"},    {16, L"Import"},
    {17, L"Export"},     {33, L"NormalDevice"}, {34, L"HostDevice"},  {46, L"iDmsDev"},    {35, L"ExVideo"},
    {36, L"ExVideo"},    {37, L"InfoNormal"},   {38, L"InfoLarge"},   {44, L"ExVideo"},    {45, L"ExVideo"},
    {47, L"Show Switch"},
};

// Rows in creation order; row 30 is never created.
constexpr int kCreationOrder[] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15,
                                  16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 31, 32,
                                  33, 34, 46, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 47};
constexpr int kSwitchRow = 28;
constexpr int kSendCdsRow = 39;
constexpr int kIdmsRow = 46;
constexpr int kShowSwitchRow = 47;
constexpr int kNeverCreatedRow = 30;
// The alarm list's eight kind filters.
constexpr int kFirstFilterRow = 18;
constexpr int kLastFilterRow = 25;

// The captions of the four button groups along the top strip.
bool IsAlarmGroupCaption(int row)
{
    return row == 3 || row == 7 || row == 11 || row == 15;
}

// The first entry for the row wins. Null means the row has no text in this table, and
// CreateButtons then passes an empty caption or sets no tooltip.
const wchar_t* TextOfRow(const tagButtonText* table, size_t count, int row)
{
    for (size_t i = 0; i < count; ++i)
        if (table[i].row == row)
            return table[i].text;
    return nullptr;
}

} // namespace

CxSkinButton* CAlarmDlg::ButtonOfRow(int row)
{
    // Row 47 lives in its own member outside m_buttons, so it has to be caught before the range
    // check below, which refuses 47 and above.
    if (row == kShowSwitchRow)
        return &m_btnShowSwitch;
    if (row < 0 || row >= kShowSwitchRow || row == kNeverCreatedRow)
        return nullptr;
    return &m_buttons[row];
}

CxSkinButton* CAlarmDlg::ButtonOfId(UINT id)
{
    for (int row = 0; row < kAlarmButtonCount; ++row)
        if (AlarmButtonTable[row].id == id)
            return ButtonOfRow(row);
    return nullptr;
}

void CAlarmDlg::CreateButtons(CDC* pDC)
{
    CInitLanguage* language = CInitLanguage::GetInstance();
    for (int row : kCreationOrder) {
        CxSkinButton* button = ButtonOfRow(row);
        // Row 28 gets the device grid as its parent, the other rows the dialog itself.
        CWnd* parent = row == kSwitchRow ? static_cast<CWnd*>(&m_deviceGrid) : this;
        const wchar_t* caption = TextOfRow(kButtonCaptions, std::size(kButtonCaptions), row);
        const CString text = caption ? language->GetText(caption) : CString();
        CreateAlarmButton(row, parent, pDC, button, &text, 0xFFFFFF);
        if (IsAlarmGroupCaption(row))
            FlattenAlarmCaption(row, pDC, button);
        if (const wchar_t* tip = TextOfRow(kButtonTips, std::size(kButtonTips), row))
            button->SetToolTipText(language->GetText(tip));
        if (row == kSwitchRow || row == kSendCdsRow)
            button->ShowWindow(SW_HIDE);
        if (row == kIdmsRow)
            button->EnableWindow(FALSE);
    }
    // The filter buttons read as one row of tabs: one size for all of
    // them, the one the widest caption needs.
    int shared = 0;
    // Only buttons that have a window are measured, and the smallest height wins: 14, 12 and 13
    // leave 12. Zero stands for "none measured yet", because std::min against a starting 0 would
    // stay 0.
    for (int row = kFirstFilterRow; row <= kLastFilterRow; ++row)
        if (CxSkinButton* button = ButtonOfRow(row); button && button->GetSafeHwnd()) {
            const int height = button->FittedCaptionHeight(pDC);
            shared = shared == 0 ? height : std::min(shared, height);
        }
    // This takes a second pass because the shared height is known only once the last button has
    // been measured.
    for (int row = kFirstFilterRow; row <= kLastFilterRow; ++row)
        if (CxSkinButton* button = ButtonOfRow(row))
            button->m_nCaptionHeightCap = shared;
}
