#include "tvwall/TourEntryRow.h"

#include "organisation/model/TreeNodes.h"

#include <cstdlib>

namespace {

template <std::size_t N, std::size_t M>
void CopyField(char (&target)[N], const char (&source)[M])
{
    const std::string text = FieldText(source);
    std::snprintf(target, N, "%s", text.c_str());
}

bool IsIpc(const CFLDevice* device)
{
    return device && FieldText(device->deviceType) == "IPC";
}

} // namespace

std::unique_ptr<tagVmsLinkChannel> MakeTourEntry(CFLXmlNode* node, CFLXmlNode* parent, CFLXmlNode* grandParent,
                                                 tagTourRowTexts* texts)
{
    CFLDevice* device = nullptr;
    CFLDepartment* department = nullptr;
    CFLChannel* channel = nullptr;
    if (NodeKind(node) == FL_NODE_CHANNEL) {
        channel = dynamic_cast<CFLChannel*>(node);
        device = dynamic_cast<CFLDevice*>(parent);
        department = dynamic_cast<CFLDepartment*>(grandParent);
    } else if (NodeKind(node) == FL_NODE_DEVICE) {
        device = dynamic_cast<CFLDevice*>(node);
        department = dynamic_cast<CFLDepartment*>(parent);
        if (!IsIpc(device))
            return nullptr;
    }
    if (!device || !department)
        return nullptr;
    auto entry = std::make_unique<tagVmsLinkChannel>();
    entry->deviceId = std::atoi(FieldText(device->deviceId).c_str());
    // The channel's number from 1: what its id less 100 times the device's id
    // gives where ids are numbered that way, and right where they are not.
    entry->channel = channel ? channel->channelNumber + 1 : 1;
    CopyField(entry->manufacturer, device->manufacturer);
    CopyField(entry->ip, device->ipAddress);
    entry->port = device->auxValue1;
    // The VMS logs in to the device with these; the tour-plan file carries
    // them (written owner-only) and nothing logs or shows them.
    CopyField(entry->user, device->auxText1);
    CopyField(entry->password, device->auxText2);
    entry->dwellTime = kTourNewEntryDwell;
    if (texts) {
        texts->department = FieldWide(department->departmentName);
        texts->device = FieldWide(device->deviceName);
        texts->channel = channel ? FieldWide(channel->channelName) : texts->device;
    }
    return entry;
}
