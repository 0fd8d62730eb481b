#pragma once

#include "platform/win/ComboBox.h"
#include "platform/win/ImageList.h"

#include <memory>
#include <vector>

class XMLDirectory;
class XMLNodeList;

// The folder list of the favourite folder chooser: item 0 is the top level
// ("Favorite"), then every favourites folder in the document's order, each
// level indented further in the opened list. Each item carries its record.
class CFolderComboBox : public CComboBox
{
public:
    struct FolderItem
    {
        int image;
        int indent;
        CString text;
        XMLDirectory* folder;
    };

    static constexpr int kIndentStep = 18;

    // Refills the list from the favourites panel's document.
    void FillFolders();
    // The record of an item, null for none.
    const FolderItem* ItemAt(int index) const;

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

private:
    void AddItem(int image, int indent, const CString& text, XMLDirectory* folder);
    void AddSubFolders(const XMLNodeList& list, int level);

    CImageList m_images;
    bool m_filled = false;
    std::vector<std::unique_ptr<FolderItem>> m_items;
};
