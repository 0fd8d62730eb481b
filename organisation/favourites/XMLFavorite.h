#pragma once

#include "organisation/favourites/XMLHistoryBase.h"

// Kinds of entry (`favtype`); the same value is the entry's image when its
// device is online.
enum FavoriteKind : int
{
    FAV_DEPARTMENT = 2,
    FAV_DEVICE = 3,
    FAV_IPC = 4,
    FAV_CHANNEL = 5,
    FAV_TASK = 7,
    FAV_PLAN = 8,
};

// An entry of the favourites or the history: what to open again.
class XMLFavorite : public XMLHistoryBase
{
public:
    static constexpr int kIdBytes = 32;

    XMLFavorite(const char* text, int type, const char* idText, int kind, int channel);

    // Keeps at most 31 bytes, cut at a character boundary.
    void SetId(const char* text);

    int favtype = 0;
    char id[kIdBytes] = {};
    int chlnum = 0;
};

// The entry behind a node, null for a folder.
inline XMLFavorite* AsEntry(XMLHistoryBase* node)
{
    return dynamic_cast<XMLFavorite*>(node);
}

inline const XMLFavorite* AsEntry(const XMLHistoryBase* node)
{
    return dynamic_cast<const XMLFavorite*>(node);
}
