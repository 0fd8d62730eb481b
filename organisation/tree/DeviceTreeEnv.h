#pragma once

#include "core/context/CommonData.h"
#include "core/roles/DeviceTreeTargets.h"
#include "core/roles/WindowSlots.h"
#include "organisation/model/OrgDirectoryPart.h"
#include "organisation/model/OrganizationDirectory.h"
#include "platform/win/WinApp.h"

// How the device tree reaches the context: the directory, the device-service
// module, the windows of the window table and the application object. Each
// answers null when the context or the window does not exist (yet).

inline COrganizationDirectory* TreeDirectory()
{
    return GetOrgDirectory(CCommonData::PeekInstance());
}

inline IDorvan* TreeModule()
{
    CCommonData* context = CCommonData::PeekInstance();
    return context ? context->m_dorvan : nullptr;
}

inline CWnd* TreeSlotWindow(WindowSlot slot)
{
    CCommonData* context = CCommonData::PeekInstance();
    return context ? context->GetWindow(slot) : nullptr;
}

template <class Target>
Target* TreeTarget(WindowSlot slot)
{
    return dynamic_cast<Target*>(TreeSlotWindow(slot));
}

inline IDeviceTreeApp* TreeApp()
{
    return dynamic_cast<IDeviceTreeApp*>(AfxGetApp());
}
