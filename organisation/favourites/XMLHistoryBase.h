#pragma once

#include "organisation/model/AddRefAble.h"

class XMLDirectory;

// A node of the favourites and history files: a folder or an entry. Text is
// narrow, in the system's ANSI code page, as the files hold it.
//
// A node starts with one reference, held by the list it is put into; the list
// releases it when the node is removed, and a folder releases its children
// with itself. Trees and maps of the panels keep plain pointers.
class XMLHistoryBase : public AX_IAddRefAble
{
public:
    static constexpr int kFolder = 1;
    static constexpr int kEntry = 2;
    static constexpr int kNameBytes = 64;

    XMLHistoryBase(const XMLHistoryBase&) = delete;
    XMLHistoryBase& operator=(const XMLHistoryBase&) = delete;

    // Keeps at most 63 bytes, cut at a character boundary.
    void SetName(const char* text);

    char name[kNameBytes] = {};
    int xmltype;
    XMLDirectory* parent = nullptr;

protected:
    XMLHistoryBase(const char* text, int type);
};
