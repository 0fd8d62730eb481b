/*
 * Builds an entry and stores its id cut to the field's size, a null id becoming an empty one.
 */
#include "organisation/favourites/XMLFavorite.h"

#include "platform/win/CodePage.h"

XMLFavorite::XMLFavorite(const char* text, int type, const char* idText, int kind, int channel)
    : XMLHistoryBase(text, type), favtype(kind), chlnum(channel)
{
    SetId(idText);
}

void XMLFavorite::SetId(const char* text)
{
    kavo::CopyNarrowToField(id, sizeof(id), text ? text : "");
}
