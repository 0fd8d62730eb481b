#pragma once

// The alarm engine without its worker thread: the test runs its cycles, so no
// second thread takes a command the test is about to run and finishes it
// later (a document read back before it was written). Started, it reports
// through notify and stores under folder when one is given.

#include "alarm/engine/AlarmEngine.h"
#include "core/events/WorkerReports.h"

#include <string>
#include <utility>

class CSteppedAlarmEngine : public CAlarmEngine
{
public:
    explicit CSteppedAlarmEngine(std::wstring folder = {}, NotifyFn notify = &AlarmEngineReport)
        : m_folder(std::move(folder)), m_notify(notify)
    {
    }
    void Start(const wchar_t*) override
    {
        SetNotify(m_notify);
        if (!m_folder.empty())
            SetStorageFolder(m_folder.c_str());
    }

private:
    std::wstring m_folder;
    NotifyFn m_notify;
};
