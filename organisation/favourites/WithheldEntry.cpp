#include "organisation/favourites/WithheldEntry.h"

#include "organisation/favourites/XMLFavorite.h"
#include "organisation/model/OrganizationDirectory.h"
#include "organisation/model/TreeNodes.h"

#include <string>

bool IsEntryWithheld(COrganizationDirectory& directory, const XMLFavorite& entry)
{
    if (entry.favtype != FAV_DEVICE && entry.favtype != FAV_IPC && entry.favtype != FAV_CHANNEL)
        return false;
    const std::string id = FieldText(entry.id);
    if (!directory.FindDevice(id.c_str()))
        return false;
    const bool seen = directory.MayUse(tagSourceRef{SourceRefKind::Device, id, -1, false}, SourceUse::See) &&
                      (entry.favtype != FAV_CHANNEL ||
                       directory.MayUse(tagSourceRef{SourceRefKind::Device, id, entry.chlnum, false}, SourceUse::See));
    return !seen;
}
