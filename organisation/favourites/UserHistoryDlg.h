#pragma once

#include "core/roles/DeviceTreeTargets.h"
#include "core/roles/RoutedWindows.h"
#include "organisation/favourites/HistoryFileKeeper.h"
#include "organisation/favourites/XMLHistoryFile.h"
#include "platform/win/Dialog.h"
#include "platform/win/ImageList.h"
#include "platform/win/TreeCtrl.h"
#include "res/resource.h"
#include "toolkit/xSkinButton.h"

#include <string>
#include <vector>

class CFLXmlNode;

// The history page of the device tree panel: what the operator opened or
// started, under one folder per day ("%Y-%m-%d", newest first), one entry per
// name and day. Entries open again on a double click; a day or an entry can
// be deleted, or everything cleared. Every change is written to the file soon
// after it is made. The tree shows what he may see now: an entry of a camera
// whose grant went stays in the document and its file as it is, unshown (a
// day with nothing else too), until the grant comes back; deleting, clearing
// and recording a source of its name leave it. Window-table slot 37.
class CUserHistoryDlg : public CDialog, public IDeviceStateWatcher, public IUserHistoryTarget
{
public:
    enum { IDD = IDD_USER_HISTORY };
    static constexpr UINT_PTR kSaveTimer = 1;

    explicit CUserHistoryDlg(CWnd* pParent = nullptr);
    ~CUserHistoryDlg() override;

    BOOL OnInitDialog() override;
    // Once per login, after the favourites; an earlier login's tree is emptied first.
    void LoadHistory(const CString& serverIp, const CString& userName);
    void Layout(int height, int modeFlag);
    // Fills the tree again when an organisation was loaded since it was
    // filled: his grants may have changed. The device tree panel asks at each
    // reload and when the page is shown.
    void ShowWhatHeMaySee();
    void OnDeviceStateChanged(const char* deviceId) override;

    // Records an opened department, device or channel under today.
    void AddHistory(CFLXmlNode* node) override;
    // The same with its result: 0, or -1 when nothing new was inserted.
    int RecordNode(CFLXmlNode* node);
    // A started task (kind 7) or plan (kind 8): 0, or -1.
    int AddTaskHistory(const CString& name, int kind, int id);
    void OpenHistoryEntry(XMLFavorite* entry);

    void OnDelete();
    void OnClearAll();

    CTreeCtrl& GetTree() { return m_tree; }
    HTREEITEM GetRootItem() const { return m_rootItem; }
    XMLHistoryFile& GetDocument() { return m_doc; }
    CHistoryFileKeeper& GetKeeper() { return m_keeper; }

    // Read and set by the live view: it defers its reopening until the load.
    bool m_bLoaded = false;
    bool m_bReopenPending = false;

protected:
    // A page of the device tree panel's tabs: Enter and Esc do not end it.
    void OnOK() override;
    void OnCancel() override;
    DECLARE_MESSAGE_MAP()

    void OnDblClkTree(NMHDR* pNMHDR, LRESULT* pResult);
    void OnPaint();
    BOOL OnEraseBkgnd(CDC* pDC);
    void OnTimer(UINT_PTR nIDEvent);

private:
    void CreateButtons();
    // Today's folder and its item, made first when missing.
    XMLDirectory* TodayFolder(HTREEITEM* item);
    HTREEITEM InsertNodeItem(XMLHistoryBase* node, HTREEITEM parent, HTREEITEM after, int image);
    // The tree from the document, each node asked whether it is shown.
    void RefillTree();
    void AddChildItems(const std::vector<XMLHistoryBase*>& nodes, HTREEITEM parentItem);
    XMLHistoryBase* NodeOf(HTREEITEM item) const;
    // The rule of IsNodeShown under the directory of the tree.
    bool Shows(const XMLHistoryBase* node) const;
    // The item a node of the list stands after under the parent item: that
    // of the nearest shown node before it, else TVI_FIRST.
    HTREEITEM PlaceOf(const std::vector<XMLHistoryBase*>& nodes, const XMLHistoryBase* node, HTREEITEM parentItem);
    // The entry of the day gets its item, in its place, when it is shown,
    // and loses it when not.
    void PlaceEntryItem(XMLFavorite* entry, XMLDirectory& day, HTREEITEM dayItem);

    XMLHistoryFile m_doc;
    CHistoryFileKeeper m_keeper;
    CString m_filePath;
    CTreeCtrl m_tree;
    CImageList m_images;
    CxSkinButton m_buttons[2];
    std::vector<std::string> m_channelIds;
    std::vector<int> m_channelNumbers;
    HTREEITEM m_rootItem;
    // The directory's reload count when the tree was last filled.
    unsigned m_filledUnder = 0;
};
