#pragma once

// What the application's per-user files ask of a scheme document (tasks and
// plans, TV-wall send sets, saved monitor state): read and write it as a
// MonitorScheme XML file and empty its lists. The scheme model implements it.
class IMonitorSchemeFile
{
public:
    virtual ~IMonitorSchemeFile() = default;
    // 0 on success, negative on failure (-101 bad argument, -102 file not
    // loaded or saved, -201 no root element, other negative parse errors).
    // Paths are in the ANSI code page.
    virtual int LoadFile(const char* path) = 0;
    virtual int SaveFile(const char* path) = 0;
    virtual void ClearPlans() = 0;
    virtual void ClearTasks() = 0;
    virtual void ClearConfigs() = 0;
};
