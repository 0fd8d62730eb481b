#pragma once

// The common file dialogs and the shell's folder browser. Both pass through
// the layer's UI hook (UiHook.h): the program shows real dialogs, a test
// answers them and reads what was asked.

#include "platform/win/CString.h"
#include "platform/win/Dialog.h"

#include <vector>

inline constexpr DWORD OFN_READONLY = 0x00000001;
inline constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
inline constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
inline constexpr DWORD OFN_NOCHANGEDIR = 0x00000008;
inline constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;
inline constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;
inline constexpr DWORD OFN_CREATEPROMPT = 0x00002000;
inline constexpr DWORD OFN_ALLOWMULTISELECT = 0x00000200;
inline constexpr DWORD OFN_EXPLORER = 0x00080000;
inline constexpr DWORD OFN_ENABLESIZING = 0x00800000;

// The parts of OPENFILENAME the program sets before DoModal.
struct OPENFILENAMEW
{
    DWORD Flags = 0;
    DWORD nFilterIndex = 1;
    LPCTSTR lpstrInitialDir = nullptr;
    LPCTSTR lpstrTitle = nullptr;
    HWND hwndOwner;
};

class CFileDialog : public CDialog
{
    DECLARE_DYNAMIC(CFileDialog)

public:
    // lpszFilter in MFC's form: "Text (*.txt)|*.txt|All (*.*)|*.*||".
    explicit CFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt = nullptr, LPCTSTR lpszFileName = nullptr,
                         DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCTSTR lpszFilter = nullptr,
                         CWnd* pParentWnd = nullptr);

    // IDOK with a path chosen, else IDCANCEL.
    INT_PTR DoModal() override;
    // The first chosen path; then its file name, extension (no dot), name without extension and folder.
    CString GetPathName() const;
    CString GetFileName() const;
    CString GetFileExt() const;
    CString GetFileTitle() const;
    CString GetFolderPath() const;
    // Every chosen path (several with OFN_ALLOWMULTISELECT).
    const std::vector<CString>& GetPathNames() const { return m_paths; }

    OPENFILENAMEW m_ofn;

private:
    BOOL m_bOpen;
    CString m_defExt;
    CString m_fileName;
    CString m_filter;
    std::vector<CString> m_paths;
};

// The shell's folder browser.
inline constexpr UINT BIF_RETURNONLYFSDIRS = 0x00000001;
inline constexpr UINT BIF_DONTGOBELOWDOMAIN = 0x00000002;
inline constexpr UINT BIF_EDITBOX = 0x00000010;
inline constexpr UINT BIF_NEWDIALOGSTYLE = 0x00000040;
inline constexpr UINT BIF_USENEWUI = BIF_EDITBOX | BIF_NEWDIALOGSTYLE;

struct ITEMIDLIST;
using LPITEMIDLIST = ITEMIDLIST*;
using PIDLIST_ABSOLUTE = ITEMIDLIST*;
using LPCITEMIDLIST = const ITEMIDLIST*;

struct BROWSEINFOW
{
    HWND hwndOwner;
    LPCITEMIDLIST pidlRoot = nullptr; // null: the desktop
    LPTSTR pszDisplayName = nullptr;  // receives the chosen folder's name (MAX_PATH characters)
    LPCTSTR lpszTitle = nullptr;
    UINT ulFlags = 0;
    void* lpfn = nullptr;
    LPARAM lParam = 0;
    int iImage = 0;
};
using BROWSEINFO = BROWSEINFOW;

// The chosen folder, or null when cancelled; free it with CoTaskMemFree.
LPITEMIDLIST SHBrowseForFolderW(BROWSEINFOW* lpbi);
inline LPITEMIDLIST SHBrowseForFolder(BROWSEINFOW* lpbi)
{
    return SHBrowseForFolderW(lpbi);
}
// The folder's path into a buffer of MAX_PATH characters; FALSE when it has none.
BOOL SHGetPathFromIDListW(LPCITEMIDLIST pidl, LPTSTR pszPath);
inline BOOL SHGetPathFromIDList(LPCITEMIDLIST pidl, LPTSTR pszPath)
{
    return SHGetPathFromIDListW(pidl, pszPath);
}
// The colour dialog: rgbResult holds the first colour (CC_RGBINIT) and
// receives the chosen one; FALSE when cancelled.
inline constexpr DWORD CC_RGBINIT = 0x00000001;
inline constexpr DWORD CC_FULLOPEN = 0x00000002;
struct CHOOSECOLORW
{
    DWORD lStructSize = sizeof(CHOOSECOLORW);
    HWND hwndOwner = 0;
    COLORREF rgbResult = 0;
    COLORREF* lpCustColors = nullptr;
    DWORD Flags = 0;
};
using CHOOSECOLOR = CHOOSECOLORW;
BOOL ChooseColorW(CHOOSECOLORW* lpcc);
inline BOOL ChooseColor(CHOOSECOLORW* lpcc)
{
    return ChooseColorW(lpcc);
}

// Frees an item list from SHBrowseForFolder (null is allowed).
void CoTaskMemFree(LPVOID pv);
