#pragma once

#include <vector>

class COrganizationDirectory;
class XMLDirectory;
class XMLFavorite;
class XMLHistoryBase;

// Whether a favourites or history entry names a device or channel that the
// organisation holds but no longer lets the logged-in user see (its grant
// went). Such an entry is kept, unshown, for when the grant comes back. A
// source the organisation does not hold, a department, a task and a plan
// are not withheld. Interface thread.
bool IsEntryWithheld(COrganizationDirectory& directory, const XMLFavorite& entry);

// The rule both panels paint by: an entry is shown unless it is withheld; a
// folder when it is empty or shows something. Without a directory all shows.
bool IsNodeShown(COrganizationDirectory* directory, const XMLHistoryBase& node);

// Removes from the folder what is shown and the sub-folders left empty,
// keeping what is withheld; true when nothing is left in it.
bool RemoveShownNodes(COrganizationDirectory* directory, XMLDirectory& folder);

// The first of the nodes that bears the name and is shown: a name only what
// he may not see bears is free to him, and he learns nothing of it. Null
// when none.
XMLHistoryBase* FindShownByName(COrganizationDirectory* directory, const std::vector<XMLHistoryBase*>& nodes,
                                const char* name);
