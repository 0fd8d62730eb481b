#pragma once

// Private: the widget of a combo box window: the selection field it paints
// (or the edit window 1001 over it), and the drop-down list in a popup. It owns
// the items, so a combo subclassed from a dialog's control keeps them.

#include "platform/win/ComboBox.h"
#include "platform/win/detail/ControlProc.h"
#include "platform/win/detail/ItemListView.h"

#include <QFrame>

namespace kavo::win {

class ComboWidget;

// The height of a dropped list, frame included, as the system's combo box
// gives it. room is what the creation height leaves below the selection field:
// the list shrinks to items that need less, and when they need more it still
// shows five rows (all of them when there are fewer), however little room the
// creator left.
int DroppedListHeight(int room, int itemHeight, int count);

// The list shown while the combo is dropped.
class ComboListView : public ItemListView
{
public:
    explicit ComboListView(ComboWidget* combo);

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    ComboWidget* m_combo;
};

class ComboPopup : public QFrame
{
public:
    explicit ComboPopup(ComboWidget* combo);
    ComboListView* View() const { return m_view; }

protected:
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    ComboWidget* m_combo;
    ComboListView* m_view;
};

class ComboWidget : public QFrame, public IControlProc
{
public:
    explicit ComboWidget(const CREATESTRUCT& cs);

    static ComboWidget* Of(const CWnd* pWnd);

    BOOL ControlProc(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

    ComboListView* List() const { return m_popup->View(); }
    int CurSel() const { return m_cur; }
    HWND EditWindow() const { return m_edit; }
    bool Dropped() const { return m_popup->isVisible(); }
    int FaceHeight();

    // Opens or closes the list as the user does (with the notifications).
    void Drop(bool show);
    // The user chose an item in the list (Enter or a click): the list closes.
    void ChooseFromList(int index);
    // The user moved through the list with the keys.
    void TrackInList(int index);
    void PopupHidden();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    HWND Hwnd() const;
    DWORD Kind() const { return m_style & 0x3; }
    bool HasEdit() const { return Kind() != CBS_DROPDOWNLIST; }
    QRect ButtonRect() const;
    void MakeEdit();
    void PlaceEdit();
    // Sets the selection (-1: none) and, with an edit field, its text.
    void SetSelection(int index);
    void SetEditText(const QString& text);
    QString EditText() const;
    void Notify(UINT code);
    // Keeps the window as high as the selection field; with takeDropRoom, a
    // taller height given to the window is the room the list drops into.
    void FitHeight(bool takeDropRoom);

    DWORD m_style;
    ComboPopup* m_popup;
    HWND m_edit;
    int m_cur = -1;
    int m_dropHeight;
    int m_droppedWidth = 0;
    int m_faceItemHeight = -1;
    bool m_faceMeasured = false;
    bool m_settingText = false;
    bool m_fitting = false;
    bool m_chose = false;
};

} // namespace kavo::win
