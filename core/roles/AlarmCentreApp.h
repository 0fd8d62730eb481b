#pragma once

// The application's settings as the alarm centre reads them.
class IAlarmCentreApp
{
public:
    virtual ~IAlarmCentreApp() = default;
    // "KSoft_Config.ini" [Ex] "Defend": arming from the device grid's cells.
    virtual bool IsDefendOn() const = 0;
};
