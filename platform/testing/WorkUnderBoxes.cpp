/*
 * Puts the test's work in front of each answer: all four dialog overrides call RunWork and then
 * leave the answer to CRecordingResponder.
 */
#include "platform/testing/WorkUnderBoxes.h"

#include <utility>

namespace kavo::test {

CWorkUnderBoxes::CWorkUnderBoxes(std::function<void()> work) : m_work(std::move(work)) {}

// While m_work runs, m_running is set, so a box the work opens comes back here and returns at
// once; m_runs counts outer runs only.
void CWorkUnderBoxes::RunWork()
{
    if (m_running || !m_work)
        return;
    m_running = true;
    ++m_runs;
    m_work();
    m_running = false;
}

int CWorkUnderBoxes::ShowMessageBox(const kavo::CMessageBoxRequest& request)
{
    RunWork();
    return CRecordingResponder::ShowMessageBox(request);
}

kavo::CFileDialogAnswer CWorkUnderBoxes::ShowFileDialog(const kavo::CFileDialogRequest& request)
{
    RunWork();
    return CRecordingResponder::ShowFileDialog(request);
}

CString CWorkUnderBoxes::ShowFolderDialog(const kavo::CFolderRequest& request)
{
    RunWork();
    return CRecordingResponder::ShowFolderDialog(request);
}

bool CWorkUnderBoxes::ShowColorDialog(const kavo::CColorRequest& request, COLORREF* chosen)
{
    RunWork();
    return CRecordingResponder::ShowColorDialog(request, chosen);
}

} // namespace kavo::test
