/*
 * Routes each UI request to whichever responder is installed, falling back to a silent one that
 * writes to stderr. Callers fetch the responder through one atomic pointer, shared by the whole
 * process and swapped whole. The recording responder keeps a log and an answer queue for each
 * dialog kind, under one mutex. Answers must be queued before the request they are meant for,
 * since a request never waits for one.
 */
#include "platform/win/UiHook.h"

#include "platform/win/CodePage.h"

#include <atomic>
#include <cstdio>

namespace kavo {
namespace {

// Colour requests are not overridden here, so the base class refuses them without writing a line.
class CSilentResponder : public IUiResponder
{
public:
    int ShowMessageBox(const CMessageBoxRequest& request) override
    {
        Note(L"message box not shown", request.text);
        return 0;
    }
    CFileDialogAnswer ShowFileDialog(const CFileDialogRequest& request) override
    {
        Note(L"file dialog not shown", request.title);
        return {};
    }
    CString ShowFolderDialog(const CFolderRequest& request) override
    {
        Note(L"folder dialog not shown", request.title);
        return {};
    }
    bool OpenShell(const CShellRequest& request) override
    {
        Note(L"shell request not carried out", request.file);
        return false;
    }

private:
    static void Note(LPCWSTR what, const CString& detail)
    {
        // What nobody sees is told where the operator looks: a box's text lost otherwise.
        std::fprintf(stderr, "%s (no presenter installed): %s\n", ToNarrow(what, CP_UTF8).c_str(),
                     ToNarrow(detail.GetString(), CP_UTF8).c_str());
    }
};

CSilentResponder g_silent;
// Not owned: swapping the pointer never deletes a responder. Null stands for g_silent.
std::atomic<IUiResponder*> g_current{nullptr};

// Takes the oldest answer, or the fallback once none are left: with 6 and 7 queued and a fallback
// of 1, three calls give 6, 7, 1. It does no locking, so the caller must hold the queue's mutex.
template <class T>
T PopOr(std::deque<T>& queue, T fallback)
{
    if (queue.empty())
        return fallback;
    T value = std::move(queue.front());
    queue.pop_front();
    return value;
}

} // namespace

IUiResponder* CUiHook::Install(IUiResponder* responder)
{
    return g_current.exchange(responder);
}

IUiResponder& CUiHook::Current()
{
    // Loaded once, so the null test and the dereference see the same pointer even if another
    // thread installs in between.
    IUiResponder* responder = g_current.load();
    return responder ? *responder : g_silent;
}

int CRecordingResponder::ShowMessageBox(const CMessageBoxRequest& request)
{
    std::lock_guard lock(m_mutex);
    // Logged under the same lock that takes the answer, so with concurrent callers the log order
    // still matches the order answers were given out.
    m_boxes.push_back(request);
    return PopOr(m_boxAnswers, defaultAnswer);
}

CFileDialogAnswer CRecordingResponder::ShowFileDialog(const CFileDialogRequest& request)
{
    std::lock_guard lock(m_mutex);
    m_files.push_back(request);
    return PopOr(m_fileAnswers, CFileDialogAnswer{});
}

CString CRecordingResponder::ShowFolderDialog(const CFolderRequest& request)
{
    std::lock_guard lock(m_mutex);
    m_folders.push_back(request);
    return PopOr(m_folderAnswers, CString());
}

bool CRecordingResponder::OpenShell(const CShellRequest& request)
{
    std::lock_guard lock(m_mutex);
    m_shell.push_back(request);
    return true;
}

void CRecordingResponder::QueueMessageBoxAnswer(int answer)
{
    std::lock_guard lock(m_mutex);
    m_boxAnswers.push_back(answer);
}

void CRecordingResponder::QueueFileDialogAnswer(CFileDialogAnswer answer)
{
    std::lock_guard lock(m_mutex);
    m_fileAnswers.push_back(std::move(answer));
}

bool CRecordingResponder::ShowColorDialog(const CColorRequest& request, COLORREF* chosen)
{
    std::lock_guard lock(m_mutex);
    m_colors.push_back(request);
    if (m_colorAnswers.empty())
        return false;
    // A null chosen still uses up the queued colour and counts as accepted.
    if (chosen)
        *chosen = m_colorAnswers.front();
    m_colorAnswers.pop_front();
    return true;
}

void CRecordingResponder::QueueColorAnswer(COLORREF colour)
{
    std::lock_guard lock(m_mutex);
    m_colorAnswers.push_back(colour);
}

std::vector<CColorRequest> CRecordingResponder::ColorDialogs() const
{
    std::lock_guard lock(m_mutex);
    return m_colors;
}

void CRecordingResponder::QueueFolderAnswer(const CString& folder)
{
    std::lock_guard lock(m_mutex);
    m_folderAnswers.push_back(folder);
}

std::vector<CMessageBoxRequest> CRecordingResponder::MessageBoxes() const
{
    // The copy is made before the lock is released, so the caller's snapshot is unaffected by
    // later requests.
    std::lock_guard lock(m_mutex);
    return m_boxes;
}

std::vector<CFileDialogRequest> CRecordingResponder::FileDialogs() const
{
    std::lock_guard lock(m_mutex);
    return m_files;
}

std::vector<CFolderRequest> CRecordingResponder::FolderDialogs() const
{
    std::lock_guard lock(m_mutex);
    return m_folders;
}

std::vector<CShellRequest> CRecordingResponder::ShellRequests() const
{
    std::lock_guard lock(m_mutex);
    return m_shell;
}

} // namespace kavo
