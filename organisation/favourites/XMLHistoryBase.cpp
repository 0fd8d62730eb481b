/*
 * Gives a new node its name, empty for null, and its first reference.
 */
#include "organisation/favourites/XMLHistoryBase.h"

#include "platform/win/CodePage.h"

XMLHistoryBase::XMLHistoryBase(const char* text, int type) : xmltype(type)
{
    SetName(text);
    AddRef();
}

void XMLHistoryBase::SetName(const char* text)
{
    kavo::CopyNarrowToField(name, sizeof(name), text ? text : "");
}
