/*
 * Colour values travel from the device into m_read, then to m_shown and the controls, and from
 * m_shown back to the device. m_read keeps the values OnRestore returns to, while m_shown follows
 * each change. SetTarget belongs before CreateHidden, because creating the window reads the colour
 * at once; on a window that already exists, ReadColor must follow SetTarget. While the device id
 * is empty, nothing is read or sent.
 */
#include "liveview/ColorDlg.h"

#include "core/context/CommonData.h"
#include "core/language/InitLanguage.h"
#include "platform/dorvan/Dorvan.h"
#include "platform/win/DataExchange.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int kColorMin = 20;
constexpr int kColorMax = 80;
// Index i must mean the same colour in kSliders, kEdits, m_sliders and Values; reordering one
// alone would mix up the channels' settings.
constexpr UINT kSliders[] = {IDC_COLOR_BRIGHTNESS, IDC_COLOR_CONTRAST, IDC_COLOR_SATURATION, IDC_COLOR_HUE};
constexpr UINT kEdits[] = {IDC_COLOR_BRIGHTNESS_VALUE, IDC_COLOR_CONTRAST_VALUE, IDC_COLOR_SATURATION_VALUE,
                           IDC_COLOR_HUE_VALUE};

IDorvan* Module()
{
    CCommonData* context = CCommonData::PeekInstance();
    return context ? context->m_dorvan : nullptr;
}

} // namespace

int ClampColorForDevice(int value)
{
    return std::clamp(value, kColorMin, kColorMax);
}

BEGIN_MESSAGE_MAP(CColorDlg, CDialog)
    ON_WM_DESTROY()
    ON_WM_HSCROLL()
    ON_COMMAND(IDC_COLOR_DEFAULT, &CColorDlg::OnDefault)
    ON_COMMAND(IDC_COLOR_RESTORE, &CColorDlg::OnRestore)
END_MESSAGE_MAP()

CColorDlg::CColorDlg() : CDialog(IDD, nullptr) {}

CColorDlg::~CColorDlg()
{
    // Destroyed here, while the object is still a CColorDlg, so that this class's OnDestroy can
    // clear SLOT_COLOR.
    DestroyWindow();
}

BOOL CColorDlg::CreateHidden(CWnd* pParent)
{
    // An existing window counts as success: pParent is then ignored and the colour is not read
    // again.
    return GetSafeHwnd() || Create(IDD, pParent);
}

void CColorDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    for (std::size_t i = 0; i < m_sliders.size(); ++i)
        DDX_Control(pDX, static_cast<int>(kSliders[i]), m_sliders[i]);
}

BOOL CColorDlg::OnInitDialog()
{
    // The base call comes first because its data exchange attaches m_sliders, which ReadColor then
    // moves.
    CDialog::OnInitDialog();
    CInitLanguage::GetInstance()->TranslateWindow(this);
    if (CCommonData* context = CCommonData::PeekInstance())
        context->SetWindow(SLOT_COLOR, this);
    ReadColor();
    return TRUE;
}

void CColorDlg::OnDestroy()
{
    // The slot is cleared only if it still holds this dialog, so another window registered there
    // keeps its entry.
    if (CCommonData* context = CCommonData::PeekInstance(); context && context->GetWindow(SLOT_COLOR) == this)
        context->SetWindow(SLOT_COLOR, nullptr);
    CDialog::OnDestroy();
}

void CColorDlg::SetTarget(const char* deviceId, int channel)
{
    std::memset(m_deviceId, 0, sizeof m_deviceId);
    // Copying at most 31 characters into the zeroed buffer keeps the final zero. A null deviceId
    // leaves the id empty.
    if (deviceId)
        std::strncpy(m_deviceId, deviceId, sizeof m_deviceId - 1);
    m_nChannel = channel;
    m_bNoTarget = 0;
}

void CColorDlg::ReadColor()
{
    if (IDorvan* module = Module(); module && m_deviceId[0])
        module->GetVideoColor(m_deviceId, m_nChannel, &m_read[0], &m_read[1], &m_read[2], &m_read[3]);
    ShowValues(m_read);
}

void CColorDlg::ShowValues(const Values& values)
{
    // Stored before the window test, so GetShownValues and WriteColor have the values even without
    // a window.
    m_shown = values;
    if (!GetSafeHwnd())
        return;
    for (std::size_t i = 0; i < m_shown.size(); ++i) {
        m_sliders[i].SetPos(m_shown[i]);
        SetDlgItemInt(kEdits[i], static_cast<UINT>(m_shown[i]), FALSE);
    }
}

// The sent values are clamped for the device; the sliders keep theirs.
void CColorDlg::WriteColor()
{
    if (IDorvan* module = Module(); module && m_deviceId[0])
        module->SetVideoColor(m_deviceId, m_nChannel, ClampColorForDevice(m_shown[0]), ClampColorForDevice(m_shown[1]),
                              ClampColorForDevice(m_shown[2]), ClampColorForDevice(m_shown[3]));
}

void CColorDlg::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    // All four sliders are read whichever one moved. A slider at 90 still shows 90, while
    // WriteColor sends 80.
    Values values = m_shown;
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = m_sliders[i].GetPos();
    ShowValues(values);
    WriteColor();
    CDialog::OnHScroll(nSBCode, nPos, pScrollBar);
}

void CColorDlg::OnDefault()
{
    ShowValues({kColorDefault, kColorDefault, kColorDefault, kColorDefault});
    WriteColor();
}

void CColorDlg::OnRestore()
{
    ShowValues(m_read);
    WriteColor();
}

void CColorDlg::OnClose()
{
    // The target is dropped before the window goes, so the next opening needs a new SetTarget to
    // reach a device.
    std::memset(m_deviceId, 0, sizeof m_deviceId);
    m_nChannel = -1;
    m_bNoTarget = 1;
    if (GetSafeHwnd())
        DestroyWindow();
}
