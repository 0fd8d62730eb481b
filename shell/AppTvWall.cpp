/*
 * Gives each login its own TV-wall files, with paths built from the server and user name held by
 * the login window. LoadVmsSchemeFile fills m_VmsScheme from the login's scheme file and creates
 * an empty document when there is none, and SaveVmsScheme writes a scheme back to the same path.
 * The login window must be filled in before these run, which is why InitInstance calls the loaders
 * only after the login has succeeded.
 */
#include "shell/KavoVideoMonitorApp.h"

#include "core/base/SafeFileName.h"
#include "core/context/ContextProgramFolder.h"
#include "core/language/InitLanguage.h"
#include "platform/win/AtomicFile.h"
#include "platform/win/CodePage.h"
#include "platform/win/FileApi.h"
#include "platform/win/MessageBox.h"
#include "shell/LoginDlg.h"

#include <cstdio>

namespace {

constexpr char kEmptySchemeDocument[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<MonitorScheme>\r\n</MonitorScheme>";

} // namespace

void CKavoVideoMonitorApp::LoadVmsSchemes()
{
    LoadVmsSchemes(GetVmsListPath());
}

CString CKavoVideoMonitorApp::GetVmsListPath() const
{
    const CString server = m_pLoginDlg ? m_pLoginDlg->m_strServerIP : CString();
    const CString user = m_pLoginDlg ? m_pLoginDlg->m_strUserName : CString();
    return VmsListPath(ContextProgramFolder(), server, user);
}

CString CKavoVideoMonitorApp::GetVmsFolder() const
{
    return ContextProgramFolder() + L"vms";
}

namespace {

// Loading and saving both take the path from here, so they agree on the file. Server S and user U
// give "S_U.kavoVms" in the program folder, each name passed through SafeFileName first.
CString VmsSchemePath(CLoginDlg* login)
{
    const CString server = login ? login->m_strServerIP : CString();
    const CString user = login ? login->m_strUserName : CString();
    return ContextProgramFolder() + SafeFileName(server) + L"_" + SafeFileName(user) + L".kavoVms";
}

} // namespace

// The send sets and configurations saved before are read back, so the models
// of a login survive a restart; a file that cannot be read is left as it was.
void CKavoVideoMonitorApp::LoadVmsSchemeFile()
{
    const CString path = VmsSchemePath(m_pLoginDlg);
    const std::string narrow = kavo::ToNarrow(path.GetString());
    if (m_VmsScheme.LoadFile(narrow.c_str()) >= 0)
        return;
    // A failed load may have filled part of the scheme, so sends and configurations are emptied
    // either way.
    m_VmsScheme.ClearSends();
    m_VmsScheme.ClearConfigs();
    if (PathFileExistsW(path))
        std::fprintf(stderr, "TV-wall scheme %s could not be read; it is left as it was\n", narrow.c_str());
    else
        kavo::CAtomicFile::Write(kavo::NativePath(path), kEmptySchemeDocument);
}

int CKavoVideoMonitorApp::SaveVmsScheme(CMonitorScheme& scheme)
{
    const std::string path = kavo::ToNarrow(VmsSchemePath(m_pLoginDlg).GetString());
    const int result = scheme.SaveFile(path.c_str());
    if (result < 0) {
        AfxMessageBox(LangText(L"failed to save xml!"));
        return result;
    }
    // Reached only after a successful write; a failed one keeps the flag and hands the negative
    // code back.
    m_bVmsLoaded = 0;
    return 0;
}
