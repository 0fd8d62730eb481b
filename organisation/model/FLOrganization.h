#pragma once

#include "organisation/model/FLXmlNode.h"

// The root of the organisation. The device service cannot construct the
// client's node classes, so it asks the root for empty nodes by type.
class CFLOrganization : public CFLXmlNode, public IFLOrganization
{
public:
    static constexpr int kBlockSize = 10240;

    CFLOrganization();
    CFLOrganization(const CFLOrganization&) = delete;

    // The root is never cloned.
    IFLXmlNode* Clone() override;
    // A new empty node of that type, owned by the caller until it is added;
    // null for the root's own type and for unknown types.
    IFLXmlNode* CreateNode(int type) override;

    unsigned char block[kBlockSize] = {};
};
