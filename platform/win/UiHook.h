#pragma once

// The one hook through which message boxes, file and folder dialogs and the
// shell pass. The window layer installs the real presenter at start; a test
// installs a responder that answers and records. With none installed nothing
// is shown or started: message boxes answer 0, dialogs are cancelled, the
// shell opens nothing, and each writes one debug line.

#include "platform/win/CString.h"
#include "platform/win/MessageBox.h"
#include "platform/win/WinTypes.h"

#include <deque>
#include <mutex>
#include <vector>

namespace kavo {

struct CMessageBoxRequest
{
    HWND owner;
    CString text;
    CString caption;
    UINT type = 0;
    // Words in place of the standard ones of the type's buttons; empty for
    // the standard words.
    std::vector<CBoxButtonText> buttonTexts;
};

struct CFileDialogRequest
{
    HWND owner;
    bool open = true;
    CString title;
    CString defaultExt;
    CString fileName;
    // MFC's filter form: "Text (*.txt)|*.txt|All (*.*)|*.*||".
    CString filter;
    CString initialDir;
    DWORD flags = 0;
};

struct CFileDialogAnswer
{
    bool ok = false;
    std::vector<CString> paths;
    int filterIndex = 1;
};

struct CFolderRequest
{
    HWND owner;
    CString title;
    CString initialFolder;
    UINT flags = 0;
};

struct CColorRequest
{
    HWND owner;
    COLORREF initial = 0;
    // CC_FULLOPEN and the other CHOOSECOLOR flags.
    DWORD flags = 0;
};

struct CShellRequest
{
    HWND owner;
    CString verb;
    CString file;
    CString parameters;
    CString directory;
    int show = 0;
};

class IUiResponder
{
public:
    virtual ~IUiResponder() = default;
    // The button id (IDOK, IDYES, ...), or 0 when the box could not be shown.
    virtual int ShowMessageBox(const CMessageBoxRequest& request) = 0;
    virtual CFileDialogAnswer ShowFileDialog(const CFileDialogRequest& request) = 0;
    // The chosen folder, or empty when cancelled.
    virtual CString ShowFolderDialog(const CFolderRequest& request) = 0;
    // True when the file, folder or address was handed to the desktop.
    virtual bool OpenShell(const CShellRequest& request) = 0;
    // The chosen colour; false when cancelled (the default: no colour dialog).
    virtual bool ShowColorDialog(const CColorRequest& request, COLORREF* chosen)
    {
        (void)request;
        (void)chosen;
        return false;
    }
    // Closes the boxes and dialogs it shows now as their close box would (a
    // box answers as when closed without a button), for what waits on them
    // past its bound. Nothing by default: a responder that answers at once
    // has nothing open.
    virtual void CloseShown() {}
};

class CUiHook
{
public:
    // Installs a responder (null restores the silent default); returns the
    // previous one. The responder must outlive its installation.
    static IUiResponder* Install(IUiResponder* responder);
    static IUiResponder& Current();
};

// Installs a responder for a scope.
class CScopedUiResponder
{
public:
    explicit CScopedUiResponder(IUiResponder& responder) : m_previous(CUiHook::Install(&responder)) {}
    ~CScopedUiResponder() { CUiHook::Install(m_previous); }
    CScopedUiResponder(const CScopedUiResponder&) = delete;
    CScopedUiResponder& operator=(const CScopedUiResponder&) = delete;

private:
    IUiResponder* m_previous;
};

// For tests: answers from queues (message boxes default to defaultAnswer,
// dialogs to cancel, the shell to success) and records every request.
class CRecordingResponder : public IUiResponder
{
public:
    int ShowMessageBox(const CMessageBoxRequest& request) override;
    CFileDialogAnswer ShowFileDialog(const CFileDialogRequest& request) override;
    CString ShowFolderDialog(const CFolderRequest& request) override;
    bool OpenShell(const CShellRequest& request) override;
    // Answers from its queue; cancelled when the queue is empty.
    bool ShowColorDialog(const CColorRequest& request, COLORREF* chosen) override;

    void QueueMessageBoxAnswer(int answer);
    void QueueColorAnswer(COLORREF colour);
    void QueueFileDialogAnswer(CFileDialogAnswer answer);
    void QueueFolderAnswer(const CString& folder);

    std::vector<CMessageBoxRequest> MessageBoxes() const;
    std::vector<CFileDialogRequest> FileDialogs() const;
    std::vector<CFolderRequest> FolderDialogs() const;
    std::vector<CShellRequest> ShellRequests() const;
    std::vector<CColorRequest> ColorDialogs() const;

    int defaultAnswer = 1;

private:
    mutable std::mutex m_mutex;
    std::deque<int> m_boxAnswers;
    std::deque<CFileDialogAnswer> m_fileAnswers;
    std::deque<CString> m_folderAnswers;
    std::vector<CMessageBoxRequest> m_boxes;
    std::vector<CFileDialogRequest> m_files;
    std::vector<CFolderRequest> m_folders;
    std::vector<CShellRequest> m_shell;
    std::deque<COLORREF> m_colorAnswers;
    std::vector<CColorRequest> m_colors;
};

} // namespace kavo
