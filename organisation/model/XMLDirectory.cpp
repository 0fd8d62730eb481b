/*
 * Gives a folder node its base and releases its children when it is destroyed.
 */
#include "organisation/model/XMLDirectory.h"

XMLDirectory::XMLDirectory(const char* text, int type) : XMLHistoryBase(text, type)
{
}

XMLDirectory::~XMLDirectory()
{
    ReleaseChildren();
}
