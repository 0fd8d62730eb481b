#pragma once

// A responder that lets the program's own work run under each box and common
// dialog before it answers, as that work runs while a user reads a real one:
// the test's work (an organisation change, the event window's drain, an
// alarm, a device-state record) goes first, then the box is answered from the
// recording responder's queues. A box the work itself opens is answered at
// once, without running the work again.

#include "platform/win/UiHook.h"

#include <functional>

namespace kavo::test {

class CWorkUnderBoxes : public kavo::CRecordingResponder
{
public:
    explicit CWorkUnderBoxes(std::function<void()> work);

    int ShowMessageBox(const kavo::CMessageBoxRequest& request) override;
    kavo::CFileDialogAnswer ShowFileDialog(const kavo::CFileDialogRequest& request) override;
    CString ShowFolderDialog(const kavo::CFolderRequest& request) override;
    bool ShowColorDialog(const kavo::CColorRequest& request, COLORREF* chosen) override;

    // How many times the work ran: a test that means its work to run under a
    // box checks that the box came.
    int WorkRuns() const { return m_runs; }

private:
    void RunWork();

    std::function<void()> m_work;
    bool m_running = false;
    int m_runs = 0;
};

} // namespace kavo::test
