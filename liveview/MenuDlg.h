#pragma once

// CMenuDlg: the skinned right-click menu of a video window (template 180): a
// column of picture items and four cascading pop-ups (Out, Save, Orient, Wall)
// that open while the mouse rests on their item. The live-view panel creates
// it hidden once, and for every right click sets the title, enables the items
// and places it; each item sends its command to the panel and hides the menu.
// Interface thread only.

#include "liveview/WndMenuRules.h"
#include "platform/win/Dialog.h"
#include "platform/win/GdiObject.h"
#include "res/resource.h"
#include "toolkit/LoadBmp.h"
#include "toolkit/xSkinButton.h"

#include <array>
#include <memory>
#include <vector>

// A menu item: a skinned button that shows its parent every mouse move and
// left press first (in the parent's client coordinates), so the menu sees the
// mouse wherever it is; its translated text is drawn 45 pixels from the left.
class CMenuButton : public CxSkinButton
{
public:
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

protected:
    DECLARE_MESSAGE_MAP()
    void OnMouseMove(UINT nFlags, CPoint point);
    void OnLButtonDown(UINT nFlags, CPoint point);

private:
    void Forward(UINT message, UINT nFlags, CPoint point);
};

// One item of a menu skin: id, skin name, text key.
struct tagMenuItem
{
    UINT id;
    const wchar_t* skinName;
    const wchar_t* textKey;
};

// The skin of one menu pop-up and its items.
class CMenuBmp : public CLoadBmp
{
public:
    explicit CMenuBmp(std::vector<tagMenuItem> items) : m_Items(std::move(items)), m_Buttons(m_Items.size()) {}
    void LoadControls() override;
    CMenuButton* Find(UINT id);

private:
    std::vector<tagMenuItem> m_Items;
    std::vector<CMenuButton> m_Buttons;
};

class CMenuDlg;

// A cascade of the menu (Out 237, Save 238, Orient 239, Wall 240).
class CMenuPopupDlg : public CDialog
{
public:
    CMenuPopupDlg(CMenuDlg* menu, UINT templateId, const wchar_t* skinFile, std::vector<tagMenuItem> items,
                  SIZE size);
    ~CMenuPopupDlg() override;
    BOOL CreateHidden(CWnd* pParent);
    SIZE GetShownSize() const { return m_size; }
    CMenuBmp& Skin() { return m_Skin; }

protected:
    DECLARE_MESSAGE_MAP()
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnOK() override {}
    void OnCancel() override;
    void OnPaint();
    void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);

private:
    CMenuDlg* m_pMenu;
    UINT m_nTemplate;
    const wchar_t* m_szSkinFile;
    CMenuBmp m_Skin;
    SIZE m_size;
    CBrush m_brush;
    CMenuButton m_AudioSel;  // the Out cascade's "selected" audio item
};

class CMenuDlg : public CDialog
{
public:
    enum { IDD = IDD_MENU };

    CMenuDlg();
    ~CMenuDlg() override;

    // Where the skin files are found (tests); empty: the program's folder.
    static void SetProgramFolder(const CString& folder);
    // Creates the menu and its cascades hidden.
    BOOL CreateHidden(CWnd* pParent);

    void SetTitle(const CString& text);
    void EnableItem(UINT id, bool enable);
    void ShowItem(UINT id, bool show);
    bool IsItemEnabled(UINT id);
    bool IsItemShown(UINT id);
    // Talk, Pic, Record, Out and Orient at once.
    void EnableStreamItems(bool enable);
    // Shows the menu with its top-left corner there.
    void ShowAt(POINT corner, SIZE size);
    // The menu and every cascade hidden.
    void HideAll();
    // A window of the menu (the main one or a cascade).
    bool OwnsWindow(CWnd* window);
    // An item was chosen: its command goes to the panel, the menu hides.
    void RunItem(UINT id);
    // The hover rule at a point of the menu's client area.
    void TrackHover(CPoint point);
    CMenuPopupDlg& Cascade(int cascade) { return *m_Cascades[static_cast<std::size_t>(cascade)]; }

protected:
    DECLARE_MESSAGE_MAP()
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnOK() override {}
    void OnCancel() override { HideAll(); }
    void OnPaint();
    void OnMouseMove(UINT nFlags, CPoint point);
    void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);

private:
    CWnd* FindItem(UINT id);

    CMenuButton m_TalkSel;
    CMenuButton m_RecordSel;
    CMenuBmp m_Skin;
    CBrush m_brush;
    std::array<std::unique_ptr<CMenuPopupDlg>, kMenuCascadeCount> m_Cascades;
};

// The selected-item buttons: pictures and place; created over their plain item.
void CreateSelectedButton(CWnd* parent, CMenuButton& button, int entry);
