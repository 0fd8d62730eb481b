#include "liveview/VideoDlg.h"

#include "core/context/CommonData.h"
#include "core/language/InitLanguage.h"
#include "platform/dorvan/LogicMsg.h"
#include "platform/win/Monitor.h"

#include <algorithm>

namespace {

constexpr int kPaneInit = 28;
constexpr int kPaneCount = 6;
constexpr int kPaneHandle = 21;
constexpr int kPaneSetIdle = 23;
constexpr int kPaneText = 38;

// The failure texts of the map's video opening, by index.
constexpr const wchar_t* kOpenErrors[] = {L"Failed to open video!", L"You don't have the right to monitor!",
                                          L"the channel is not existed!", L"the stream stop as we not except"};

} // namespace

CVideoDlg::CVideoDlg() : CDialog(IDD, nullptr) {}

CVideoDlg::~CVideoDlg()
{
    DestroyWindow();
}

BOOL CVideoDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_Video.SubclassDlgItem(IDC_VIDEO_PANE, this);
    m_Video.InvokeHelper(kPaneInit, {CMarletArg::Bstr(L"")});
    m_Video.InvokeHelper(kPaneCount, {CMarletArg::I4(1)});
    GetWindowRect(&m_rcSaved);
    return TRUE;
}

void CVideoDlg::OnCancel()
{
    CloseVideo();
    ShowWindow(SW_HIDE);
}

uint32_t CVideoDlg::GetVideoWndHandle()
{
    return static_cast<uint32_t>(m_Video.InvokeHelper(kPaneHandle, {CMarletArg::I4(0)}).Int());
}

void CVideoDlg::SetChannel(int channel, int stream, const char* deviceId)
{
    m_deviceId = deviceId ? deviceId : "";
    m_nChannel = channel;
    m_nStream = stream;
    m_bOpen = true;
}

bool CVideoDlg::GetChannel(std::string* deviceId, int* channel, int* stream) const
{
    if (!m_bOpen)
        return false;
    *deviceId = m_deviceId;
    *channel = m_nChannel;
    *stream = m_nStream;
    return true;
}

void CVideoDlg::CloseVideo()
{
    if (!m_bOpen)
        return;
    tagLogicMsg request = MakeLogicMsg(DORVAN_CLOSE_VIDEO);
    request.SetDeviceId(m_deviceId);
    request.SetInt(VideoField::kChannel, m_nChannel);
    request.SetInt64(VideoField::kStream, m_nStream);
    request.SetInt(VideoField::kPriority, 2);
    request.SetInt(VideoField::kWindow, static_cast<int32_t>(GetVideoWndHandle()));
    if (CCommonData* context = CCommonData::PeekInstance())
        context->SendLogicCommand(&request);
    m_bOpen = false;
    m_deviceId.clear();
    m_Video.InvokeHelper(kPaneSetIdle, {CMarletArg::I4(0), CMarletArg::Bool(true)});
}

void CVideoDlg::PlaceWindow(int* x, int* y)
{
    CRect rect;
    GetWindowRect(&rect);
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    const HMONITOR monitor = MonitorFromPoint(CPoint(*x, *y), MONITOR_DEFAULTTONEAREST);
    if (!GetMonitorInfo(monitor, &info))
        return;
    const RECT& area = info.rcWork;
    *x = std::clamp(*x, static_cast<int>(area.left), std::max<int>(area.left, area.right - rect.Width()));
    *y = std::clamp(*y, static_cast<int>(area.top), std::max<int>(area.top, area.bottom - rect.Height()));
}

void CVideoDlg::SaveWindowRect()
{
    GetWindowRect(&m_rcSaved);
}

void CVideoDlg::OnMsg(const tagLogicMsg& record)
{
    if (record.code == DORVAN_OPEN_VIDEO && record.GetInt(8) != 0)
        ShowOpenError(0);
    else if (record.code == DORVAN_CLOSE_VIDEO || (record.code == DORVAN_STREAM_STATE && record.GetInt(8) == 3))
        m_Video.InvokeHelper(kPaneSetIdle, {CMarletArg::I4(0), CMarletArg::Bool(true)});
    else if (record.code == DORVAN_STREAM_STATE && record.GetInt(8) == 1)
        ShowOpenError(3);
}

void CVideoDlg::ShowOpenError(int index)
{
    if (index < 0 || index >= static_cast<int>(std::size(kOpenErrors)))
        return;
    const CString text = CInitLanguage::GetInstance()->GetText(kOpenErrors[index]);
    m_Video.InvokeHelper(kPaneText, {CMarletArg::I4(0), CMarletArg::Bstr(text.GetString())});
}
