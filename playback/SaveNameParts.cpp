/*
 * Looks up a device, its parent department and, where needed, its channel, and copies their
 * fixed-width names into the parts a file name is built from.
 */
#include "playback/SaveNameParts.h"

#include "organisation/model/OrganizationDirectory.h"
#include "platform/win/CodePage.h"

#include <cstring>
#include <string>

namespace {

CString Wide(const char* text, size_t width)
{
    // The length stops at the field's width, so a name that fills its field without a terminator
    // isn't read beyond it.
    return CString(kavo::ToWide(std::string(text, strnlen(text, width))).c_str());
}

} // namespace

bool SaveNamePartsOf(COrganizationDirectory* directory, const char* deviceId, int channel,
                     save_names::tagSaveNameParts* parts)
{
    CFLDevice* device = directory ? directory->FindDevice(deviceId) : nullptr;
    // The cast gives null when the parent is something other than a department, which then counts
    // as not found.
    auto* department = device ? dynamic_cast<IFLDepartment*>(directory->FindParent(device)) : nullptr;
    if (!device || !department)
        return false;
    parts->departmentName = Wide(department->departmentName, sizeof(department->departmentName));
    parts->departmentNumber = department->departmentId;
    parts->deviceName = Wide(device->deviceName, sizeof(device->deviceName));
    parts->deviceId = Wide(device->deviceId, sizeof(device->deviceId));
    parts->deviceType = Wide(device->deviceType, sizeof(device->deviceType));
    // An IPC leaves the channel fields as the caller passed them. For other types a missing
    // channel returns false with the fields above already filled.
    if (parts->deviceType != L"IPC") {
        CFLChannel* node = directory->FindChannel(device, channel);
        if (!node)
            return false;
        parts->channelName = Wide(node->channelName, sizeof(node->channelName));
        parts->channelNumber = node->channelNumber;
    }
    return true;
}
