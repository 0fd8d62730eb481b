#pragma once

#include "core/roles/RoutedWindows.h"
#include "organisation/favourites/HistoryFileKeeper.h"
#include "organisation/favourites/XMLHistoryFile.h"
#include "platform/win/Dialog.h"
#include "platform/win/ImageList.h"
#include "platform/win/TreeCtrl.h"
#include "res/resource.h"
#include "toolkit/xSkinButton.h"

#include <map>
#include <string>
#include <vector>

class CFLXmlNode;
class CFLDepartment;
class CFLDevice;
class CFLChannel;

// The favourites page of the device tree panel: the operator's favourites
// file as a tree under one root item, with folders to create, rename, delete
// and rearrange by dragging, and entries that open into video windows on a
// double click or when dropped on a video window. Every change is written to
// the file soon after it is made. The tree shows what he may see now: an
// entry of a camera whose grant went stays in the document and its file,
// unshown and never opened (a folder holding nothing else too), until the
// grant comes back; deleting and moving leave it. Window-table slot 36.
class CUserFavoriteDlg : public CDialog, public IDeviceStateWatcher
{
public:
    enum { IDD = IDD_USER_FAVORITE };
    static constexpr UINT_PTR kSaveTimer = 1;

    explicit CUserFavoriteDlg(CWnd* pParent = nullptr);
    ~CUserFavoriteDlg() override;

    BOOL OnInitDialog() override;
    // Once per login, after the window exists; an earlier login's tree is emptied first.
    void LoadFavorites(const CString& serverIp, const CString& userName);
    void Layout(int height, int modeFlag);
    // Gives each node of the document its item, in its place, when it is
    // shown and takes it away when not: his grants may have changed. The
    // device tree panel asks at each reload and when the page is shown.
    void ShowWhatHeMaySee();
    // Null: every device.
    void OnDeviceStateChanged(const char* deviceId) override;

    // Adding and opening. AddToFavorites: 0, or -1 for a null node.
    int AddToFavorites(CFLXmlNode* node, XMLDirectory* folder, const CString& name);
    void AddDepartment(CFLDepartment* department, XMLDirectory* folder, HTREEITEM parentItem);
    // The entries of a device the user may watch: the IP camera, else each channel.
    void AddDeviceEntries(CFLDevice* device, XMLDirectory* folder, HTREEITEM parentItem);
    void AddFavoriteEntry(HTREEITEM parentItem, CFLDevice* device, CFLChannel* channel, XMLDirectory* folder,
                          const CString& name);
    void OpenFavorite(XMLFavorite* entry);

    // Commands (buttons 145, 1245, 1228).
    void OnCreateFolder();
    void OnRename();
    void OnDelete();
    // Moves the node of dragItem to the container that dropItem names (none:
    // the top level), as a drop inside the tree does.
    void MoveNode(HTREEITEM dragItem, HTREEITEM dropItem);

    XMLHistoryFile& GetDocument() { return m_doc; }
    CTreeCtrl& GetTree() { return m_tree; }
    HTREEITEM GetRootItem() const { return m_rootItem; }
    // The item of a node shown in the tree, none when it has none.
    HTREEITEM ItemOf(const XMLHistoryBase* node) const;
    CHistoryFileKeeper& GetKeeper() { return m_keeper; }

    // The image of an entry: its kind while its device is online, else the offline image.
    static int StateImage(int favtype, const char* deviceId);
    static int StateImage(const XMLFavorite& entry);

protected:
    // A page of the device tree panel's tabs: Enter and Esc do not end it.
    void OnOK() override;
    void OnCancel() override;
    DECLARE_MESSAGE_MAP()

    void OnBeginDrag(NMHDR* pNMHDR, LRESULT* pResult);
    void OnEndLabelEdit(NMHDR* pNMHDR, LRESULT* pResult);
    void OnDblClkTree(NMHDR* pNMHDR, LRESULT* pResult);
    void OnMouseMove(UINT nFlags, CPoint point);
    void OnLButtonUp(UINT nFlags, CPoint point);
    void OnPaint();
    BOOL OnEraseBkgnd(CDC* pDC);
    void OnTimer(UINT_PTR nIDEvent);

private:
    void CreateButtons();
    void ClearTree();
    HTREEITEM InsertNodeItem(XMLHistoryBase* node, HTREEITEM parent, HTREEITEM after, int image);
    void AddChildItems(XMLDirectory* folder, HTREEITEM folderItem);
    // The rule of IsNodeShown under the directory of the tree.
    bool Shows(const XMLHistoryBase* node) const;
    // The shown node of the name in the folder, the top level for none: the
    // names he is told are taken are those he sees.
    XMLHistoryBase* ShownByName(const XMLDirectory* container, const char* name) const;
    void SyncItems(const std::vector<XMLHistoryBase*>& nodes, HTREEITEM parentItem);
    // Deletes the item with its sub-items and forgets them all.
    void RemoveItem(HTREEITEM item);
    void ForgetItemsBelow(HTREEITEM item);
    XMLHistoryBase* NodeOf(HTREEITEM item) const;
    bool IsBelow(HTREEITEM item, HTREEITEM ancestor) const;
    void EndDrag(CPoint point);
    void Changed();

    CTreeCtrl m_tree;
    std::vector<std::string> m_channelIds;
    std::vector<int> m_channelNumbers;
    XMLHistoryFile m_doc;
    CHistoryFileKeeper m_keeper;
    CImageList* m_dragImage = nullptr;
    CString m_filePath;
    HTREEITEM m_dragItem;
    HTREEITEM m_dropItem;
    HTREEITEM m_rootItem;
    int m_dragging = 0;
    CImageList m_images;
    std::map<const XMLHistoryBase*, HTREEITEM> m_nodeItems;
    CxSkinButton m_buttons[3];
};
