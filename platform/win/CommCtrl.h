/*
 * Gives message maps, notification handlers and control wrappers the numbers and record layouts
 * they share. A control reports an event by sending a record that begins with NMHDR. The handler
 * matches the notification code, then reads the pointer as the fuller record for that code. In the
 * other direction, a caller fills an item record, marks the valid fields in its mask and passes it
 * on with a control message. Notification codes are unsigned values counted down from a base per
 * control, while message numbers count up from a base and can repeat between control classes. The
 * code here is nearly all compile-time constants and plain records, so it keeps no running state.
 */
#pragma once

// Records, notification codes and styles of the common controls, with the
// values the Windows headers give them, so message maps and records written
// against them work unchanged.

#include "platform/win/WinTypes.h"
#include "platform/win/WinUser.h"

// ---- Generic notifications -------------------------------------------------
constexpr UINT NM_FIRST = 0U;
// The subtraction wraps in unsigned arithmetic: with a 32-bit UINT this is 0xFFFFFFFF and NM_CLICK
// is 0xFFFFFFFE. Compare codes as UINT, since widening one side as signed and the other as
// unsigned breaks the match.
constexpr UINT NM_OUTOFMEMORY = NM_FIRST - 1U;
constexpr UINT NM_CLICK = NM_FIRST - 2U;
constexpr UINT NM_DBLCLK = NM_FIRST - 3U;
constexpr UINT NM_RETURN = NM_FIRST - 4U;
constexpr UINT NM_RCLICK = NM_FIRST - 5U;
constexpr UINT NM_RDBLCLK = NM_FIRST - 6U;
constexpr UINT NM_SETFOCUS = NM_FIRST - 7U;
constexpr UINT NM_KILLFOCUS = NM_FIRST - 8U;
constexpr UINT NM_CUSTOMDRAW = NM_FIRST - 12U;
constexpr UINT NM_HOVER = NM_FIRST - 13U;

// ---- Custom draw -----------------------------------------------------------
constexpr DWORD CDDS_PREPAINT = 0x00000001;
constexpr DWORD CDDS_POSTPAINT = 0x00000002;
// The low stage values are a sequence, not flags: 3 is also PREPAINT | POSTPAINT. Compare the
// whole stage, because a test with & CDDS_PREPAINT would also accept this one.
constexpr DWORD CDDS_PREERASE = 0x00000003;
constexpr DWORD CDDS_POSTERASE = 0x00000004;
constexpr DWORD CDDS_ITEM = 0x00010000;
// Comes to 0x00010001, so a handler can switch directly on dwDrawStage.
constexpr DWORD CDDS_ITEMPREPAINT = CDDS_ITEM | CDDS_PREPAINT;
constexpr DWORD CDDS_ITEMPOSTPAINT = CDDS_ITEM | CDDS_POSTPAINT;
constexpr DWORD CDDS_ITEMPREERASE = CDDS_ITEM | CDDS_PREERASE;
constexpr DWORD CDDS_ITEMPOSTERASE = CDDS_ITEM | CDDS_POSTERASE;
// Added to an item stage for the cells of a report row: CDDS_SUBITEM | CDDS_ITEMPREPAINT is
// 0x00030001, which a case for CDDS_ITEMPREPAINT alone does not match.
constexpr DWORD CDDS_SUBITEM = 0x00020000;

// CDRF values are what a handler returns for a stage. The nonzero ones are bits and may be joined,
// for example CDRF_NEWFONT | CDRF_NOTIFYPOSTPAINT.
constexpr LRESULT CDRF_DODEFAULT = 0x00000000;
constexpr LRESULT CDRF_NEWFONT = 0x00000002;
// Tells the control that the handler has drawn the item itself. Returning it without drawing
// leaves the item blank.
constexpr LRESULT CDRF_SKIPDEFAULT = 0x00000004;
constexpr LRESULT CDRF_DOERASE = 0x00000008;
constexpr LRESULT CDRF_NOTIFYPOSTPAINT = 0x00000010;
constexpr LRESULT CDRF_NOTIFYITEMDRAW = 0x00000020;
// Shares its value with CDRF_NOTIFYITEMDRAW; the stage decides the meaning. Returned from
// CDDS_PREPAINT it asks for item stages, returned from CDDS_ITEMPREPAINT it asks for the cells of
// that item.
constexpr LRESULT CDRF_NOTIFYSUBITEMDRAW = 0x00000020;
constexpr LRESULT CDRF_NOTIFYPOSTERASE = 0x00000040;
constexpr LRESULT CDRF_SKIPPOSTPAINT = 0x00000100;

// CDIS values are independent bits of uItemState; a selected item with the focus carries 0x0011.
constexpr UINT CDIS_SELECTED = 0x0001;
constexpr UINT CDIS_GRAYED = 0x0002;
constexpr UINT CDIS_DISABLED = 0x0004;
constexpr UINT CDIS_CHECKED = 0x0008;
constexpr UINT CDIS_FOCUS = 0x0010;
constexpr UINT CDIS_DEFAULT = 0x0020;
constexpr UINT CDIS_HOT = 0x0040;
constexpr UINT CDIS_MARKED = 0x0080;
constexpr UINT CDIS_INDETERMINATE = 0x0100;

// The header comes first so that the NMHDR pointer a handler receives can be read as this record.
// Keep the field order, since handlers rely on the layout.
typedef struct tagNMCUSTOMDRAWINFO
{
    NMHDR hdr;
    DWORD dwDrawStage;
    HDC hdc;
    RECT rc;
    // Identifies the item in the terms of the sending control: a row index from a list view, an
    // item handle from a tree view. It has no meaning in the whole-control stages.
    UINT_PTR dwItemSpec;
    UINT uItemState;
    LPARAM lItemlParam;
} NMCUSTOMDRAW, *LPNMCUSTOMDRAW;

// Starts with NMCUSTOMDRAW, so one pointer serves as NMHDR, NMCUSTOMDRAW or this record. A handler
// sets clrText and clrTextBk during a prepaint stage, and the control then draws with them.
typedef struct tagNMLVCUSTOMDRAW
{
    NMCUSTOMDRAW nmcd;
    COLORREF clrText;
    COLORREF clrTextBk;
    // Holds a column only in the stages that carry CDDS_SUBITEM; check the stage before using it.
    int iSubItem;
    DWORD dwItemType;
    COLORREF clrFace;
    int iIconEffect;
    int iIconPhase;
    int iPartId;
    int iStateId;
    RECT rcText;
    UINT uAlign;
} NMLVCUSTOMDRAW, *LPNMLVCUSTOMDRAW;

typedef struct tagNMTVCUSTOMDRAW
{
    NMCUSTOMDRAW nmcd;
    COLORREF clrText;
    COLORREF clrTextBk;
    // Depth of the item in the tree, zero for one at the root.
    int iLevel;
} NMTVCUSTOMDRAW, *LPNMTVCUSTOMDRAW;

// Image indexes start at zero, so negative numbers are free for special meanings. This one makes
// the control ask its owner for the image through the display-info notification; the next one
// means no image.
constexpr int I_IMAGECALLBACK = -1;
constexpr int I_IMAGENONE = -2;

// ---- List view -------------------------------------------------------------
constexpr DWORD LVS_ICON = 0x0000;
constexpr DWORD LVS_REPORT = 0x0001;
constexpr DWORD LVS_SMALLICON = 0x0002;
constexpr DWORD LVS_LIST = 0x0003;
// The view is a number from 0 to 3 in the two lowest bits. Mask it and compare: LVS_LIST is 3, so
// style & LVS_REPORT is nonzero for a list view in list mode too.
constexpr DWORD LVS_TYPEMASK = 0x0003;
constexpr DWORD LVS_SINGLESEL = 0x0004;
constexpr DWORD LVS_SHOWSELALWAYS = 0x0008;
constexpr DWORD LVS_SORTASCENDING = 0x0010;
constexpr DWORD LVS_SORTDESCENDING = 0x0020;
constexpr DWORD LVS_SHAREIMAGELISTS = 0x0040;
constexpr DWORD LVS_NOLABELWRAP = 0x0080;
constexpr DWORD LVS_AUTOARRANGE = 0x0100;
constexpr DWORD LVS_EDITLABELS = 0x0200;
constexpr DWORD LVS_OWNERDRAWFIXED = 0x0400;
constexpr DWORD LVS_ALIGNLEFT = 0x0800;
// The control keeps the row count but not the row contents, and asks for them with
// LVN_GETDISPINFO. It has to be chosen when the control is created.
constexpr DWORD LVS_OWNERDATA = 0x1000;
constexpr DWORD LVS_NOSCROLL = 0x2000;
constexpr DWORD LVS_NOCOLUMNHEADER = 0x4000;
constexpr DWORD LVS_NOSORTHEADER = 0x8000;

// Extended styles travel by LVM_SETEXTENDEDLISTVIEWSTYLE and are separate from the window style.
// The numbers overlap, so LVS_EX_GRIDLINES put into the window style would read as LVS_REPORT.
constexpr DWORD LVS_EX_GRIDLINES = 0x00000001;
constexpr DWORD LVS_EX_SUBITEMIMAGES = 0x00000002;
constexpr DWORD LVS_EX_CHECKBOXES = 0x00000004;
constexpr DWORD LVS_EX_TRACKSELECT = 0x00000008;
constexpr DWORD LVS_EX_HEADERDRAGDROP = 0x00000010;
constexpr DWORD LVS_EX_FULLROWSELECT = 0x00000020;
constexpr DWORD LVS_EX_ONECLICKACTIVATE = 0x00000040;
constexpr DWORD LVS_EX_TWOCLICKACTIVATE = 0x00000080;
constexpr DWORD LVS_EX_FLATSB = 0x00000100;
constexpr DWORD LVS_EX_INFOTIP = 0x00000400;
constexpr DWORD LVS_EX_LABELTIP = 0x00004000;
constexpr DWORD LVS_EX_DOUBLEBUFFER = 0x00010000;

// Bits for LVITEM::mask. A field whose bit is missing is ignored on a set and not filled on a get.
constexpr UINT LVIF_TEXT = 0x0001;
constexpr UINT LVIF_IMAGE = 0x0002;
constexpr UINT LVIF_PARAM = 0x0004;
constexpr UINT LVIF_STATE = 0x0008;
constexpr UINT LVIF_INDENT = 0x0010;

constexpr UINT LVIS_FOCUSED = 0x0001;
constexpr UINT LVIS_SELECTED = 0x0002;
constexpr UINT LVIS_CUT = 0x0004;
constexpr UINT LVIS_DROPHILITED = 0x0008;
constexpr UINT LVIS_OVERLAYMASK = 0x0F00;
// Bits 12 to 15 hold a one-based state image index, with zero for none; the overlay index sits in
// bits 8 to 11 in the same way.
constexpr UINT LVIS_STATEIMAGEMASK = 0xF000;
// Shifts an index into the state image bits: 1 gives 0x1000 and 2 gives 0x2000, which are
// unchecked and checked in a list with check boxes. The highest index that fits is 15; 16 gives
// 0x10000, outside LVIS_STATEIMAGEMASK.
constexpr UINT INDEXTOSTATEIMAGEMASK(UINT i) { return i << 12; }

constexpr UINT LVCF_FMT = 0x0001;
constexpr UINT LVCF_WIDTH = 0x0002;
constexpr UINT LVCF_TEXT = 0x0004;
constexpr UINT LVCF_SUBITEM = 0x0008;
constexpr UINT LVCF_IMAGE = 0x0010;
constexpr UINT LVCF_ORDER = 0x0020;

constexpr int LVCFMT_LEFT = 0x0000;
constexpr int LVCFMT_RIGHT = 0x0001;
constexpr int LVCFMT_CENTER = 0x0002;
// Alignment is a value in the two lowest bits. Clear them with this mask before setting a new one,
// or RIGHT joined with CENTER becomes 3.
constexpr int LVCFMT_JUSTIFYMASK = 0x0003;
constexpr int LVCFMT_IMAGE = 0x0800;
constexpr int LVCFMT_BITMAP_ON_RIGHT = 0x1000;
constexpr int LVCFMT_COL_HAS_IMAGES = 0x8000;

// Zero sets no condition, so the search accepts the next row in order. State bits narrow it, for
// example LVNI_SELECTED to walk the selected rows.
constexpr UINT LVNI_ALL = 0x0000;
constexpr UINT LVNI_FOCUSED = 0x0001;
constexpr UINT LVNI_SELECTED = 0x0002;
constexpr UINT LVNI_ABOVE = 0x0100;
constexpr UINT LVNI_BELOW = 0x0200;

// LVIR values choose one rectangle and are not bits to be joined.
constexpr UINT LVIR_BOUNDS = 0;
constexpr UINT LVIR_ICON = 1;
constexpr UINT LVIR_LABEL = 2;
constexpr UINT LVIR_SELECTBOUNDS = 3;

constexpr UINT LVHT_NOWHERE = 0x0001;
constexpr UINT LVHT_ONITEMICON = 0x0002;
constexpr UINT LVHT_ONITEMLABEL = 0x0004;
constexpr UINT LVHT_ONITEMSTATEICON = 0x0008;
constexpr UINT LVHT_ONITEM = LVHT_ONITEMICON | LVHT_ONITEMLABEL | LVHT_ONITEMSTATEICON;
// Has the same bit as LVHT_ONITEMSTATEICON, so flags & LVHT_ONITEM (0x000E) is also nonzero for a
// point above the rows. Look at iItem as well, which is -1 when no row was hit.
constexpr UINT LVHT_ABOVE = 0x0008;
constexpr UINT LVHT_BELOW = 0x0010;
constexpr UINT LVHT_TORIGHT = 0x0020;
constexpr UINT LVHT_TOLEFT = 0x0040;

constexpr int LVSIL_NORMAL = 0;
constexpr int LVSIL_SMALL = 1;
constexpr int LVSIL_STATE = 2;

// Negative widths are requests to measure: -1 fits the contents, -2 also takes the header text
// into account.
constexpr int LVSCW_AUTOSIZE = -1;
constexpr int LVSCW_AUTOSIZE_USEHEADER = -2;

// Base of the list view messages: LVM_GETITEMCOUNT, for example, is 0x1004. The gaps between the
// offsets belong to messages that are not listed, so a new one must take its Windows number rather
// than the next free one.
constexpr UINT LVM_FIRST = 0x1000;
constexpr UINT LVM_SETBKCOLOR = LVM_FIRST + 1;
constexpr UINT LVM_GETITEMCOUNT = LVM_FIRST + 4;
constexpr UINT LVM_DELETEITEM = LVM_FIRST + 8;
constexpr UINT LVM_DELETEALLITEMS = LVM_FIRST + 9;
constexpr UINT LVM_GETNEXTITEM = LVM_FIRST + 12;
constexpr UINT LVM_ENSUREVISIBLE = LVM_FIRST + 19;
constexpr UINT LVM_SCROLL = LVM_FIRST + 20;
constexpr UINT LVM_GETHEADER = LVM_FIRST + 31;
constexpr UINT LVM_SETTEXTCOLOR = LVM_FIRST + 36;
constexpr UINT LVM_SETTEXTBKCOLOR = LVM_FIRST + 38;
constexpr UINT LVM_GETTOPINDEX = LVM_FIRST + 39;
constexpr UINT LVM_GETCOUNTPERPAGE = LVM_FIRST + 40;
constexpr UINT LVM_SETITEMSTATE = LVM_FIRST + 43;
constexpr UINT LVM_GETSELECTEDCOUNT = LVM_FIRST + 50;
constexpr UINT LVM_SETEXTENDEDLISTVIEWSTYLE = LVM_FIRST + 54;
constexpr UINT LVM_GETEXTENDEDLISTVIEWSTYLE = LVM_FIRST + 55;

// With a 32-bit UINT this is 0xFFFFFF9C, that is -100 read as signed. Later codes go further down:
// LVN_ITEMCHANGED is -101.
constexpr UINT LVN_FIRST = 0U - 100U;
// Sent before the change, and a nonzero result refuses it. LVN_ITEMCHANGED comes after the change
// and can no longer stop it.
constexpr UINT LVN_ITEMCHANGING = LVN_FIRST - 0U;
constexpr UINT LVN_ITEMCHANGED = LVN_FIRST - 1U;
constexpr UINT LVN_INSERTITEM = LVN_FIRST - 2U;
constexpr UINT LVN_DELETEITEM = LVN_FIRST - 3U;
constexpr UINT LVN_DELETEALLITEMS = LVN_FIRST - 4U;
constexpr UINT LVN_COLUMNCLICK = LVN_FIRST - 8U;
constexpr UINT LVN_BEGINDRAG = LVN_FIRST - 9U;
constexpr UINT LVN_BEGINRDRAG = LVN_FIRST - 11U;
constexpr UINT LVN_ITEMACTIVATE = LVN_FIRST - 14U;
constexpr UINT LVN_KEYDOWN = LVN_FIRST - 55U;
constexpr UINT LVN_GETINFOTIP = LVN_FIRST - 58U;
constexpr UINT LVN_BEGINLABELEDIT = LVN_FIRST - 75U;
constexpr UINT LVN_ENDLABELEDIT = LVN_FIRST - 76U;
constexpr UINT LVN_GETDISPINFO = LVN_FIRST - 77U;

// One record for both setting and reading a row. The caller names the fields in mask and the cell
// by iItem and iSubItem, where subitem 0 is the row's own label.
typedef struct tagLVITEMW
{
    UINT mask;
    int iItem;
    int iSubItem;
    UINT state;
    // Names the bits of state that take part. To clear a selection, set state to 0 and stateMask
    // to LVIS_SELECTED; with stateMask at 0 nothing changes.
    UINT stateMask;
    LPWSTR pszText;
    // Size of the pszText buffer in characters, ending null included. It matters when text is read
    // into the buffer; when text is set, the string runs to its null.
    int cchTextMax;
    int iImage;
    LPARAM lParam;
    int iIndent;
} LVITEM, *LPLVITEM;

typedef struct tagLVCOLUMNW
{
    UINT mask;
    int fmt;
    int cx;
    LPWSTR pszText;
    int cchTextMax;
    int iSubItem;
    int iImage;
    int iOrder;
} LVCOLUMN, *LPLVCOLUMN;

// The caller fills pt in client coordinates, and the hit test fills the fields below it.
typedef struct tagLVHITTESTINFO
{
    POINT pt;
    UINT flags;
    int iItem;
    int iSubItem;
} LVHITTESTINFO, *LPLVHITTESTINFO;

typedef struct tagNMLISTVIEW
{
    NMHDR hdr;
    int iItem;
    int iSubItem;
    UINT uNewState;
    UINT uOldState;
    // Holds LVIF bits for what changed. To catch a new selection, check LVIF_STATE here, then that
    // LVIS_SELECTED is set in uNewState and clear in uOldState; otherwise a mere focus move looks
    // like a selection.
    UINT uChanged;
    POINT ptAction;
    LPARAM lParam;
} NMLISTVIEW, *LPNMLISTVIEW;

// Repeats the fields of NMLISTVIEW in the same order and adds uKeyFlags at the end, so code that
// reads the shared part works through either type.
typedef struct tagNMITEMACTIVATE
{
    NMHDR hdr;
    int iItem;
    int iSubItem;
    UINT uNewState;
    UINT uOldState;
    UINT uChanged;
    POINT ptAction;
    LPARAM lParam;
    UINT uKeyFlags;
} NMITEMACTIVATE, *LPNMITEMACTIVATE;

// The item's mask says what the control wants. The handler fills just those fields, either copying
// text into pszText within cchTextMax or pointing pszText at text that outlives the call.
typedef struct tagLVDISPINFOW
{
    NMHDR hdr;
    LVITEM item;
} NMLVDISPINFO, *LPNMLVDISPINFO;

typedef struct tagLVKEYDOWN
{
    NMHDR hdr;
    // A virtual key code, not a character; letters do not depend on Shift here.
    WORD wVKey;
    UINT flags;
} NMLVKEYDOWN, *LPNMLVKEYDOWN;

// LVN_GETINFOTIP: pszText holds the cell's whole text when the list cuts it
// (dwFlags 0), nothing when it shows it whole (LVGIT_UNFOLDED); the handler
// may change it within cchTextMax. The tip shows what it leaves there.
constexpr DWORD LVGIT_UNFOLDED = 0x0001;
typedef struct tagNMLVGETINFOTIPW
{
    NMHDR hdr;
    DWORD dwFlags;
    LPWSTR pszText;
    int cchTextMax;
    int iItem;
    int iSubItem;
    LPARAM lParam;
} NMLVGETINFOTIP, *LPNMLVGETINFOTIP;

// Sort callback of CListCtrl::SortItems: item data of two rows, caller's value.
typedef int (*PFNLVCOMPARE)(LPARAM, LPARAM, LPARAM);

// ---- Header ----------------------------------------------------------------
constexpr UINT HDI_WIDTH = 0x0001;
// The same bit as HDI_WIDTH because both refer to the one field cxy, whose meaning follows the
// direction of the header.
constexpr UINT HDI_HEIGHT = HDI_WIDTH;
constexpr UINT HDI_TEXT = 0x0002;
constexpr UINT HDI_FORMAT = 0x0004;
constexpr UINT HDI_LPARAM = 0x0008;
constexpr UINT HDI_BITMAP = 0x0010;
constexpr UINT HDI_IMAGE = 0x0020;
constexpr UINT HDI_ORDER = 0x0080;

constexpr int HDF_LEFT = 0x0000;
constexpr int HDF_RIGHT = 0x0001;
constexpr int HDF_CENTER = 0x0002;
constexpr int HDF_JUSTIFYMASK = 0x0003;
// The two sort arrows are separate bits. Clear both before setting one when the sort column or
// direction changes, and keep the other format bits, or the column loses its alignment or text.
constexpr int HDF_SORTDOWN = 0x0200;
constexpr int HDF_SORTUP = 0x0400;
constexpr int HDF_IMAGE = 0x0800;
constexpr int HDF_BITMAP = 0x2000;
// Says that the item shows pszText. A format written back without it can make the caption vanish
// although the text is still stored.
constexpr int HDF_STRING = 0x4000;
constexpr int HDF_OWNERDRAW = 0x8000;

// Equals -300 read as signed, well apart from the list view codes. A list view's header sends
// these to its parent, the list view.
constexpr UINT HDN_FIRST = 0U - 300U;
constexpr UINT HDN_ITEMCHANGING = HDN_FIRST - 20U;
constexpr UINT HDN_ITEMCHANGED = HDN_FIRST - 21U;
constexpr UINT HDN_ITEMCLICK = HDN_FIRST - 22U;
constexpr UINT HDN_ITEMDBLCLICK = HDN_FIRST - 23U;
constexpr UINT HDN_DIVIDERDBLCLICK = HDN_FIRST - 25U;
constexpr UINT HDN_BEGINTRACK = HDN_FIRST - 26U;
constexpr UINT HDN_ENDTRACK = HDN_FIRST - 27U;
constexpr UINT HDN_TRACK = HDN_FIRST - 28U;

typedef struct tagHDITEMW
{
    UINT mask;
    int cxy;
    LPWSTR pszText;
    HBITMAP hbm;
    int cchTextMax;
    int fmt;
    LPARAM lParam;
    int iImage;
    int iOrder;
} HDITEM, *LPHDITEM;

// Sent for header events. pitem can be null when an event carries no item data, so check it, and
// then its mask, before reading a field.
typedef struct tagNMHEADERW
{
    NMHDR hdr;
    int iItem;
    int iButton;
    HDITEM* pitem;
} NMHEADER, *LPNMHEADER;

// ---- Tree view -------------------------------------------------------------
constexpr DWORD TVS_HASBUTTONS = 0x0001;
constexpr DWORD TVS_HASLINES = 0x0002;
constexpr DWORD TVS_LINESATROOT = 0x0004;
constexpr DWORD TVS_EDITLABELS = 0x0008;
// Stops the control from sending TVN_BEGINDRAG, so a drag handler in the parent never runs while
// this is set.
constexpr DWORD TVS_DISABLEDRAGDROP = 0x0010;
constexpr DWORD TVS_SHOWSELALWAYS = 0x0020;
constexpr DWORD TVS_NOTOOLTIPS = 0x0080;
constexpr DWORD TVS_CHECKBOXES = 0x0100;
constexpr DWORD TVS_TRACKSELECT = 0x0200;
constexpr DWORD TVS_SINGLEEXPAND = 0x0400;
// Without this style the control does not send TVN_GETINFOTIP.
constexpr DWORD TVS_INFOTIP = 0x0800;
constexpr DWORD TVS_FULLROWSELECT = 0x1000;
constexpr DWORD TVS_NOSCROLL = 0x2000;
constexpr DWORD TVS_NOHSCROLL = 0x8000;

// Bits for TVITEM::mask. They are not interchangeable with LVIF bits: 0x0010 is the handle here
// but the indent in a list view.
constexpr UINT TVIF_TEXT = 0x0001;
constexpr UINT TVIF_IMAGE = 0x0002;
constexpr UINT TVIF_PARAM = 0x0004;
constexpr UINT TVIF_STATE = 0x0008;
constexpr UINT TVIF_HANDLE = 0x0010;
constexpr UINT TVIF_SELECTEDIMAGE = 0x0020;
constexpr UINT TVIF_CHILDREN = 0x0040;

constexpr UINT TVIS_SELECTED = 0x0002;
constexpr UINT TVIS_CUT = 0x0004;
constexpr UINT TVIS_DROPHILITED = 0x0008;
constexpr UINT TVIS_BOLD = 0x0010;
constexpr UINT TVIS_EXPANDED = 0x0020;
// Stays set after the item is collapsed. While it is set, Windows does not send the expanding and
// expanded notifications again, which matters to code that loads children on the first expansion.
constexpr UINT TVIS_EXPANDEDONCE = 0x0040;
constexpr UINT TVIS_OVERLAYMASK = 0x0F00;
constexpr UINT TVIS_STATEIMAGEMASK = 0xF000;
constexpr UINT TVIS_USERMASK = 0xF000;

constexpr UINT TVE_COLLAPSE = 0x0001;
constexpr UINT TVE_EXPAND = 0x0002;
// Equal to TVE_COLLAPSE | TVE_EXPAND, so compare the action as a value; a test for the TVE_EXPAND
// bit also accepts a toggle.
constexpr UINT TVE_TOGGLE = 0x0003;
// Used together with TVE_COLLAPSE, as 0x8001. It removes the child items and clears
// TVIS_EXPANDEDONCE, so the next expansion notifies again.
constexpr UINT TVE_COLLAPSERESET = 0x8000;

// TVGN values are a plain sequence that selects one relation, not bits.
constexpr UINT TVGN_ROOT = 0x0000;
constexpr UINT TVGN_NEXT = 0x0001;
constexpr UINT TVGN_PREVIOUS = 0x0002;
constexpr UINT TVGN_PARENT = 0x0003;
constexpr UINT TVGN_CHILD = 0x0004;
constexpr UINT TVGN_FIRSTVISIBLE = 0x0005;
constexpr UINT TVGN_NEXTVISIBLE = 0x0006;
constexpr UINT TVGN_PREVIOUSVISIBLE = 0x0007;
constexpr UINT TVGN_DROPHILITE = 0x0008;
// The caret item is the selected item; this code both asks for it and selects another.
constexpr UINT TVGN_CARET = 0x0009;
constexpr UINT TVGN_LASTVISIBLE = 0x000A;

constexpr UINT TVC_UNKNOWN = 0x0000;
constexpr UINT TVC_BYMOUSE = 0x0001;
constexpr UINT TVC_BYKEYBOARD = 0x0002;

constexpr UINT TVHT_NOWHERE = 0x0001;
constexpr UINT TVHT_ONITEMICON = 0x0002;
constexpr UINT TVHT_ONITEMLABEL = 0x0004;
constexpr UINT TVHT_ONITEMINDENT = 0x0008;
constexpr UINT TVHT_ONITEMBUTTON = 0x0010;
constexpr UINT TVHT_ONITEMRIGHT = 0x0020;
constexpr UINT TVHT_ONITEMSTATEICON = 0x0040;
// Comes to 0x0046: icon, label and state icon. Indent, button and the space right of the label are
// left out, so code that accepts clicks on the full row must test those bits as well.
constexpr UINT TVHT_ONITEM = TVHT_ONITEMICON | TVHT_ONITEMLABEL | TVHT_ONITEMSTATEICON;
constexpr UINT TVHT_ABOVE = 0x0100;
constexpr UINT TVHT_BELOW = 0x0200;
constexpr UINT TVHT_TORIGHT = 0x0400;
constexpr UINT TVHT_TOLEFT = 0x0800;

constexpr int TVSIL_NORMAL = 0;
constexpr int TVSIL_STATE = 2;

// Insertion places: values no item handle ever takes.
inline constexpr HTREEITEM TVI_ROOT = HTREEITEM::FromValue(0xFFFF0000u);
// Goes into hInsertAfter, as do TVI_LAST and TVI_SORT, while TVI_ROOT serves as hParent. TVI_SORT
// places the item by its text among its siblings.
inline constexpr HTREEITEM TVI_FIRST = HTREEITEM::FromValue(0xFFFF0001u);
inline constexpr HTREEITEM TVI_LAST = HTREEITEM::FromValue(0xFFFF0002u);
inline constexpr HTREEITEM TVI_SORT = HTREEITEM::FromValue(0xFFFF0003u);

constexpr UINT TVN_FIRST = 0U - 400U;
constexpr UINT TVN_KEYDOWN = TVN_FIRST - 12U;
constexpr UINT TVN_GETINFOTIP = TVN_FIRST - 14U;
constexpr UINT TVN_SINGLEEXPAND = TVN_FIRST - 15U;
// Sent while the old item is still selected, and a nonzero result keeps it. TVN_SELCHANGED follows
// once the new selection is in place.
constexpr UINT TVN_SELCHANGING = TVN_FIRST - 50U;
constexpr UINT TVN_SELCHANGED = TVN_FIRST - 51U;
constexpr UINT TVN_GETDISPINFO = TVN_FIRST - 52U;
constexpr UINT TVN_SETDISPINFO = TVN_FIRST - 53U;
constexpr UINT TVN_ITEMEXPANDING = TVN_FIRST - 54U;
constexpr UINT TVN_ITEMEXPANDED = TVN_FIRST - 55U;
constexpr UINT TVN_BEGINDRAG = TVN_FIRST - 56U;
constexpr UINT TVN_BEGINRDRAG = TVN_FIRST - 57U;
constexpr UINT TVN_DELETEITEM = TVN_FIRST - 58U;
constexpr UINT TVN_BEGINLABELEDIT = TVN_FIRST - 59U;
constexpr UINT TVN_ENDLABELEDIT = TVN_FIRST - 60U;
// The names ending in W are aliases with equal values. A switch cannot have a case for both names
// of a pair.
constexpr UINT TVN_GETINFOTIPW = TVN_GETINFOTIP;
constexpr UINT TVN_SELCHANGEDW = TVN_SELCHANGED;
constexpr UINT TVN_ITEMEXPANDINGW = TVN_ITEMEXPANDING;
constexpr UINT TVN_BEGINDRAGW = TVN_BEGINDRAG;
constexpr UINT TVN_ENDLABELEDITW = TVN_ENDLABELEDIT;
constexpr UINT TVN_BEGINLABELEDITW = TVN_BEGINLABELEDIT;

typedef struct tagTVITEMW
{
    UINT mask;
    // Names the item when an existing one is read or changed. For an insertion the place comes
    // from TVINSERTSTRUCT instead.
    HTREEITEM hItem;
    UINT state;
    UINT stateMask;
    LPWSTR pszText;
    int cchTextMax;
    int iImage;
    int iSelectedImage;
    // With TVIF_CHILDREN, 1 shows an expand button before any child exists and 0 hides it. This
    // lets the children be added when TVN_ITEMEXPANDING arrives.
    int cChildren;
    LPARAM lParam;
} TVITEM, *LPTVITEM;

typedef struct tagTVINSERTSTRUCTW
{
    HTREEITEM hParent;
    HTREEITEM hInsertAfter;
    TVITEM item;
} TVINSERTSTRUCT, *LPTVINSERTSTRUCT;

typedef struct tagTVHITTESTINFO
{
    POINT pt;
    UINT flags;
    HTREEITEM hItem;
} TVHITTESTINFO, *LPTVHITTESTINFO;

typedef struct tagNMTREEVIEWW
{
    NMHDR hdr;
    // Its meaning depends on the code: a TVC value for selection changes, a TVE value for
    // expansion.
    UINT action;
    // For a selection change itemOld is the item losing the selection and itemNew the one gaining
    // it. Either can have a null handle, for example when nothing was selected before. Expansion
    // and drag notifications use itemNew.
    TVITEM itemOld;
    TVITEM itemNew;
    POINT ptDrag;
} NMTREEVIEW, *LPNMTREEVIEW;

typedef struct tagTVDISPINFOW
{
    NMHDR hdr;
    TVITEM item;
} NMTVDISPINFO, *LPNMTVDISPINFO;

typedef struct tagNMTVGETINFOTIPW
{
    NMHDR hdr;
    LPWSTR pszText;
    int cchTextMax;
    HTREEITEM hItem;
    LPARAM lParam;
} NMTVGETINFOTIP, *LPNMTVGETINFOTIP;

typedef struct tagTVKEYDOWN
{
    NMHDR hdr;
    WORD wVKey;
    UINT flags;
} NMTVKEYDOWN, *LPNMTVKEYDOWN;

// Sort callback of CTreeCtrl::SortChildrenCB: item data of two items, caller's value.
typedef int (*PFNTVCOMPARE)(LPARAM, LPARAM, LPARAM);

// Sorts the direct children of hParent. The callback receives the lParam of two items, not their
// handles or text, so each child needs meaningful item data first. It returns a negative, zero or
// positive number, and lParam here arrives as its third argument.
typedef struct tagTVSORTCB
{
    HTREEITEM hParent;
    PFNTVCOMPARE lpfnCompare;
    LPARAM lParam;
} TVSORTCB, *LPTVSORTCB;

// ---- Tab control -----------------------------------------------------------
constexpr DWORD TCS_SCROLLOPPOSITE = 0x0001;
constexpr DWORD TCS_BOTTOM = 0x0002;
// One bit with two names: the bottom edge for horizontal tabs, the right edge for vertical ones.
constexpr DWORD TCS_RIGHT = 0x0002;
// A zero style cannot be found with &. Tabs are the absence of TCS_BUTTONS, and a single line is
// the absence of TCS_MULTILINE.
constexpr DWORD TCS_TABS = 0x0000;
constexpr DWORD TCS_SINGLELINE = 0x0000;
constexpr DWORD TCS_BUTTONS = 0x0100;
constexpr DWORD TCS_MULTILINE = 0x0200;
constexpr DWORD TCS_FIXEDWIDTH = 0x0400;
constexpr DWORD TCS_OWNERDRAWFIXED = 0x2000;
constexpr DWORD TCS_FOCUSNEVER = 0x8000;

constexpr UINT TCIF_TEXT = 0x0001;
constexpr UINT TCIF_IMAGE = 0x0002;
// Here the item data bit is 0x0008, not 0x0004 as in the list and tree masks, so masks must not be
// carried over between controls.
constexpr UINT TCIF_PARAM = 0x0008;
constexpr UINT TCIF_STATE = 0x0010;

constexpr UINT TCN_FIRST = 0U - 550U;
constexpr UINT TCN_KEYDOWN = TCN_FIRST - 0U;
constexpr UINT TCN_SELCHANGE = TCN_FIRST - 1U;
// Sent while the old tab is still current, which is the time to store its page; returning TRUE
// keeps that tab. At TCN_SELCHANGE the current tab is already the new one.
constexpr UINT TCN_SELCHANGING = TCN_FIRST - 2U;

typedef struct tagTCITEMW
{
    UINT mask;
    DWORD dwState;
    DWORD dwStateMask;
    LPWSTR pszText;
    int cchTextMax;
    int iImage;
    LPARAM lParam;
} TCITEM, *LPTCITEM;

constexpr UINT TCM_FIRST = 0x1300;
constexpr UINT TCM_GETIMAGELIST = TCM_FIRST + 2;
constexpr UINT TCM_SETIMAGELIST = TCM_FIRST + 3;
constexpr UINT TCM_GETITEMCOUNT = TCM_FIRST + 4;
constexpr UINT TCM_DELETEITEM = TCM_FIRST + 8;
constexpr UINT TCM_DELETEALLITEMS = TCM_FIRST + 9;
constexpr UINT TCM_GETITEMRECT = TCM_FIRST + 10;
constexpr UINT TCM_GETCURSEL = TCM_FIRST + 11;
constexpr UINT TCM_SETCURSEL = TCM_FIRST + 12;
constexpr UINT TCM_HITTEST = TCM_FIRST + 13;
// Converts between the whole tab window rectangle and the area for the pages; wParam gives the
// direction, so passing the wrong one grows the rectangle instead of shrinking it.
constexpr UINT TCM_ADJUSTRECT = TCM_FIRST + 40;
constexpr UINT TCM_SETITEMSIZE = TCM_FIRST + 41;
constexpr UINT TCM_SETPADDING = TCM_FIRST + 43;
constexpr UINT TCM_GETROWCOUNT = TCM_FIRST + 44;
// The focused tab can differ from the selected one when the control has the button style, so this
// does not replace TCM_GETCURSEL.
constexpr UINT TCM_GETCURFOCUS = TCM_FIRST + 47;
constexpr UINT TCM_SETCURFOCUS = TCM_FIRST + 48;
constexpr UINT TCM_SETMINTABWIDTH = TCM_FIRST + 49;
constexpr UINT TCM_GETITEM = TCM_FIRST + 60;
constexpr UINT TCM_SETITEM = TCM_FIRST + 61;
constexpr UINT TCM_INSERTITEM = TCM_FIRST + 62;

constexpr UINT TCHT_NOWHERE = 0x0001;
constexpr UINT TCHT_ONITEMICON = 0x0002;
constexpr UINT TCHT_ONITEMLABEL = 0x0004;
constexpr UINT TCHT_ONITEM = TCHT_ONITEMICON | TCHT_ONITEMLABEL;

typedef struct tagTCHITTESTINFO
{
    POINT pt;
    UINT flags;
} TCHITTESTINFO, *LPTCHITTESTINFO;

// ---- Tool bar ----------------------------------------------------------------
constexpr DWORD TBSTYLE_TRANSPARENT = 0x8000;

// ---- Track bar (slider) ----------------------------------------------------
constexpr DWORD TBS_AUTOTICKS = 0x0001;
constexpr DWORD TBS_VERT = 0x0002;
constexpr DWORD TBS_HORZ = 0x0000;
// Top and left are one bit, seen from a horizontal or a vertical bar. TBS_BOTTOM and TBS_RIGHT are
// zero, the absence of that bit.
constexpr DWORD TBS_TOP = 0x0004;
constexpr DWORD TBS_BOTTOM = 0x0000;
constexpr DWORD TBS_LEFT = 0x0004;
constexpr DWORD TBS_RIGHT = 0x0000;
constexpr DWORD TBS_BOTH = 0x0008;
constexpr DWORD TBS_NOTICKS = 0x0010;
constexpr DWORD TBS_ENABLESELRANGE = 0x0020;
constexpr DWORD TBS_FIXEDLENGTH = 0x0040;
constexpr DWORD TBS_NOTHUMB = 0x0080;
constexpr DWORD TBS_TOOLTIPS = 0x0100;

// Scroll codes of a track bar in WM_HSCROLL / WM_VSCROLL.
constexpr UINT TB_LINEUP = 0;
// These codes have the same numbers as the scroll bar codes SB_*, so a parent must use the control
// handle in lParam to tell a track bar from a scroll bar.
constexpr UINT TB_LINEDOWN = 1;
constexpr UINT TB_PAGEUP = 2;
constexpr UINT TB_PAGEDOWN = 3;
constexpr UINT TB_THUMBPOSITION = 4;
constexpr UINT TB_THUMBTRACK = 5;
constexpr UINT TB_TOP = 6;
constexpr UINT TB_BOTTOM = 7;
constexpr UINT TB_ENDTRACK = 8;

// Messages counted from WM_USER have a meaning only within their class: TBM_GETRANGEMIN,
// PBM_SETRANGE and TTM_ACTIVATE are all WM_USER + 1. Sent to the wrong kind of window, a message
// is taken for something else.
constexpr UINT TBM_GETPOS = WM_USER;
constexpr UINT TBM_GETRANGEMIN = WM_USER + 1;
constexpr UINT TBM_GETRANGEMAX = WM_USER + 2;
constexpr UINT TBM_SETTIC = WM_USER + 4;
constexpr UINT TBM_SETPOS = WM_USER + 5;
// Packs both ends into lParam as 16-bit halves, minimum low and maximum high. Wider ranges need
// TBM_SETRANGEMIN and TBM_SETRANGEMAX.
constexpr UINT TBM_SETRANGE = WM_USER + 6;
constexpr UINT TBM_SETRANGEMIN = WM_USER + 7;
constexpr UINT TBM_SETRANGEMAX = WM_USER + 8;
constexpr UINT TBM_CLEARTICS = WM_USER + 9;
constexpr UINT TBM_SETSEL = WM_USER + 10;
constexpr UINT TBM_GETSELSTART = WM_USER + 17;
constexpr UINT TBM_GETSELEND = WM_USER + 18;
constexpr UINT TBM_CLEARSEL = WM_USER + 19;
// Takes effect only on a bar with TBS_AUTOTICKS; other bars get their marks one by one through
// TBM_SETTIC.
constexpr UINT TBM_SETTICFREQ = WM_USER + 20;
constexpr UINT TBM_SETPAGESIZE = WM_USER + 21;
constexpr UINT TBM_GETPAGESIZE = WM_USER + 22;
constexpr UINT TBM_SETLINESIZE = WM_USER + 23;
constexpr UINT TBM_GETLINESIZE = WM_USER + 24;
constexpr UINT TBM_GETTHUMBRECT = WM_USER + 25;
constexpr UINT TBM_GETCHANNELRECT = WM_USER + 26;

// ---- Progress bar ----------------------------------------------------------
constexpr DWORD PBS_SMOOTH = 0x0001;
constexpr DWORD PBS_VERTICAL = 0x0004;

constexpr UINT PBM_SETRANGE = WM_USER + 1;
constexpr UINT PBM_SETPOS = WM_USER + 2;
constexpr UINT PBM_DELTAPOS = WM_USER + 3;
constexpr UINT PBM_SETSTEP = WM_USER + 4;
// Moves by the PBM_SETSTEP amount and starts again from the low end on passing the high end,
// whereas PBM_DELTAPOS stops at the end.
constexpr UINT PBM_STEPIT = WM_USER + 5;
// Takes the low end in wParam and the high end in lParam, free of the 16-bit halves used by
// PBM_SETRANGE.
constexpr UINT PBM_SETRANGE32 = WM_USER + 6;
constexpr UINT PBM_GETRANGE = WM_USER + 7;
constexpr UINT PBM_GETPOS = WM_USER + 8;
constexpr UINT PBM_SETBARCOLOR = WM_USER + 9;
// A number outside the WM_USER series, from the block that common controls share.
constexpr UINT PBM_SETBKCOLOR = 0x2001;

typedef struct tagPBRANGE
{
    int iLow;
    int iHigh;
} PBRANGE, *PPBRANGE;

// ---- Up-down (spin) --------------------------------------------------------
constexpr DWORD UDS_WRAP = 0x0001;
// Makes the control write its position into the buddy window as text. Thousands separators are
// added unless UDS_NOTHOUSANDS is set, which matters to code that parses that text.
constexpr DWORD UDS_SETBUDDYINT = 0x0002;
constexpr DWORD UDS_ALIGNRIGHT = 0x0004;
constexpr DWORD UDS_ALIGNLEFT = 0x0008;
// Takes the previous window in z-order as the buddy, so the edit control has to come just before
// the spin control in the dialog.
constexpr DWORD UDS_AUTOBUDDY = 0x0010;
constexpr DWORD UDS_ARROWKEYS = 0x0020;
constexpr DWORD UDS_HORZ = 0x0040;
constexpr DWORD UDS_NOTHOUSANDS = 0x0080;

constexpr UINT UDM_SETRANGE = WM_USER + 101;
constexpr UINT UDM_GETRANGE = WM_USER + 102;
constexpr UINT UDM_SETPOS = WM_USER + 103;
constexpr UINT UDM_GETPOS = WM_USER + 104;
constexpr UINT UDM_SETBUDDY = WM_USER + 105;
constexpr UINT UDM_GETBUDDY = WM_USER + 106;
constexpr UINT UDM_SETACCEL = WM_USER + 107;
constexpr UINT UDM_GETACCEL = WM_USER + 108;
constexpr UINT UDM_SETBASE = WM_USER + 109;
constexpr UINT UDM_GETBASE = WM_USER + 110;
// Carries full int limits, while UDM_SETRANGE packs them into 16-bit halves.
constexpr UINT UDM_SETRANGE32 = WM_USER + 111;
constexpr UINT UDM_GETRANGE32 = WM_USER + 112;
constexpr UINT UDM_SETPOS32 = WM_USER + 113;
constexpr UINT UDM_GETPOS32 = WM_USER + 114;

constexpr UINT UDN_FIRST = 0U - 721U;
constexpr UINT UDN_DELTAPOS = UDN_FIRST - 1U;

// Describes a step that has not happened yet: with iPos 5 and iDelta 1 the control is about to go
// to 6. The handler can change iDelta or return nonzero to cancel.
typedef struct tagNMUPDOWN
{
    NMHDR hdr;
    int iPos;
    int iDelta;
} NMUPDOWN, *LPNMUPDOWN;

// One stage of acceleration: once an arrow has been held for nSec seconds, each step is nInc.
// Arrays of these are ordered by rising nSec.
typedef struct tagUDACCEL
{
    UINT nSec;
    UINT nInc;
} UDACCEL, *LPUDACCEL;

// ---- IP address ------------------------------------------------------------
constexpr UINT IPN_FIRST = 0U - 860U;
constexpr UINT IPN_FIELDCHANGED = IPN_FIRST - 0U;

constexpr UINT IPM_CLEARADDRESS = WM_USER + 100;
constexpr UINT IPM_SETADDRESS = WM_USER + 101;
constexpr UINT IPM_GETADDRESS = WM_USER + 102;
constexpr UINT IPM_SETRANGE = WM_USER + 103;
constexpr UINT IPM_SETFOCUS = WM_USER + 104;
constexpr UINT IPM_ISBLANK = WM_USER + 105;

// Puts b1 in the top byte: 1, 2, 3, 4 gives 0x01020304. The arguments are not masked, so each must
// be 0 to 255; 256 as b4 would set a bit in the third field.
constexpr DWORD MAKEIPADDRESS(DWORD b1, DWORD b2, DWORD b3, DWORD b4)
{
    return (b1 << 24) | (b2 << 16) | (b3 << 8) | b4;
}
// Packs the limits of one field, low limit in the low byte: 10 and 20 give 0x140A. The shift is
// done in int after promotion, so the high byte is not lost.
constexpr WORD MAKEIPRANGE(BYTE low, BYTE high)
{
    return static_cast<WORD>((high << 8) | low);
}
// The FIRST to FOURTH functions undo MAKEIPADDRESS byte by byte: for 0x01020304 this one returns 1
// and FOURTH_IPADDRESS returns 4.
constexpr BYTE FIRST_IPADDRESS(DWORD x) { return static_cast<BYTE>((x >> 24) & 0xFF); }
constexpr BYTE SECOND_IPADDRESS(DWORD x) { return static_cast<BYTE>((x >> 16) & 0xFF); }
constexpr BYTE THIRD_IPADDRESS(DWORD x) { return static_cast<BYTE>((x >> 8) & 0xFF); }
constexpr BYTE FOURTH_IPADDRESS(DWORD x) { return static_cast<BYTE>(x & 0xFF); }

// iField counts from 0 at the left. The handler may replace iValue before the control takes it
// over.
typedef struct tagNMIPADDRESS
{
    NMHDR hdr;
    int iField;
    int iValue;
} NMIPADDRESS, *LPNMIPADDRESS;

// ---- Date-time picker and month calendar -----------------------------------
constexpr DWORD DTS_UPDOWN = 0x0001;
constexpr DWORD DTS_SHOWNONE = 0x0002;
constexpr DWORD DTS_SHORTDATEFORMAT = 0x0000;
constexpr DWORD DTS_LONGDATEFORMAT = 0x0004;
constexpr DWORD DTS_SHORTDATECENTURYFORMAT = 0x000C;
// Includes the DTS_UPDOWN bit, and DTS_SHORTDATECENTURYFORMAT includes the DTS_LONGDATEFORMAT bit.
// Compare the format bits as a whole instead of testing one.
constexpr DWORD DTS_TIMEFORMAT = 0x0009;
constexpr DWORD DTS_APPCANPARSE = 0x0010;
constexpr DWORD DTS_RIGHTALIGN = 0x0020;

constexpr DWORD GDT_ERROR = 0xFFFFFFFF;
// Success is zero here, so compare with GDT_VALID; used as a truth value, the result reads the
// wrong way round.
constexpr DWORD GDT_VALID = 0;
constexpr DWORD GDT_NONE = 1;

constexpr UINT DTN_FIRST2 = 0U - 753U;
constexpr UINT DTN_CLOSEUP = DTN_FIRST2 - 0U;
constexpr UINT DTN_DROPDOWN = DTN_FIRST2 - 1U;
constexpr UINT DTN_DATETIMECHANGE = DTN_FIRST2 - 6U;

// These bits tell which entries of a two-element SYSTEMTIME array count: the first is the minimum,
// the second the maximum.
constexpr DWORD GDTR_MIN = 0x0001;
constexpr DWORD GDTR_MAX = 0x0002;

// Same base as LVM_FIRST and MCM_FIRST: 0x1001 is DTM_GETSYSTEMTIME, MCM_GETCURSEL or
// LVM_SETBKCOLOR depending on the window that receives it.
constexpr UINT DTM_FIRST = 0x1000;
constexpr UINT DTM_GETSYSTEMTIME = DTM_FIRST + 1;
constexpr UINT DTM_SETSYSTEMTIME = DTM_FIRST + 2;
constexpr UINT DTM_GETRANGE = DTM_FIRST + 3;
constexpr UINT DTM_SETRANGE = DTM_FIRST + 4;
constexpr UINT DTM_SETFORMAT = DTM_FIRST + 50;

constexpr UINT MCM_FIRST = 0x1000;
constexpr UINT MCM_GETCURSEL = MCM_FIRST + 1;
constexpr UINT MCM_SETCURSEL = MCM_FIRST + 2;
constexpr UINT MCM_SETTODAY = MCM_FIRST + 12;
constexpr UINT MCM_GETTODAY = MCM_FIRST + 13;
// Days are counted from Monday as 0, unlike wDayOfWeek in SYSTEMTIME, where Sunday is 0.
constexpr UINT MCM_SETFIRSTDAYOFWEEK = MCM_FIRST + 15;
constexpr UINT MCM_GETFIRSTDAYOFWEEK = MCM_FIRST + 16;
constexpr UINT MCM_GETRANGE = MCM_FIRST + 17;
constexpr UINT MCM_SETRANGE = MCM_FIRST + 18;

typedef struct tagNMDATETIMECHANGE
{
    NMHDR nmhdr;
    DWORD dwFlags;
    // Valid only when dwFlags is GDT_VALID; with GDT_NONE the user has cleared the date and st
    // must not be read.
    SYSTEMTIME st;
} NMDATETIMECHANGE, *LPNMDATETIMECHANGE;

constexpr DWORD MCS_DAYSTATE = 0x0001;
constexpr DWORD MCS_MULTISELECT = 0x0002;
constexpr DWORD MCS_WEEKNUMBERS = 0x0004;
constexpr DWORD MCS_NOTODAYCIRCLE = 0x0008;
constexpr DWORD MCS_NOTODAY = 0x0010;

constexpr UINT MCN_FIRST = 0U - 746U;
constexpr UINT MCN_SELECT = MCN_FIRST;
// Reports any change of the selection, including one caused by moving to another month, while
// MCN_SELECT reports a deliberate choice by the user.
constexpr UINT MCN_SELCHANGE = MCN_FIRST - 3U;

typedef struct tagNMSELCHANGE
{
    NMHDR nmhdr;
    SYSTEMTIME stSelStart;
    SYSTEMTIME stSelEnd;
} NMSELCHANGE, *LPNMSELCHANGE;

// ---- Tool tips -------------------------------------------------------------
constexpr DWORD TTS_ALWAYSTIP = 0x01;
constexpr DWORD TTS_NOPREFIX = 0x02;
constexpr DWORD TTS_BALLOON = 0x40;

// Says that uId is a window handle and the tool is that whole window, so rect is not used.
constexpr UINT TTF_IDISHWND = 0x0001;
constexpr UINT TTF_CENTERTIP = 0x0002;
// Lets the tip watch the tool's mouse messages itself. Without it the owner must pass them on
// through TTM_RELAYEVENT, or the tip does not appear.
constexpr UINT TTF_SUBCLASS = 0x0010;
constexpr UINT TTF_TRACK = 0x0020;
constexpr UINT TTF_ABSOLUTE = 0x0080;
constexpr UINT TTF_TRANSPARENT = 0x0100;

constexpr DWORD TTDT_AUTOMATIC = 0;
constexpr DWORD TTDT_RESHOW = 1;
constexpr DWORD TTDT_AUTOPOP = 2;
constexpr DWORD TTDT_INITIAL = 3;

constexpr UINT TTM_ACTIVATE = WM_USER + 1;
constexpr UINT TTM_SETDELAYTIME = WM_USER + 3;
constexpr UINT TTM_RELAYEVENT = WM_USER + 7;
// Setting a width also turns on line breaks; without one the tip stays on a single line.
constexpr UINT TTM_SETMAXTIPWIDTH = WM_USER + 24;
constexpr UINT TTM_POP = WM_USER + 28;
constexpr UINT TTM_ADDTOOL = WM_USER + 50;
constexpr UINT TTM_DELTOOL = WM_USER + 51;
constexpr UINT TTM_UPDATETIPTEXT = WM_USER + 57;
constexpr UINT TTM_GETTOOLCOUNT = WM_USER + 13;
constexpr UINT TTM_GETDELAYTIME = WM_USER + 21;
constexpr UINT TTM_NEWTOOLRECT = WM_USER + 52;
constexpr UINT TTM_GETTEXT = WM_USER + 56;

constexpr UINT TTN_FIRST = 0U - 520U;
constexpr UINT TTN_SHOW = TTN_FIRST - 1U;
constexpr UINT TTN_POP = TTN_FIRST - 2U;
constexpr UINT TTN_GETDISPINFO = TTN_FIRST - 10U;
constexpr UINT TTN_NEEDTEXT = TTN_GETDISPINFO;

// Text that the tool's owner gives on demand.
inline LPWSTR const LPSTR_TEXTCALLBACK = reinterpret_cast<LPWSTR>(static_cast<UINT_PTR>(-1));

// Registers one tool. hwnd and uId together identify it, so later updates and removal must pass
// the same pair. The caller sets cbSize before sending the record.
typedef struct tagTOOLINFOW
{
    UINT cbSize;
    UINT uFlags;
    HWND hwnd;
    UINT_PTR uId;
    RECT rect;
    HINSTANCE hinst;
    LPWSTR lpszText;
    LPARAM lParam;
} TOOLINFO, *LPTOOLINFO;

// TTN_GETDISPINFO: the owner of a tool with LPSTR_TEXTCALLBACK gives its text
// in szText or points lpszText at it.
typedef struct tagNMTTDISPINFOW
{
    NMHDR hdr;
    LPWSTR lpszText;
    // Room for 79 characters and the ending null. For longer text point lpszText at storage that
    // stays valid after the handler returns, not at a local buffer.
    WCHAR szText[80];
    HINSTANCE hinst;
    UINT uFlags;
    LPARAM lParam;
} NMTTDISPINFO, *LPNMTTDISPINFO;

// ---- Scroll bars -----------------------------------------------------------
constexpr DWORD SBS_HORZ = 0x0000;
constexpr DWORD SBS_VERT = 0x0001;

constexpr UINT SBM_SETPOS = 0x00E0;
constexpr UINT SBM_GETPOS = 0x00E1;
constexpr UINT SBM_SETRANGE = 0x00E2;
constexpr UINT SBM_GETRANGE = 0x00E3;
constexpr UINT SBM_ENABLE_ARROWS = 0x00E4;
constexpr UINT SBM_SETRANGEREDRAW = 0x00E6;
constexpr UINT SBM_SETSCROLLINFO = 0x00E9;
constexpr UINT SBM_GETSCROLLINFO = 0x00EA;

constexpr UINT ESB_ENABLE_BOTH = 0x0000;
constexpr UINT ESB_DISABLE_BOTH = 0x0003;

// ---- Scroll information ----------------------------------------------------
constexpr UINT SIF_RANGE = 0x0001;
constexpr UINT SIF_PAGE = 0x0002;
constexpr UINT SIF_POS = 0x0004;
constexpr UINT SIF_DISABLENOSCROLL = 0x0008;
constexpr UINT SIF_TRACKPOS = 0x0010;
// Comes to 0x0017. SIF_DISABLENOSCROLL is left out because it is an instruction for setting, not a
// field to fetch.
constexpr UINT SIF_ALL = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS;

typedef struct tagSCROLLINFO
{
    UINT cbSize;
    UINT fMask;
    int nMin;
    int nMax;
    // The page shortens the reachable range: with nMin 0, nMax 99 and nPage 10 the last position
    // is 99 - 10 + 1 = 90.
    UINT nPage;
    int nPos;
    // The full-width thumb position during a drag; the scroll message itself carries just 16 bits.
    // It is ignored when values are set.
    int nTrackPos;
} SCROLLINFO, *LPSCROLLINFO;
typedef const SCROLLINFO* LPCSCROLLINFO;

// ---- Registration of the control classes -----------------------------------
constexpr DWORD ICC_LISTVIEW_CLASSES = 0x00000001;
constexpr DWORD ICC_TREEVIEW_CLASSES = 0x00000002;
constexpr DWORD ICC_BAR_CLASSES = 0x00000004;
constexpr DWORD ICC_TAB_CLASSES = 0x00000008;
constexpr DWORD ICC_UPDOWN_CLASS = 0x00000010;
constexpr DWORD ICC_PROGRESS_CLASS = 0x00000020;
constexpr DWORD ICC_DATE_CLASSES = 0x00000100;
constexpr DWORD ICC_STANDARD_CLASSES = 0x00004000;
constexpr DWORD ICC_INTERNET_CLASSES = 0x00000800;
// Covers the low eight bits, so ICC_DATE_CLASSES (0x0100) is not part of it.
constexpr DWORD ICC_WIN95_CLASSES = 0x000000FF;

typedef struct tagINITCOMMONCONTROLSEX
{
    DWORD dwSize;
    DWORD dwICC;
} INITCOMMONCONTROLSEX, *LPINITCOMMONCONTROLSEX;

// Registers every control class of the layer with the control factory, so
// dialogs and CreateEx find them; the flags are accepted as Windows takes
// them and all classes are registered whatever they ask for.
void InitCommonControls();
BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* picce);
