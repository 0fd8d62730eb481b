/*
 * Implements the combo box on Qt: one widget paints the closed field, owns a popup holding the
 * item list and, for styles with an edit field, hosts a separate edit window. Messages enter
 * through ControlProc, which works on the list's items and on m_cur, the current index or -1.
 * Keyboard and mouse choices go through TrackInList or ChooseFromList. These and the messages that
 * select share SetSelection, which keeps m_cur, the highlighted row and the edit text in step.
 * Only user choices send CBN_SELCHANGE. The edit window exists only after WM_CREATE has been
 * handled.
 */
#include "platform/win/detail/ComboWidget.h"

#include "platform/win/Edit.h"
#include "platform/win/SysMetrics.h"
#include "platform/win/WinGdi.h"
#include "platform/win/detail/ControlColours.h"
#include "platform/win/detail/ControlNotify.h"
#include "platform/win/detail/ControlText.h"
#include "platform/win/detail/DcAccess.h"
#include "platform/win/detail/WndAccess.h"
#include "platform/win/detail/WndRecord.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include <algorithm>

namespace kavo::win {

namespace {

// Going through the signed LONG_PTR brings an index of -1, sent as an all-ones WPARAM, back as -1.
int ToInt(WPARAM w) { return static_cast<int>(static_cast<LONG_PTR>(w)); }

// The list's frame, top and bottom, and the rows a dropped list always offers.
constexpr int kListFrame = 2;
constexpr int kLeastRows = 5;

} // namespace

// Gives a height of whole rows plus the frame. With room 100, rows of 16 and 20 items, (100 - 2) /
// 16 = 6 rows fit, so the result is 6 * 16 + 2 = 98. With room 20 only one would fit, but the
// least of five applies and gives 82. Three items never take more than 50, and an empty list shows
// one blank row.
int DroppedListHeight(int room, int itemHeight, int count)
{
    // A row height of zero would otherwise divide by zero below.
    const int item = std::max(itemHeight, 1);
    if (count <= 0)
        return item + kListFrame;
    const int fit = std::max((room - kListFrame) / item, 0);
    return std::min(count, std::max(fit, kLeastRows)) * item + kListFrame;
}

// ---- The dropped list ----

ComboListView::ComboListView(ComboWidget* combo) : ItemListView(ODT_COMBOBOX), m_combo(combo)
{
    setFocusPolicy(Qt::NoFocus);
    // Without tracking, Qt reports mouse moves only while a button is held, and the highlight
    // could not follow the mouse.
    setMouseTracking(true);
}

void ComboListView::mouseMoveEvent(QMouseEvent* event)
{
    // The row under the mouse is highlighted; the choice is made on release.
    const int at = ItemAt(event->position().toPoint());
    // Only the highlight moves here; m_cur stays, so closing the list without a choice keeps the
    // old selection.
    if (at >= 0 && at != m_caret)
        SelectOnly(at);
}

void ComboListView::mouseReleaseEvent(QMouseEvent* event)
{
    // A release outside the rows or of another button leaves the list open.
    const int at = ItemAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && at >= 0)
        m_combo->ChooseFromList(at);
}

void ComboListView::keyPressEvent(QKeyEvent* event)
{
    // At least one row, so that Page Up and Page Down still move in a very low list.
    const int page = std::max(1, ViewRect().height() / ItemHeight());
    int target = m_caret;
    switch (event->key()) {
    case Qt::Key_Up: target = m_caret - 1; break;
    case Qt::Key_Down: target = m_caret + 1; break;
    case Qt::Key_PageUp: target = m_caret - page; break;
    case Qt::Key_PageDown: target = m_caret + page; break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // The highlighted row is taken, which may differ from m_cur after the mouse has moved over
        // the list.
        m_combo->ChooseFromList(m_caret);
        return;
    case Qt::Key_Escape:
    case Qt::Key_F4:
        // Closing this way reports CBN_SELENDCANCEL, but a selection already moved with the arrow
        // keys is not taken back.
        m_combo->Drop(false);
        return;
    default:
        // Typing goes on in the edit field while the list is open.
        if (QWidget* edit = WidgetOf(m_combo->EditWindow()))
            QApplication::sendEvent(edit, event);
        return;
    }
    // Unlike the mouse highlight, a key changes the selection at once and notifies the parent. The
    // count is checked first because std::clamp needs its lower bound not to exceed the upper, and
    // an empty list would give 0 and -1.
    if (Count() > 0)
        m_combo->TrackInList(std::clamp(target, 0, Count() - 1));
}

ComboPopup::ComboPopup(ComboWidget* combo)
    : QFrame(combo, Qt::Popup), m_combo(combo), m_view(new ComboListView(combo))
{
    // The view is created without a parent; from here the popup owns it and deletes it.
    m_view->setParent(this);
    setFrameShape(QFrame::Box);
    setLineWidth(1);
    // A click on the combo that closes the list must not open it again.
    setAttribute(Qt::WA_NoMouseReplay);
}

void ComboPopup::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    m_view->setGeometry(contentsRect());
}

// Every closing of the popup passes here, including Qt's own when the user clicks elsewhere, so
// the closing notifications are sent from this one place.
void ComboPopup::hideEvent(QHideEvent* event)
{
    QFrame::hideEvent(event);
    m_combo->PopupHidden();
}

// ---- The combo ----

ComboWidget::ComboWidget(const CREATESTRUCT& cs)
    : m_style(static_cast<DWORD>(cs.style)), m_popup(new ComboPopup(this)), m_dropHeight(cs.cy)
{
    setFocusPolicy(Qt::StrongFocus);
    // List() belongs to the popup, which the initialiser list has already created. Both owner-draw
    // styles are treated alike.
    List()->m_ownerDraw = (m_style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) != 0;
}

// Null when the window has no widget or its widget is not a combo.
ComboWidget* ComboWidget::Of(const CWnd* pWnd)
{
    return dynamic_cast<ComboWidget*>(WidgetOf(pWnd));
}

HWND ComboWidget::Hwnd() const
{
    return HandleOf(this);
}

void ComboWidget::Notify(UINT code)
{
    NotifyCommand(Hwnd(), code);
}

// Returns the height of the closed combo: the item height plus 3 pixels above and below, so an
// item of 18 gives 24. The item height is the one set by CB_SETITEMHEIGHT or measured by the
// parent, else the font's height plus 2. The parent is asked at most once, and not before the
// window handle exists.
int ComboWidget::FaceHeight()
{
    const HWND self = Hwnd();
    if (!m_faceMeasured && List()->m_ownerDraw && self) {
        // Set before the message goes out, so a handler that leads back here does not start a
        // second measurement.
        m_faceMeasured = true;
        if (CWnd* parent = CWnd::FromHandle(::GetParent(self))) {
            MEASUREITEMSTRUCT mis{};
            mis.CtlType = ODT_COMBOBOX;
            mis.CtlID = static_cast<UINT>(::GetDlgCtrlID(self));
            // An item number of -1 tells the parent that the selection field is meant, not a list
            // row.
            mis.itemID = static_cast<UINT>(-1);
            mis.itemHeight = static_cast<UINT>(QFontMetrics(ControlFont(self, this)).height() + 2);
            parent->SendMessage(WM_MEASUREITEM, mis.CtlID, reinterpret_cast<LPARAM>(&mis));
            // A height that the parent set with CB_SETITEMHEIGHT while answering wins over the one
            // in the structure.
            if (m_faceItemHeight < 0)
                m_faceItemHeight = static_cast<int>(mis.itemHeight);
        }
    }
    const int item = m_faceItemHeight > 0 ? m_faceItemHeight : QFontMetrics(ControlFont(self, this)).height() + 2;
    return item + 6;
}

// Shrinks the window to its face and, if asked, keeps the height it was given as the room for the
// list. A combo made 200 high with a face of 24 stores 200 in m_dropHeight and becomes 24 high.
void ComboWidget::FitHeight(bool takeDropRoom)
{
    // The resize below can call resizeEvent, which calls this method again; the flag ends that
    // second pass.
    if (m_fitting)
        return;
    m_fitting = true;
    const int face = FaceHeight();
    // A height equal to the face is the result of an earlier fit and must not replace the stored
    // room.
    if (takeDropRoom && height() > face)
        m_dropHeight = height();
    if (height() != face)
        resize(width(), face);
    m_fitting = false;
    PlaceEdit();
}

QRect ComboWidget::ButtonRect() const
{
    // The button stays inside the one-pixel border: with a width of 100 and a scroll bar width of
    // 17 it covers columns 82 to 98, leaving 99 for the frame.
    const int bw = std::max(12, ::GetSystemMetrics(SM_CXVSCROLL));
    return QRect(width() - bw - 1, 1, bw, height() - 2);
}

void ComboWidget::MakeEdit()
{
    const HWND self = Hwnd();
    // Makes the edit field at most once, and only for styles that have one.
    if (!HasEdit() || m_edit || !self)
        return;
    // The edit field is a window of its own (id 1001) so the system can subclass it;
    // the layer owns the object until a subclass takes the window over.
    auto* edit = new CEdit;
    const DWORD style = WS_CHILD | WS_VISIBLE | ((m_style & CBS_AUTOHSCROLL) ? ES_AUTOHSCROLL : 0);
    if (!edit->Create(style, CRect(0, 0, 0, 0), CWnd::FromHandle(self), IDC_COMBO_EDIT)) {
        // After a failure m_edit stays null, and the messages meant for the edit field answer
        // CB_ERR.
        delete edit;
        return;
    }
    if (detail::WndRecord* rec = detail::Record(edit->GetSafeHwnd()))
        rec->ownsObject = true;
    m_edit = edit->GetSafeHwnd();
    if (const HFONT font = ControlFontHandle(self))
        edit->SendMessage(WM_SETFONT, HandleToWParam(font), FALSE);
    // The text the combo is created with is the field's.
    SetEditText(WindowQText(self));
    // Focus given to the combo goes on to the edit field, so with an edit field the focus news
    // comes from EN_SETFOCUS and EN_KILLFOCUS in ControlProc.
    setFocusProxy(WidgetOf(m_edit));
    PlaceEdit();
}

void ComboWidget::PlaceEdit()
{
    // The same rectangle that paintEvent uses for its field. With the button at column 82 the
    // width is 78, columns 3 to 80, one short of the button. The lower limits keep a tiny combo
    // from giving negative sizes.
    if (QWidget* edit = WidgetOf(m_edit))
        edit->setGeometry(3, 3, std::max(0, ButtonRect().left() - 4), std::max(0, height() - 6));
}

QString ComboWidget::EditText() const
{
    if (!m_edit)
        return QString();
    const int len = ::GetWindowTextLengthW(m_edit);
    // One more character than the text, for the terminating zero; the buffer is then cut to what
    // was really copied.
    std::wstring buffer(static_cast<std::size_t>(len) + 1, L'\0');
    const int got = ::GetWindowTextW(m_edit, buffer.data(), len + 1);
    buffer.resize(static_cast<std::size_t>(std::max(got, 0)));
    return ToQ(buffer);
}

void ComboWidget::SetEditText(const QString& text)
{
    if (!m_edit)
        return;
    // While this flag is set, EN_CHANGE is not passed on, so text set by the program does not
    // reach the parent as typing.
    m_settingText = true;
    const std::wstring w = text.toStdWString();
    ::SetWindowTextW(m_edit, w.c_str());
    // The new text is selected as a whole, so typing replaces it.
    if (CWnd* edit = CWnd::FromHandle(m_edit))
        edit->SendMessage(EM_SETSEL, 0, -1);
    m_settingText = false;
}

// Makes index the current item, or clears the selection and the edit text if it is outside the
// list. It sends no CBN_SELCHANGE; callers acting for the user do that themselves.
void ComboWidget::SetSelection(int index)
{
    m_cur = List()->Valid(index) ? index : -1;
    List()->SelectOnly(m_cur);
    if (HasEdit())
        SetEditText(m_cur >= 0 ? ToQ(List()->m_items[static_cast<std::size_t>(m_cur)].text) : QString());
    update();
}

void ComboWidget::Drop(bool show)
{
    // Asking for the state already in force does nothing, so no notification is sent twice.
    if (show == Dropped())
        return;
    if (!show) {
        // Hiding leads through ComboPopup::hideEvent to PopupHidden, which sends the
        // notifications.
        m_popup->hide();
        return;
    }
    // Sent before the list is measured, so a parent that fills the list in its handler gets a
    // popup sized for the new items.
    Notify(CBN_DROPDOWN);
    ComboListView* view = List();
    view->SetOwner(Hwnd());
    const int listHeight = DroppedListHeight(m_dropHeight - FaceHeight(), view->ItemHeight(), view->Count());
    QRect at(mapToGlobal(QPoint(0, height())), QSize(std::max(m_droppedWidth, width()), listHeight));
    // A list that would run off the bottom of the screen's work area opens above the combo.
    const QRect work = screen() ? screen()->availableGeometry() : QRect();
    const int top = mapToGlobal(QPoint(0, 0)).y();
    // The list moves above only if it fits there whole; otherwise it stays below even when it runs
    // off the work area.
    if (work.isValid() && at.bottom() > work.bottom() && top - listHeight >= work.top())
        at.moveBottom(top - 1);
    m_popup->setGeometry(at);
    view->SelectOnly(m_cur);
    // Cleared before showing, so closing counts as cancelled until ChooseFromList says otherwise.
    m_chose = false;
    m_popup->show();
    // The view gets its size from the popup's resizeEvent, which Qt may hold back until the popup
    // is shown; the rows are therefore laid out and scrolled afterwards.
    view->Relayout();
    view->EnsureVisible(m_cur);
}

// Completes a choice from the open list. The parent hears CBN_SELENDOK, then CBN_CLOSEUP from the
// hiding, then CBN_SELCHANGE if the index really changed. An index outside the list keeps the
// selection but still closes.
void ComboWidget::ChooseFromList(int index)
{
    const int old = m_cur;
    // Must be set before the popup is hidden, or PopupHidden would also report CBN_SELENDCANCEL.
    m_chose = true;
    if (List()->Valid(index))
        SetSelection(index);
    Notify(CBN_SELENDOK);
    m_popup->hide();
    if (m_cur != old)
        Notify(CBN_SELCHANGE);
}

// Moves the selection by keyboard, with the list open or closed. Pressing Down on the last row is
// clamped to the same index by the callers and sends nothing.
void ComboWidget::TrackInList(int index)
{
    if (index == m_cur)
        return;
    SetSelection(index);
    List()->EnsureVisible(index);
    Notify(CBN_SELCHANGE);
}

void ComboWidget::PopupHidden()
{
    if (!m_chose)
        Notify(CBN_SELENDCANCEL);
    m_chose = false;
    Notify(CBN_CLOSEUP);
    update();
}

// Returns TRUE when the message is dealt with and its answer stored, FALSE to leave it to the
// caller. WM_CREATE and WM_SETFONT do their work here and still return FALSE.
BOOL ComboWidget::ControlProc(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const HWND self = Hwnd();
    ComboListView* list = List();
    list->SetOwner(self);
    LRESULT result = 0;
    const int index = ToInt(wParam);
    // Does no range check: the index must have been tested before.
    auto text = [&](int i) -> const std::wstring& { return list->m_items[static_cast<std::size_t>(i)].text; };
    switch (message) {
    case WM_CREATE:
        MakeEdit();
        // The edit field is made first, because fitting the height also places it.
        FitHeight(true);
        return FALSE;
    case WM_COMMAND:
        if (!m_edit || HandleFromParam<HWND>(lParam) != m_edit)
            return FALSE;
        // The edit field's news become the combo's.
        switch (HIWORD(wParam)) {
        case EN_CHANGE:
            if (!m_settingText) {
                Notify(CBN_EDITUPDATE);
                Notify(CBN_EDITCHANGE);
            }
            break;
        case EN_SETFOCUS:
            // Focus moving between the field and its open list stays inside the combo, so the
            // parent is not told.
            if (!Dropped())
                Notify(CBN_SETFOCUS);
            break;
        case EN_KILLFOCUS:
            if (!Dropped())
                Notify(CBN_KILLFOCUS);
            break;
        default:
            break;
        }
        break;
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC: {
        // The edit field asks the combo; the combo passes the question on to its own parent.
        CWnd* parent = CWnd::FromHandle(::GetParent(self));
        result = parent ? parent->SendMessage(message, wParam, lParam) : 0;
        break;
    }
    case WM_SETFONT:
        if (CWnd* edit = m_edit ? CWnd::FromHandle(m_edit) : nullptr)
            edit->SendMessage(WM_SETFONT, wParam, lParam);
        return FALSE;
    case WM_SETTEXT:
        if (HasEdit()) {
            SetEditText(ParamText(lParam));
            result = TRUE;
        } else {
            // Without an edit field, setting the text means selecting the item with exactly that
            // text. If there is none, the selection stays and the answer is CB_ERR.
            const int found = list->Find(ToW(ParamText(lParam)), -1, true);
            if (found >= 0)
                SetSelection(found);
            result = found >= 0 ? TRUE : CB_ERR;
        }
        break;
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH: {
        const std::wstring current = HasEdit() ? ToW(EditText()) : (m_cur >= 0 ? text(m_cur) : std::wstring());
        // The length leaves out the terminating zero; wParam is the buffer size for the copy.
        result = message == WM_GETTEXTLENGTH
                     ? static_cast<LRESULT>(current.size())
                     : CopyToBuffer(current, reinterpret_cast<wchar_t*>(lParam), static_cast<int>(wParam));
        break;
    }
    case CB_ADDSTRING:
    case CB_INSERTSTRING: {
        const std::wstring s = ToW(ParamText(lParam));
        // Only CB_ADDSTRING respects CBS_SORT; CB_INSERTSTRING takes the given place, a negative
        // one meaning the end.
        int at = message == CB_ADDSTRING ? ((m_style & CBS_SORT) ? list->SortedPlace(s) : list->Count())
                                         : (index < 0 ? list->Count() : index);
        if (at > list->Count()) {
            result = CB_ERR;
            break;
        }
        list->m_items.insert(list->m_items.begin() + at, ListBoxItem{s, 0, false});
        // Keeps the selection on the same item: with item 2 selected, inserting at 1 or 2 makes it
        // 3. With no selection, -1 is below any place and stays.
        if (m_cur >= at)
            ++m_cur;
        list->SelectOnly(m_cur);
        list->Relayout();
        result = at;
        break;
    }
    case CB_DELETESTRING:
        if (!list->Valid(index)) {
            result = CB_ERR;
            break;
        }
        list->m_items.erase(list->m_items.begin() + index);
        // Deleting the selected item clears the selection but leaves the edit text alone. Deleting
        // an earlier one shifts the index: 4 becomes 3 after item 2 goes.
        if (m_cur == index)
            m_cur = -1;
        else if (m_cur > index)
            --m_cur;
        list->SelectOnly(m_cur);
        list->Relayout();
        update();
        result = list->Count();
        break;
    case CB_RESETCONTENT:
        list->m_items.clear();
        m_cur = -1;
        list->SelectOnly(-1);
        list->Relayout();
        if (HasEdit())
            SetEditText(QString());
        update();
        break;
    case CB_GETCOUNT:
        result = list->Count();
        break;
    case CB_GETCURSEL:
        result = m_cur;
        break;
    case CB_SETCURSEL:
        SetSelection(index);
        result = list->Valid(index) ? index : CB_ERR;
        break;
    case CB_GETLBTEXT:
        // The message brings no buffer size, so the text's own length plus the terminator is used
        // as the limit.
        result = list->Valid(index) ? CopyToBuffer(text(index), reinterpret_cast<wchar_t*>(lParam),
                                                   static_cast<int>(text(index).size()) + 1)
                                    : CB_ERR;
        break;
    case CB_GETLBTEXTLEN:
        result = list->Valid(index) ? static_cast<LRESULT>(text(index).size()) : CB_ERR;
        break;
    case CB_GETITEMDATA:
        result = list->Valid(index) ? static_cast<LRESULT>(list->m_items[static_cast<std::size_t>(index)].data) : CB_ERR;
        break;
    case CB_SETITEMDATA:
        if (list->Valid(index))
            list->m_items[static_cast<std::size_t>(index)].data = static_cast<DWORD_PTR>(lParam);
        else
            result = CB_ERR;
        break;
    case CB_FINDSTRING:
    case CB_FINDSTRINGEXACT:
        result = list->Find(ToW(ParamText(lParam)), index, message == CB_FINDSTRINGEXACT);
        break;
    case CB_SELECTSTRING: {
        const int found = list->Find(ToW(ParamText(lParam)), index, false);
        if (found >= 0)
            SetSelection(found);
        result = found;
        break;
    }
    case CB_SHOWDROPDOWN:
        Drop(wParam != 0);
        result = TRUE;
        break;
    case CB_GETDROPPEDSTATE:
        result = Dropped() ? TRUE : FALSE;
        break;
    case CB_SETDROPPEDWIDTH:
        // The stored width only counts when it exceeds the combo's own: 60 on a combo 100 wide
        // still answers 100.
        m_droppedWidth = index;
        result = std::max(m_droppedWidth, width());
        break;
    case CB_GETDROPPEDWIDTH:
        result = std::max(m_droppedWidth, width());
        break;
    case CB_SETITEMHEIGHT: {
        const int cy = static_cast<int>(lParam);
        if (cy <= 0 || cy > 255) {
            result = CB_ERR;
            break;
        }
        if (index == -1) {
            // Marks the field as measured, so a later FaceHeight does not ask the parent about a
            // height set explicitly.
            m_faceMeasured = true;
            m_faceItemHeight = cy;
            // The window is as high as the old field: the room the list drops
            // into stays what the combo was last given.
            FitHeight(false);
            update();
        } else {
            list->SetItemHeight(cy);
        }
        break;
    }
    case CB_GETITEMHEIGHT:
        // Takes off the 6 pixels of margin that FaceHeight added.
        result = index == -1 ? FaceHeight() - 6 : list->ItemHeight();
        break;
    case CB_GETDROPPEDCONTROLRECT: {
        // The rectangle starts at the combo's top left corner and covers the face together with
        // the room for the list, whether or not the list is open.
        if (auto* rc = reinterpret_cast<RECT*>(lParam)) {
            const QPoint at = mapToGlobal(QPoint(0, 0));
            *rc = RECT{at.x(), at.y(), at.x() + std::max(m_droppedWidth, width()), at.y() + std::max(m_dropHeight, height())};
        }
        result = TRUE;
        break;
    }
    case CB_GETTOPINDEX:
        result = list->TopIndex();
        break;
    case CB_SETTOPINDEX:
        if (!list->Valid(index)) {
            result = CB_ERR;
            break;
        }
        list->SetTopIndex(index);
        break;
    case CB_GETEDITSEL:
    case CB_SETEDITSEL:
    case CB_LIMITTEXT: {
        CWnd* edit = m_edit ? CWnd::FromHandle(m_edit) : nullptr;
        // A combo without an edit field refuses all three messages.
        if (!edit) {
            result = CB_ERR;
            break;
        }
        if (message == CB_GETEDITSEL) {
            result = edit->SendMessage(EM_GETSEL, wParam, lParam);
            break;
        }
        // The SHORT casts restore the sign, so an end of -1, packed as 0xFFFF, reaches the edit
        // field as -1.
        if (message == CB_SETEDITSEL)
            edit->SendMessage(EM_SETSEL, static_cast<WPARAM>(static_cast<SHORT>(LOWORD(lParam))),
                              static_cast<SHORT>(HIWORD(lParam)));
        else
            edit->SendMessage(EM_LIMITTEXT, wParam);
        result = TRUE;
        break;
    }
    default:
        return FALSE;
    }
    if (pResult)
        *pResult = result;
    return TRUE;
}

// Paints background, frame and arrow, then the selected item unless an edit window covers the
// field. An owner-drawn field is left to the parent.
void ComboWidget::paintEvent(QPaintEvent*)
{
    const HWND self = Hwnd();
    if (!self)
        return;
    QPainter p(this);
    const QPalette& pal = palette();
    const bool enabled = isEnabled();
    // The device context wraps the painter for the parent's use; each way out below releases it
    // with DeleteDcState.
    const HDC dc = CreatePainterDC(&p, self, rect());
    // The face takes the parent's colours as an edit's: the brush round the field, the text colours in it.
    const ControlColours colours = AskParentColours(self, ComboColourMessage(enabled), dc);
    if (colours.answered)
        p.fillRect(rect(), colours.brush);
    else
        p.fillRect(rect(), enabled ? pal.color(QPalette::Base) : pal.color(QPalette::Window));
    p.setPen(pal.color(QPalette::Mid));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    const QRect button = ButtonRect();
    p.fillRect(button, pal.color(QPalette::Button));
    const QPoint c = button.center();
    p.setBrush(enabled ? pal.color(QPalette::ButtonText) : pal.color(QPalette::Mid));
    p.setPen(Qt::NoPen);
    const QPoint arrow[3] = {c + QPoint(-4, -2), c + QPoint(4, -2), c + QPoint(0, 2)};
    p.drawPolygon(arrow, 3);
    const QRect field(3, 3, std::max(0, button.left() - 4), std::max(0, height() - 6));
    // With the list open the field is not shown as focused.
    const bool focused = hasFocus() && !Dropped();
    if (HasEdit()) {
        DeleteDcState(dc);
        return;
    }
    if (List()->m_ownerDraw) {
        if (CWnd* parent = CWnd::FromHandle(::GetParent(self))) {
            DRAWITEMSTRUCT dis{};
            dis.CtlType = ODT_COMBOBOX;
            dis.CtlID = static_cast<UINT>(::GetDlgCtrlID(self));
            dis.itemID = static_cast<UINT>(m_cur);
            dis.itemAction = ODA_DRAWENTIRE;
            dis.itemState = ODS_COMBOBOXEDIT | (focused ? ODS_SELECTED | ODS_FOCUS : 0) | (enabled ? 0 : ODS_DISABLED);
            dis.hwndItem = self;
            dis.hDC = dc;
            // QRect's right and bottom are the last pixels inside, RECT's are one past them, hence
            // the added 1.
            dis.rcItem = RECT{field.left(), field.top(), field.right() + 1, field.bottom() + 1};
            // With nothing selected, the parent gets item number -1 and data 0.
            dis.itemData = m_cur >= 0 ? List()->m_items[static_cast<std::size_t>(m_cur)].data : 0;
            parent->SendMessage(WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
        }
        DeleteDcState(dc);
        return;
    }
    DeleteDcState(dc);
    // The selection bar marks the chosen text: an empty box stays empty, its
    // focus shown by the dotted frame alone.
    const bool chosen = m_cur >= 0;
    if (focused && chosen)
        p.fillRect(field, pal.color(QPalette::Highlight));
    else if (colours.answered)
        p.fillRect(field, colours.back); // the field's text is drawn opaque, as on Windows
    if (!chosen) {
        if (focused) {
            p.setPen(QPen(pal.color(QPalette::Text), 1, Qt::DotLine));
            p.setBrush(Qt::NoBrush);
            p.drawRect(field.adjusted(0, 0, -1, -1));
        }
        return;
    }
    p.setFont(ControlFont(self, this));
    QColor text = enabled ? pal.color(QPalette::Text) : pal.color(QPalette::PlaceholderText);
    // The parent's text colour applies only to an enabled combo; a disabled one keeps the
    // palette's grey.
    if (colours.answered)
        text = enabled ? colours.text : pal.color(QPalette::Disabled, QPalette::Text);
    p.setPen(focused ? pal.color(QPalette::HighlightedText) : text);
    p.drawText(field.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               ToQ(List()->m_items[static_cast<std::size_t>(m_cur)].text));
}

void ComboWidget::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    // A resize from outside gives a new room for the list, and the window then shrinks back to its
    // face.
    FitHeight(true);
}

void ComboWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    if (!HasEdit())
        setFocus();
    // Without an edit field the whole face opens and closes the list; with one, only the button
    // does.
    if (!HasEdit() || ButtonRect().contains(event->position().toPoint()))
        Drop(!Dropped());
}

void ComboWidget::keyPressEvent(QKeyEvent* event)
{
    const bool alt = event->modifiers() & Qt::AltModifier;
    // F4 and Alt with Up or Down toggle the list, and are tested first so that Alt+Down does not
    // also move the selection.
    if (event->key() == Qt::Key_F4 || (alt && (event->key() == Qt::Key_Down || event->key() == Qt::Key_Up))) {
        Drop(!Dropped());
        return;
    }
    const int count = List()->Count();
    int target = m_cur;
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Left: target = m_cur - 1; break;
    case Qt::Key_Down:
    case Qt::Key_Right: target = m_cur + 1; break;
    case Qt::Key_Home: target = 0; break;
    case Qt::Key_End: target = count - 1; break;
    default:
        // An ignored key is offered by Qt to the parent widget.
        event->ignore();
        return;
    }
    // From no selection, Down gives 0 and Up gives -2, clamped to 0, so either picks the first
    // item.
    if (count > 0)
        TrackInList(std::clamp(target, 0, count - 1));
}

void ComboWidget::focusInEvent(QFocusEvent* event)
{
    QFrame::focusInEvent(event);
    // Focus that moves because a popup opens or closes is not reported; focusOutEvent keeps the
    // same rule, so the two notifications stay paired.
    if (event->reason() != Qt::PopupFocusReason)
        Notify(CBN_SETFOCUS);
    update();
}

void ComboWidget::focusOutEvent(QFocusEvent* event)
{
    QFrame::focusOutEvent(event);
    if (event->reason() != Qt::PopupFocusReason)
        Notify(CBN_KILLFOCUS);
    update();
}

} // namespace kavo::win
