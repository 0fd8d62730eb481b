#pragma once

#include "platform/win/ComboBox.h"
#include "platform/win/ImageList.h"

#include <memory>
#include <vector>

class XMLDirectory;
class XMLNodeList;

// The folder list of the favourite folder chooser: item 0 is the top level
// ("Favorite"), then every favourites folder in the document's order, each
// level indented further in the opened list, as the panel shows them (a
// folder holding only what he may not see now is not listed). Each item
// carries its record.
// The list holds a reference on every folder it shows, so a folder deleted in
// the favourites panel meanwhile stays in memory until the next refill: its
// address cannot be taken by a new folder and mistaken for it.
class CFolderComboBox : public CComboBox
{
public:
    CFolderComboBox() = default;
    ~CFolderComboBox() override;
    CFolderComboBox(const CFolderComboBox&) = delete;
    CFolderComboBox& operator=(const CFolderComboBox&) = delete;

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
    void ReleaseItems();
    void AddItem(int image, int indent, const CString& text, XMLDirectory* folder);
    void AddSubFolders(const XMLNodeList& list, int level);
    static bool IsListed(const XMLDirectory* folder);

    CImageList m_images;
    bool m_filled = false;
    std::vector<std::unique_ptr<FolderItem>> m_items;
};
