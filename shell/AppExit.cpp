#include "shell/KavoVideoMonitorApp.h"

#include "shell/BoardControl.h"
#include "shell/LoginDlg.h"

#include "core/CommonData.h"
#include "core/InitLanguage.h"
#include "toolkit/SkinImageCache.h"
#include "platform/dorvan/Dorvan.h"
#include "platform/sqlite/VLXSQLite.h"
#include "platform/win/CodePage.h"
#include "platform/win/GdiObject.h"
#include "platform/win/Time.h"

#include <array>
#include <cstring>

namespace {

constexpr int kLogoutRequest = 1027;

// The 784-byte log row of the storage module.
constexpr std::size_t kLogRowSize = 784;
constexpr std::size_t kLogRowTime = 0;
constexpr std::size_t kLogRowEvent = 32;
constexpr std::size_t kLogRowCategory = 576;
constexpr std::size_t kLogRowType = 580;
constexpr std::size_t kLogRowLanguage = 716;
constexpr int kCategoryEvent = 1;
constexpr int kTypeDeviceLog = 11;

void PutInt(BYTE* row, std::size_t offset, int value)
{
    const auto u = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        row[offset + i] = static_cast<BYTE>(u >> (8 * i));
}

CString NowText()
{
    SYSTEMTIME now{};
    GetLocalTime(&now);
    CString text;
    text.Format(L"%04d-%02d-%02d %02d:%02d:%02d", now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute,
                now.wSecond);
    return text;
}

} // namespace

void CKavoVideoMonitorApp::SendLogoutLine()
{
    CCommonData* context = CCommonData::PeekInstance();
    if (!context || !context->m_dorvan || !m_pLoginDlg)
        return;
    const CString line = LangText(L"Login out the system") + L" " + LangText(L"ServerIP:") +
                         m_pLoginDlg->m_strServerIP + L" " + LangText(L"UserName:") + m_pLoginDlg->m_strUserName;
    tagLogicMsg request = MakeLogicMsg(kLogoutRequest);
    request.SetLongText(kavo::ToNarrow(line.GetString(), CP_UTF8));
    context->m_dorvan->PostRequest(&request);
}

void CKavoVideoMonitorApp::StorePendingLogLines()
{
    // Lines still waiting reach the log rows before the storage module closes.
    const std::vector<CString> lines = TakeLogLines();
    if (!m_hDatabase)
        return;
    const CString time = NowText();
    const int language = CInitLanguage::GetInstance()->GetLanguageIndex();
    for (const CString& line : lines) {
        std::array<BYTE, kLogRowSize> row{};
        kavo::CopyToNarrowField(reinterpret_cast<char*>(row.data() + kLogRowTime), 32, time.GetString());
        kavo::CopyToNarrowField(reinterpret_cast<char*>(row.data() + kLogRowEvent), 256, line.GetString());
        PutInt(row.data(), kLogRowCategory, kCategoryEvent);
        PutInt(row.data(), kLogRowType, kTypeDeviceLog);
        PutInt(row.data(), kLogRowLanguage, language);
        kavo_SQLite_AddLogData(m_hDatabase, row.data());
    }
}

int CKavoVideoMonitorApp::ExitInstance()
{
    if (m_bLoginReady)
        SendLogoutLine();

    if (m_hLoginBrush) {
        DeleteObject(HGDIOBJ::FromValue(m_hLoginBrush.Value()));
        m_hLoginBrush = HBRUSH();
    }
    CBoardControl::DeleteInstance();

    if (CCommonData* context = CCommonData::PeekInstance()) {
        context->Shutdown();
        CCommonData::DeleteInstance();
    }
    // The device service has stopped: every line it logged is waiting now.
    StorePendingLogLines();
    CInitLanguage::DeleteInstance();
    StorageDisconnect();

    delete m_pLoginDlg;
    m_pLoginDlg = nullptr;
    SkinImageCache::Instance().Clear();
    return CWinApp::ExitInstance();
}
