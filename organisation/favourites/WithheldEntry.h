#pragma once

class COrganizationDirectory;
class XMLFavorite;

// Whether a favourites or history entry names a device or channel that the
// organisation holds but no longer lets the logged-in user see (its grant
// went). Such an entry is kept, unshown, for when the grant comes back. A
// source the organisation does not hold, a department, a task and a plan
// are not withheld. Interface thread.
bool IsEntryWithheld(COrganizationDirectory& directory, const XMLFavorite& entry);
