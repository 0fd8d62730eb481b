/*
 * Answers from the application object's own fields without changing them; the login getters give
 * an empty string or 0 while no login dialog exists.
 */
#include "shell/KavoVideoMonitorApp.h"

#include "shell/LoginDlg.h"

#include "platform/win/Monitor.h"
#include "platform/win/WinCrt.h"

// What the bottom bar reads of the application object.

int CKavoVideoMonitorApp::GetMaxScreenCount() const
{
    // The setting is kept as text; text without a leading number gives 0.
    return _wtoi(m_nMaxScreen);
}

CString CKavoVideoMonitorApp::GetLoginServer() const
{
    return m_pLoginDlg ? m_pLoginDlg->m_strServerIP : CString();
}

CString CKavoVideoMonitorApp::GetLoginUser() const
{
    return m_pLoginDlg ? m_pLoginDlg->m_strUserName : CString();
}

int CKavoVideoMonitorApp::GetLoginStateOption() const
{
    return m_pLoginDlg ? m_pLoginDlg->GetMonitorState() : 0;
}

// An unlisted window gives 0, which is no monitor, as the settings count from 1.
int CKavoVideoMonitorApp::GetWindowMonitor(int window) const
{
    switch (window) {
    case 0:
        return m_nPlaybackPage;
    case 1:
        return m_nPicPage;
    case 2:
        return m_nAlarmCPage;
    default:
        return 0;
    }
}

bool CKavoVideoMonitorApp::GetMonitorRect(int number, RECT* rect) const
{
    // Monitors are kept from 0 in the order found; the settings count from 1.
    const auto found = m_Monitors.find(number - 1);
    // Number 1 looks up key 0. An unknown number, a null rect or a failed query returns false and
    // leaves rect untouched.
    if (found == m_Monitors.end() || !rect)
        return false;
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (!GetMonitorInfoW(found->second, &info))
        return false;
    *rect = info.rcMonitor;
    return true;
}

std::vector<int> CKavoVideoMonitorApp::GetCpuHistory() const
{
    return std::vector<int>(m_CpuHistory.begin(), m_CpuHistory.end());
}
