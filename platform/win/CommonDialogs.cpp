/*
 * Answers the Windows file, folder and colour dialog calls by turning their arguments into a
 * request and passing it to the current IUiResponder. Each call holds a CModalScope while the
 * responder runs, then copies the answer back into the form Windows callers expect. A chosen
 * folder becomes a heap item list that is recorded in a shared, locked set until CoTaskMemFree
 * releases it.
 */
#include "platform/win/CommonDialogs.h"

#include "platform/win/UiHook.h"
#include "platform/win/detail/ModalScope.h"

#include <cwchar>
#include <mutex>
#include <set>
#include <string>

IMPLEMENT_DYNAMIC(CFileDialog, CDialog)

CFileDialog::CFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt, LPCTSTR lpszFileName, DWORD dwFlags,
                         LPCTSTR lpszFilter, CWnd* pParentWnd)
    : m_bOpen(bOpenFileDialog), m_defExt(lpszDefExt ? lpszDefExt : L""),
      m_fileName(lpszFileName ? lpszFileName : L""), m_filter(lpszFilter ? lpszFilter : L"")
{
    m_ofn.Flags = dwFlags;
    m_pParentWnd = pParentWnd;
    m_ofn.hwndOwner = pParentWnd ? pParentWnd->m_hWnd : HWND();
}

INT_PTR CFileDialog::DoModal()
{
    kavo::CFileDialogRequest request;
    request.owner = m_ofn.hwndOwner ? m_ofn.hwndOwner : (m_pParentWnd ? m_pParentWnd->m_hWnd : HWND());
    request.open = m_bOpen != FALSE;
    request.title = m_ofn.lpstrTitle ? m_ofn.lpstrTitle : L"";
    request.defaultExt = m_defExt;
    request.fileName = m_fileName;
    request.filter = m_filter;
    request.initialDir = m_ofn.lpstrInitialDir ? m_ofn.lpstrInitialDir : L"";
    request.flags = m_ofn.Flags;
    kavo::IUiResponder& responder = kavo::CUiHook::Current();
    // Declared before the dialog call so that the means of closing the shown dialog exists for as
    // long as the call runs.
    const kavo::win::detail::CModalScope open([&responder] { responder.CloseShown(); });
    const kavo::CFileDialogAnswer answer = responder.ShowFileDialog(request);
    // Cleared before the result is checked, so a cancelled second run does not leave the first
    // run's path behind.
    m_paths.clear();
    if (!answer.ok || answer.paths.empty())
        return IDCANCEL;
    m_paths = answer.paths;
    m_ofn.nFilterIndex = static_cast<DWORD>(answer.filterIndex);
    return IDOK;
}

CString CFileDialog::GetPathName() const
{
    return m_paths.empty() ? CString() : m_paths.front();
}

CString CFileDialog::GetFileName() const
{
    const CString path = GetPathName();
    const int cut = std::max(path.ReverseFind(L'/'), path.ReverseFind(L'\\'));
    // Without a separator cut is -1 and Mid(0) returns the whole path.
    return path.Mid(cut + 1);
}

CString CFileDialog::GetFileExt() const
{
    const CString name = GetFileName();
    const int dot = name.ReverseFind(L'.');
    // The last dot counts: "a.tar.gz" gives "gz" here and "a.tar" from GetFileTitle.
    return dot < 0 ? CString() : name.Mid(dot + 1);
}

CString CFileDialog::GetFileTitle() const
{
    const CString name = GetFileName();
    const int dot = name.ReverseFind(L'.');
    return dot < 0 ? name : name.Left(dot);
}

CString CFileDialog::GetFolderPath() const
{
    const CString path = GetPathName();
    const int cut = std::max(path.ReverseFind(L'/'), path.ReverseFind(L'\\'));
    // The separator is dropped, so "C:\x.txt" gives "C:" and "/x" gives an empty string.
    return cut < 0 ? CString() : path.Left(cut);
}

// An item list here is the chosen folder's path.
struct ITEMIDLIST
{
    std::wstring path;
};

namespace {

// Item lists handed out and not yet freed, so CoTaskMemFree frees only those.
std::set<const void*>& Lists()
{
    static std::set<const void*> lists;
    return lists;
}

std::mutex& ListsLock()
{
    static std::mutex lock;
    return lock;
}

} // namespace

LPITEMIDLIST SHBrowseForFolderW(BROWSEINFOW* lpbi)
{
    kavo::CFolderRequest request;
    if (lpbi) {
        request.owner = lpbi->hwndOwner;
        request.title = lpbi->lpszTitle ? lpbi->lpszTitle : L"";
        request.flags = lpbi->ulFlags;
    }
    CString folder;
    {
        kavo::IUiResponder& responder = kavo::CUiHook::Current();
        const kavo::win::detail::CModalScope open([&responder] { responder.CloseShown(); });
        folder = responder.ShowFolderDialog(request);
    }
    if (folder.IsEmpty())
        return nullptr;
    // Ownership passes to the caller, who releases the list with CoTaskMemFree.
    auto* list = new ITEMIDLIST{folder.ToStd()};
    if (lpbi && lpbi->pszDisplayName) {
        const int cut = std::max(folder.ReverseFind(L'/'), folder.ReverseFind(L'\\'));
        const CString name = folder.Mid(cut + 1);
        // The caller's buffer must hold MAX_PATH characters. wcsncpy adds no null when it cuts a
        // long name, hence the explicit one below.
        std::wcsncpy(lpbi->pszDisplayName, name.GetString(), MAX_PATH - 1);
        lpbi->pszDisplayName[MAX_PATH - 1] = 0;
    }
    std::lock_guard guard(ListsLock());
    Lists().insert(list);
    return list;
}

BOOL ChooseColorW(CHOOSECOLORW* lpcc)
{
    if (!lpcc)
        return FALSE;
    kavo::CColorRequest request;
    request.owner = lpcc->hwndOwner;
    // rgbResult is an input only with CC_RGBINIT; otherwise the dialog starts at 0, black.
    request.initial = (lpcc->Flags & CC_RGBINIT) ? lpcc->rgbResult : 0;
    request.flags = lpcc->Flags;
    COLORREF chosen = 0;
    kavo::IUiResponder& responder = kavo::CUiHook::Current();
    const kavo::win::detail::CModalScope open([&responder] { responder.CloseShown(); });
    if (!responder.ShowColorDialog(request, &chosen))
        return FALSE;
    lpcc->rgbResult = chosen;
    return TRUE;
}

BOOL SHGetPathFromIDListW(LPCITEMIDLIST pidl, LPTSTR pszPath)
{
    if (!pidl || !pszPath)
        return FALSE;
    // A path longer than the buffer is refused rather than cut.
    if (pidl->path.empty() || pidl->path.size() >= static_cast<std::size_t>(MAX_PATH)) {
        pszPath[0] = 0;
        return FALSE;
    }
    // The size check above leaves room for the null, which wcsncpy writes as it pads the rest.
    std::wcsncpy(pszPath, pidl->path.c_str(), MAX_PATH);
    return TRUE;
}

void CoTaskMemFree(LPVOID pv)
{
    if (!pv)
        return;
    std::lock_guard guard(ListsLock());
    // erase returns 0 for a pointer that is not recorded, so a foreign pointer or a second free
    // does nothing.
    if (Lists().erase(pv))
        delete static_cast<ITEMIDLIST*>(pv);
}
