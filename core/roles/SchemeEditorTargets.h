#pragma once

// What the task and plan editors of schemes/ use of the application object:
// the plan scheme of the login, saved at once after every change, and the
// close-all flag under which they close without asking.

class CMonitorScheme;

class ISchemeEditorApp
{
public:
    virtual ~ISchemeEditorApp() = default;
    virtual CMonitorScheme& GetPlanScheme() = 0;
    // 0, or the scheme's negative result after the failure was shown.
    virtual int SavePlanScheme() = 0;
    // The control keyboard's close-all command is closing every dialog.
    virtual bool IsClosingAllDialogs() const = 0;
};
