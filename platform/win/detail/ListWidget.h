#pragma once

// Private: the widgets of a report list ("SysListView32") and of its header
// ("SysHeader32"). The list owns rows and columns; its header is a child
// window with id 0 that shows and resizes the list's columns, so a header
// subclassed by the system's own class acts on the list it belongs to.

#include "platform/win/CommCtrl.h"
#include "platform/win/detail/ControlProc.h"
#include "platform/win/detail/ListItemStore.h"
#include "platform/win/detail/ScrollPane.h"

class CImageList;
class CWnd;
class CHeaderCtrl;

namespace kavo::win {

class ListWidget;

class HeaderWidget : public QFrame
{
public:
    HeaderWidget();

    static HeaderWidget* Of(const CWnd* pWnd);

    // The columns shown: the list's when the header belongs to a list.
    CListItemStore& Store();
    ListWidget* List() const { return m_list; }
    void AttachToList(ListWidget* list) { m_list = list; }

    int ItemRect(int index, RECT& rc) const;
    int Offset() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    HWND Hwnd() const;
    // Column whose right border lies within a few pixels of x, or -1.
    int DividerAt(int x) const;
    LRESULT NotifyHeader(UINT code, int item, int width);
    // Asks the parent to draw an owner-drawn item with WM_DRAWITEM.
    void PaintOwnerDrawnItem(class QPainter& p, int index, const RECT& rc);

    CListItemStore m_ownStore;
    ListWidget* m_list = nullptr;
    int m_tracking = -1;
    int m_trackStartX = 0;
    int m_trackStartWidth = 0;
    int m_pressed = -1;
};

class ListWidget final : public ScrollPane, public IControlProc
{
public:
    ListWidget();
    ~ListWidget() override;

    static ListWidget* Of(const CWnd* pWnd);

    CListItemStore& Store() { return m_store; }
    CHeaderCtrl* Header();
    void SettleLayout() override { EnsureLayout(); }

    // Rows.
    int InsertItem(const LVITEM& item);
    bool DeleteItem(int row);
    void DeleteAllItems();
    bool SetItem(const LVITEM& item);
    // Changes state bits of a row (row -1: every row), reporting the change.
    bool SetState(int row, UINT state, UINT mask);

    // Columns.
    int InsertColumn(int index, const LVCOLUMN& col);
    bool DeleteColumn(int index);
    void ColumnsChanged();

    // Geometry, in client coordinates of the list.
    int RowHeight();
    int HeaderHeight() const;
    // Queries that depend on the layout bring it up to date first.
    int TopIndex();
    int CountPerPage();
    bool ItemRect(int row, int code, RECT& rc);
    bool SubItemRect(int row, int sub, int code, RECT& rc);
    int HitTest(LVHITTESTINFO& info, bool subItems);
    bool EnsureVisible(int row, bool partialOk);
    void ScrollBy(int dx, int dy);

    DWORD m_exStyle = 0;
    COLORREF m_bkColor = CLR_NONE;
    COLORREF m_textColor = CLR_NONE;
    COLORREF m_textBkColor = CLR_NONE;
    CImageList* m_smallImages = nullptr;
    CImageList* m_normalImages = nullptr;
    CImageList* m_stateImages = nullptr;

    BOOL ControlProc(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

    // Marks the layout (scroll range, header place) stale and asks for a paint.
    void Relayout();
    // WM_SETREDRAW: with the redraw off, item changes only mark the layout
    // stale; turning it on lays the list out and paints it once.
    void SetRedraw(bool on);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;
    void Scrolled() override;

private:
    HWND Hwnd() const;
    DWORD Style() const;
    void EnsureHeader();
    void PlaceHeader();
    void UpdateScrollRange();
    void EnsureLayout();
    // Whole rows the view shows, from the layout as it stands.
    int PageRows();
    void NotifyItemChange(UINT code, int row, UINT oldState, UINT newState);
    void NotifyActivate(UINT code, QPoint pos);
    void SelectByUser(int row, Qt::KeyboardModifiers mods);
    // The tip of the cell under a point: its whole text where the list cuts
    // it, or what the parent answers to LVN_GETINFOTIP (LVS_EX_INFOTIP).
    void ShowCellTip(QPoint pos);
    // The room a cell's text has, as the list draws it.
    QRect CellTextRect(int row, int sub);
    void PaintStateImage(class QPainter& p, UINT state, int left, int midY);

    CListItemStore m_store;
    HWND m_headerWnd;
    int m_rowHeight = -1;
    bool m_measured = false;
    bool m_layoutPending = true;
    bool m_redraw = true;
    int m_anchor = -1;
    int m_pressRow = -1;
    QPoint m_pressPos;
    bool m_dragStarted = false;
    // The second click of a double click reports NM_DBLCLK alone, as the
    // system's list does, not NM_CLICK again on its release.
    bool m_doubleClicked = false;
};

} // namespace kavo::win
