#pragma once

// The panel with the organisation directory, the router that reloads it, and
// only the map and its pop-up video of the peer windows: the bottom bar makes
// the map at its creation.

#include "shell/tests/PanelFixture.h"

#include "emap/PictureDlg.h"
#include "liveview/VideoDlg.h"
#include "organisation/model/OrgDirectoryPart.h"

class MapPanelFixture : public PanelFixture
{
protected:
    tagContextParts ContextParts() override
    {
        tagContextParts parts;
        parts.createDirectory = &CreateOrganizationDirectory;
        parts.createRouter = &RoutingThatReloadsTheDirectory;
        parts.peerWindows.Register(SLOT_PICTURE, CreatorOf<CPictureDlg>());
        parts.peerWindows.Register(PEER_VIDEO_POPUP, CreatorOf<CVideoDlg>());
        return parts;
    }
};
