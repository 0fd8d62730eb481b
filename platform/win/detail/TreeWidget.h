#pragma once

// Private: the widget of a tree view window. It owns the items (so a tree
// subclassed from a dialog's control keeps them) and paints only the rows in
// view, so filling a large tree costs no layout work per item.

#include "platform/win/CommCtrl.h"
#include "platform/win/detail/ScrollPane.h"
#include "platform/win/detail/TreeItemStore.h"

#include <QLineEdit>
#include <QPointer>

class CImageList;
class CWnd;

namespace kavo::win {

class TreeWidget : public ScrollPane
{
public:
    TreeWidget();

    // The tree widget of a window, or nullptr.
    static TreeWidget* Of(const CWnd* pWnd);

    CTreeItemStore& Store() { return m_store; }
    TreeItem* Item(HTREEITEM h) const;
    static HTREEITEM Handle(const TreeItem* item);

    HTREEITEM Insert(const TVINSERTSTRUCT& ins);
    bool Delete(TreeItem* item);
    void DeleteAll();
    // Expands or collapses; a user's toggle asks the parent first.
    bool Expand(TreeItem* item, UINT code, bool byUser);
    // Selection (TVGN_CARET), drop highlight or first visible row.
    bool Select(TreeItem* item, UINT code, UINT action);
    bool EnsureVisible(TreeItem* item);

    TreeItem* Caret() const { return m_caret; }
    TreeItem* DropHilite() const { return m_dropHilite; }
    TreeItem* FirstVisible();
    int VisibleCount() const;

    bool ItemRect(TreeItem* item, RECT& rc, bool textOnly);
    TreeItem* HitTest(POINT pt, UINT& flags);

    int ItemHeight() const;
    void SetItemHeight(int cy) { m_itemHeight = cy; Relayout(); }
    int Indent() const { return m_indent; }
    void SetIndent(int indent) { m_indent = indent < 4 ? 4 : indent; Relayout(); }

    COLORREF m_bkColor = CLR_NONE;
    COLORREF m_textColor = CLR_NONE;
    COLORREF m_lineColor = CLR_DEFAULT;
    CImageList* m_normalImages = nullptr;
    CImageList* m_stateImages = nullptr;

    // Label editing: starts an edit (nullptr when the parent refuses) and ends it.
    QLineEdit* BeginEdit(TreeItem* item);
    QLineEdit* Editor() const { return m_editor; }
    void EndEdit(bool cancel);

    // The picture of an item's icon and label, as dragged.
    QImage DragPicture(TreeItem* item);

    // Rows changed: scroll range and repaint follow on the next paint.
    void Relayout();
    void SettleLayout() override
    {
        if (m_layoutPending)
            UpdateScrollRange();
    }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void Scrolled() override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    HWND Hwnd() const;
    DWORD Style() const;
    void UpdateScrollRange();
    int TopRow() const;
    void SetTopRow(int row);
    int RowLeft(const TreeItem* item) const;
    int LabelLeft(const TreeItem* item) const;
    int LabelWidth(const TreeItem* item) const;
    bool HasRootButtons() const;
    bool NotifyTree(UINT code, UINT action, TreeItem* oldItem, TreeItem* newItem, POINT pt = POINT{0, 0});
    void NotifySimple(UINT code);
    void ShowInfoTip(QPoint pos);
    // The item's label runs past either side of the view.
    bool LabelCut(TreeItem* item);
    // A row in the given colours (CLR_DEFAULT: the control's own).
    void PaintRow(class QPainter& p, TreeItem* item, COLORREF text, COLORREF textBk, const QRect& rc);
    void PaintImage(class QPainter& p, CImageList* list, int index, int x, int midY);

    CTreeItemStore m_store;
    TreeItem* m_caret = nullptr;
    TreeItem* m_dropHilite = nullptr;
    int m_itemHeight = -1;
    int m_indent = 19;
    bool m_layoutPending = true;
    // A left press on an item that may turn into a drag.
    TreeItem* m_pressItem = nullptr;
    QPoint m_pressPos;
    bool m_dragStarted = false;
    bool m_editOnRelease = false;
    QPointer<QLineEdit> m_editor;
    TreeItem* m_editItem = nullptr;
};

} // namespace kavo::win
