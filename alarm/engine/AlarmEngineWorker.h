#pragma once

#include "core/base/ThreadBase.h"

class CAlarmEngine;

// The engine's worker thread: it only loops the engine's cycle, sleeping
// 5 ms after a cycle that found neither a command nor an alarm event.
class CAlarmEngineWorker : public ThreadBase
{
public:
    explicit CAlarmEngineWorker(CAlarmEngine& engine) : m_engine(engine) {}
    ~CAlarmEngineWorker() override { Stop(); }
    int Step() override;

private:
    CAlarmEngine& m_engine;
};
