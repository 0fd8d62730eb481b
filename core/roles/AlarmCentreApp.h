#pragma once

// The application's settings as the alarm centre reads them.
class IAlarmCentreApp
{
public:
    virtual ~IAlarmCentreApp() = default;
    // "KSoft_Config.ini" [Ex] "Defend": arming from the device grid's cells.
    virtual bool IsDefendOn() const = 0;
    // "KSoft_Config.ini" [Ex] "Alarm": a source a running task holds may be
    // switched from the grid, through the task's by-pass list.
    virtual bool IsAlarmSwitchOn() const = 0;
};
