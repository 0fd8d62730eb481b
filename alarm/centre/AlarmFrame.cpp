/*
 * Turns constant skin tables into painted frames, buttons and window positions. A row of
 * AlarmButtonTable gives image numbers, which lead through AlarmImageNameTable to a cached
 * picture, and rect numbers, which pick the part to cut from it. CreateAlarmButton follows that
 * path, and FlattenAlarmCaption can afterwards replace the faces of a button whose window exists.
 * The frame takes its own path: PaintAlarmFrame walks the pieces and AlarmFramePieceRect says
 * where each one goes. AlarmPopUpRect only computes a rectangle.
 */
#include "alarm/centre/AlarmFrame.h"

#include <algorithm>

#include "platform/win/CString.h"
#include "platform/win/Dc.h"
#include "platform/win/GdiObject.h"
#include "platform/win/Wnd.h"
#include "toolkit/BitmapCut.h"
#include "toolkit/SkinImageCache.h"
#include "toolkit/xSkinButton.h"

// Button faces lie in groups of four, in the order normal, down, over, disabled, because Row()
// counts on from a first index. A repeated name keeps that stride: in the tab group, 23 to 26,
// over and disabled show the normal picture. Inserting a name shifts the image numbers used by
// AlarmButtonTable.
const wchar_t* const AlarmImageNameTable[kAlarmImageCount] = {
    L"alarm_left1.bmp", L"alarm_left2.bmp", L"alarm_left3.bmp", L"alarm_right1.bmp", L"alarm_right2.bmp",
    L"alarm_right3.bmp", L"alarm_row1.bmp", L"alarm_row2.bmp", L"alarm_row1.bmp", L"alarm_row2.bmp",
    L"alarm_column1.bmp", L"alarm_column2.bmp", L"alarm_column3.bmp", L"alarm_node.bmp", L"alarm_node.bmp",
    L"alarm_close_normal.bmp", L"alarm_close_down.bmp", L"alarm_close_over.bmp", L"alarm_close_disable.bmp",
    L"alarm_btn_normal.bmp", L"alarm_btn_down.bmp", L"alarm_btn_over.bmp", L"alarm_btn_disable.bmp",
    L"alarm_tab_normal.bmp", L"alarm_tab_down.bmp", L"alarm_tab_normal.bmp", L"alarm_tab_normal.bmp",
    L"alarm_confirm_normal.bmp", L"alarm_confirm_down.bmp", L"alarm_confirm_over.bmp", L"alarm_confirm_disable.bmp",
    L"alarm_topbtn_normal.bmp", L"alarm_topbtn_down.bmp", L"alarm_topbtn_over.bmp", L"alarm_topbtn_disable.bmp",
    L"Alarm_Treetab_up.bmp", L"Alarm_Treetab_down.bmp", L"Alarm_Treetab_over.bmp", L"Alarm_Treetab_up.bmp",
    L"Alarm_Switch_over.bmp", L"Alarm_Switch_down.bmp", L"Alarm_Switch_over.bmp", L"Alarm_Switch_over.bmp",
    L"Alarm_ExVideo_normal.bmp", L"Alarm_ExVideo_normal.bmp", L"Alarm_ExVideo_over.bmp", L"Alarm_ExVideo_normal.bmp",
    L"Alarm_ExList_normal.bmp", L"Alarm_ExList_normal.bmp", L"Alarm_ExList_over.bmp", L"Alarm_ExList_normal.bmp",
    L"Alarm_InfoLarge_normal.bmp", L"Alarm_InfoLarge_down.bmp", L"Alarm_InfoLarge_over.bmp",
    L"Alarm_InfoLarge_normal.bmp", L"Alarm_InfoNormal_normal.bmp", L"Alarm_InfoNormal_down.bmp",
    L"Alarm_InfoNormal_over.bmp", L"Alarm_InfoNormal_normal.bmp", L"Alarm_SmallBtn_normal.bmp",
    L"Alarm_SmallBtn_down.bmp", L"Alarm_SmallBtn_over.bmp", L"Alarm_SmallBtn_disable.bmp",
    L"Alarm_ShowBtn_normal.bmp", L"Alarm_ShowBtn_down.bmp", L"Alarm_ShowBtn_over.bmp", L"Alarm_ShowBtn_disable.bmp",
    L"Alarm_ShowBorder_normal.bmp", L"Alarm_ShowBorder_down.bmp", L"Alarm_ShowBorder_over.bmp",
    L"Alarm_ShowBorder_disable.bmp", L"Alarm_ShowList_normal.bmp", L"Alarm_ShowList_down.bmp",
    L"Alarm_ShowList_over.bmp", L"Alarm_ShowList_disable.bmp", L"Redio_normal.bmp", L"Redio_down.bmp",
    L"Redio_over.bmp", L"Redio_disable.bmp",
};

// Edges in pixels of the picture, not of the window: entry 4 runs from x 118 to 142, a part 24
// wide and 28 high. AlbumButtonTable refers to entries by position.
const RECT AlarmButtonRectTable[kAlarmButtonRectCount] = {
    {2, 0, 59, 21},    {59, 0, 115, 21},  {115, 0, 172, 21}, {0, 0, 111, 28},   {118, 0, 142, 28},
    {150, 0, 174, 28}, {183, 0, 209, 28}, {220, 0, 331, 28}, {339, 0, 363, 28}, {372, 0, 396, 28},
    {404, 0, 428, 28}, {440, 0, 551, 28}, {562, 0, 581, 28}, {591, 0, 617, 28}, {627, 0, 648, 28},
    {660, 0, 771, 28}, {779, 0, 800, 28}, {811, 0, 839, 28}, {0, 0, 59, 19},    {59, 0, 118, 19},
    {118, 0, 177, 19}, {177, 0, 236, 19}, {236, 0, 295, 19}, {295, 0, 354, 19}, {354, 0, 413, 19},
    {414, 0, 473, 19}, {0, 0, 111, 28},   {0, 0, 256, 26},   {0, 0, 105, 23},   {105, 0, 185, 23},
    {0, 0, 69, 16},    {0, 0, 25, 28},    {0, 0, 733, 9},    {0, 0, 74, 28},    {0, 0, 40, 23},
    {42, 0, 96, 23},   {98, 0, 152, 23},  {154, 0, 193, 23}, {195, 0, 225, 23}, {185, 0, 256, 23},
    {0, 0, 15, 15},
};

namespace {

// A row whose four states share one image family of four pictures.
constexpr tagAlarmButtonRow Row(UINT id, int firstImage, int rect, RECT initial)
{
    // A firstImage of 15 gives images 15 to 18, all cut at the same rectangle, so the pictures of
    // a group must share one layout.
    return {id, {firstImage, firstImage + 1, firstImage + 2, firstImage + 3}, {rect, rect, rect, rect}, initial};
}

// A row drawn from one picture in every state.
constexpr tagAlarmButtonRow Flat(UINT id, int image, int rect, RECT initial)
{
    return {id, {image, image, image, image}, {rect, rect, rect, rect}, initial};
}

} // namespace

// Callers name a button by its position here, not by its control id, so reordering rows changes
// which button they get. Row 4 reads: control 1101, images 31 to 34, part 4 of each, placed at x
// 125 to 149 and y 31 to 59, which is the part's own 24 by 28 pixels.
const tagAlarmButtonRow AlarmButtonTable[kAlarmButtonCount] = {
    Row(1099, 15, 0, {842, 2, 899, 23}),
    Row(1100, 15, 1, {899, 2, 955, 23}),
    Row(1098, 15, 2, {955, 2, 1012, 23}),
    Flat(1182, 31, 3, {7, 31, 118, 59}),
    Row(1101, 31, 4, {125, 31, 149, 59}),
    Row(1102, 31, 5, {157, 31, 181, 59}),
    Row(1186, 31, 6, {190, 31, 216, 59}),
    Flat(1183, 31, 7, {227, 31, 338, 59}),
    Row(1104, 31, 8, {346, 31, 370, 59}),
    Row(1103, 31, 9, {379, 31, 403, 59}),
    Row(1105, 31, 10, {411, 31, 435, 59}),
    Flat(1184, 31, 11, {447, 31, 558, 59}),
    Row(1187, 31, 12, {569, 31, 588, 59}),
    Row(1188, 31, 13, {598, 31, 624, 59}),
    Row(1189, 31, 14, {634, 31, 654, 59}),
    Flat(1185, 31, 15, {667, 31, 778, 59}),
    Row(1106, 31, 16, {786, 31, 807, 59}),
    Row(1107, 31, 17, {818, 31, 846, 59}),
    Row(1173, 23, 18, {287, 640, 346, 659}),
    Row(1180, 23, 19, {346, 640, 405, 659}),
    Row(1174, 23, 20, {405, 640, 464, 659}),
    Row(1177, 23, 21, {464, 640, 523, 659}),
    Row(1175, 23, 22, {523, 640, 582, 659}),
    Row(1176, 23, 23, {582, 640, 641, 659}),
    Row(1179, 23, 24, {641, 640, 700, 659}),
    Row(1178, 23, 25, {701, 640, 760, 659}),
    Row(1108, 59, 33, {865, 631, 939, 659}),
    Row(1166, 59, 33, {939, 631, 1013, 659}),
    Row(1181, 39, 30, {0, 0, 0, 0}),
    Row(1199, 19, 27, {10, 440, 266, 466}),
    Row(1200, 19, 27, {10, 466, 266, 492}),
    Row(1201, 19, 27, {10, 492, 266, 518}),
    Row(1202, 19, 27, {10, 518, 266, 546}),
    Row(1197, 35, 28, {0, 91, 105, 114}),
    Row(1198, 35, 29, {74, 91, 138, 114}),
    Row(1203, 43, 31, {894, 31, 919, 59}),
    Row(1204, 47, 31, {894, 31, 919, 59}),
    Row(1205, 55, 32, {0, 0, 0, 0}),
    Row(1206, 51, 32, {0, 0, 0, 0}),
    Row(4711, 59, 33, {791, 631, 865, 659}),
    Row(5067, 63, 34, {394, 66, 434, 89}),
    Row(5068, 63, 35, {436, 66, 490, 89}),
    Row(5069, 63, 36, {492, 66, 546, 89}),
    Row(5070, 63, 37, {548, 66, 587, 89}),
    Row(5071, 67, 38, {352, 66, 382, 89}),
    Row(5072, 71, 38, {352, 66, 382, 89}),
    Row(5073, 35, 39, {0, 0, 0, 0}),
    Row(5676, 75, 40, {245, 69, 260, 84}),
};

namespace {

// Picture sizes of the pieces, as the design cuts them.
constexpr SIZE kPieceSource[kAlarmFramePieceCount] = {
    {894, 288}, {894, 409}, {894, 69}, {129, 288}, {129, 409}, {129, 69}, {894, 1}, {129, 1},
    {894, 1},   {129, 1},   {1, 288},  {1, 409},   {1, 69},    {1, 1},    {1, 1},
};

// Destinations at the design size (x, y, width, height).
constexpr RECT kPieceDesign[kAlarmFramePieceCount] = {
    {0, 0, 894, 288},   {0, 289, 894, 409}, {0, 699, 894, 69},  {895, 0, 129, 288}, {895, 289, 129, 409},
    {895, 699, 129, 69}, {0, 288, 894, 1},  {895, 288, 129, 1}, {0, 698, 894, 1},   {895, 698, 129, 1},
    {894, 0, 1, 288},   {894, 289, 1, 409}, {894, 699, 1, 69},  {894, 288, 1, 1},   {894, 698, 1, 1},
};

// kPieceDesign keeps a width and height in the right and bottom fields, so its entries need this
// conversion: {895, 289, 129, 409} becomes the edges 895, 289, 1024, 698.
CRect FromXywh(int x, int y, int width, int height)
{
    return CRect(x, y, x + width, y + height);
}

} // namespace

// Unstretched, width and height are ignored. Stretched, pieces 0 to 5 keep their size, 6 to 9 grow
// in height, 10 to 12 in width, and the crossings 13 and 14 in both.
tagAlarmFramePiece AlarmFramePieceRect(int piece, bool stretched, int width, int height)
{
    if (piece < 0 || piece >= kAlarmFramePieceCount)
        return {};
    tagAlarmFramePiece out;
    out.source = kPieceSource[piece];
    if (!stretched) {
        const RECT& d = kPieceDesign[piece];
        out.destination = FromXywh(d.left, d.top, d.right, d.bottom);
        return out;
    }
    const int W = width;
    const int H = height;
    // Three quarters of the extra width go to the upper stretch row.
    int A = (3 * W - 900) / 4 - 543;
    // A and D are the rows added to the upper and lower stretch bands; together they make H - 767.
    // At 1280 x 1024, A is 735 - 543 = 192 and D is 1024 - 192 - 767 = 65.
    int D = H - A - 767;
    // A wide, low window has too little height for A, so the upper band takes all there is. At
    // 1920 x 1080, A and D start as 672 and -359 and end as 313 and 0.
    if (D < 0) {
        A = H - 767;
        D = 0;
    }
    // The outer columns stay 894 and 129 wide; the middle gets the rest, 897 at width 1920.
    const int middle = W - 1023;
    switch (piece) {
    case 0: out.destination = FromXywh(0, 0, 894, 288); break;
    case 1: out.destination = FromXywh(0, A + 289, 894, 409); break;
    case 2: out.destination = FromXywh(0, H - 69, 894, 69); break;
    case 3: out.destination = FromXywh(W - 129, 0, 129, 288); break;
    case 4: out.destination = FromXywh(W - 129, A + 289, 129, 409); break;
    case 5: out.destination = FromXywh(W - 129, H - 69, 129, 69); break;
    case 6: out.destination = FromXywh(0, 288, 894, A + 1); break;
    case 7: out.destination = FromXywh(W - 129, 288, 129, A + 1); break;
    // H - D - 70 equals A + 697, the last row of piece 1, so the lower band overlaps the block
    // above by one row and ends where the bottom pieces begin. At 1280 x 1024 it runs from 889 to
    // 955.
    case 8: out.destination = FromXywh(0, H - D - 70, 894, D + 1); break;
    case 9: out.destination = FromXywh(W - 129, H - D - 70, 129, D + 1); break;
    case 10: out.destination = FromXywh(894, 0, middle, 288); break;
    case 11: out.destination = FromXywh(894, A + 289, middle, 409); break;
    case 12: out.destination = FromXywh(894, H - 69, middle, 69); break;
    case 13: out.destination = FromXywh(894, 288, middle, A + 1); break;
    default: out.destination = FromXywh(894, H - D - 70, middle, D + 1); break;
    }
    return out;
}

// The handle belongs to the cache: callers select it into a device context but must not delete it.
HBITMAP GetAlarmSkinImage(int index)
{
    if (index < 0 || index >= kAlarmImageCount)
        return HBITMAP();
    return SkinImageCache::Instance().Find(CString(AlarmImageNameTable[index]));
}

// Only the size of rect counts; pieces are placed from the origin of pDC. A piece without a
// picture leaves its area untouched.
void PaintAlarmFramePiece(CDC* pDC, int piece, BOOL stretched, const RECT& rect)
{
    if (pDC == nullptr || piece < 0 || piece >= kAlarmFramePieceCount)
        return;
    const HBITMAP picture = GetAlarmSkinImage(piece);
    if (!picture)
        return;
    CDC memory;
    if (!memory.CreateCompatibleDC(pDC))
        return;
    const CRect whole(rect);
    const tagAlarmFramePiece place = AlarmFramePieceRect(piece, stretched != FALSE, whole.Width(), whole.Height());
    // The bitmap's real size is used here, not place.source, so the whole picture fills the
    // destination whatever its size.
    const SIZE size = SkinBitmapSize(picture);
    const HGDIOBJ old = memory.SelectObject(picture);
    pDC->StretchBlt(place.destination.left, place.destination.top, place.destination.Width(),
                    place.destination.Height(), &memory, 0, 0, size.cx, size.cy, SRCCOPY);
    memory.SelectObject(old);
}

// Order matters when stretched: pieces 8, 9 and 14 come after 1, 4 and 11 and cover the row they
// share.
void PaintAlarmFrame(CDC* pDC, BOOL stretched, const RECT& rect)
{
    for (int piece = 0; piece < kAlarmFramePieceCount; ++piece)
        PaintAlarmFramePiece(pDC, piece, stretched, rect);
}

void CreateAlarmButton(int row, CWnd* parent, CDC* pDC, CxSkinButton* button, const CString* caption,
                       COLORREF textColour)
{
    if (row < 0 || row >= kAlarmButtonCount || button == nullptr)
        return;
    const tagAlarmButtonRow& entry = AlarmButtonTable[row];
    button->Create(L"", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, entry.initial, parent, entry.id);
    HBITMAP states[4] = {};
    for (int state = 0; state < 4; ++state)
        states[state] = CutBitmapRect(pDC, GetAlarmSkinImage(entry.image[state]),
                                      AlarmButtonRectTable[entry.rect[state]]);
    button->SetSkin(states[0], states[1], states[2], states[3]);
    // The button keeps copies; the cut pictures are the factory's to release.
    for (HBITMAP state : states)
        if (state)
            DeleteObject(state);
    if (caption != nullptr && !caption->IsEmpty()) {
        button->SetText(*caption);
        button->m_clrCaption = textColour;
    }
}

// Needs the window made by CreateAlarmButton; on any early return the button keeps the faces it
// had.
void FlattenAlarmCaption(int row, CDC* pDC, CxSkinButton* button)
{
    if (row < 0 || row >= kAlarmButtonCount || button == nullptr || !button->GetSafeHwnd())
        return;
    const tagAlarmButtonRow& entry = AlarmButtonTable[row];
    const HBITMAP picture = GetAlarmSkinImage(entry.image[0]);
    if (!picture)
        return;
    // The strip's colour just right of the caption's box.
    const RECT box = AlarmButtonRectTable[entry.rect[0]];
    const SIZE size = SkinBitmapSize(picture);
    CDC memory;
    if (!memory.CreateCompatibleDC(pDC))
        return;
    const HGDIOBJ old = memory.SelectObject(picture);
    // For row 3 the box ends at x 111, so the pixel read is x 113, y 14, in the gap before the
    // next part at 118. The minimum keeps x inside a narrower picture.
    const COLORREF strip = memory.GetPixel(std::min<int>(box.right + 2, size.cx - 1), (box.top + box.bottom) / 2);
    memory.SelectObject(old);
    if (strip == CLR_INVALID)
        return;
    CBitmap flat;
    // Compatible with pDC, not memory: a new memory context holds a monochrome bitmap, and one
    // matched to it would lose the colour.
    if (!flat.CreateCompatibleBitmap(pDC, box.right - box.left, box.bottom - box.top))
        return;
    CBitmap* oldFlat = memory.SelectObject(&flat);
    memory.FillSolidRect(0, 0, box.right - box.left, box.bottom - box.top, strip);
    // Releases flat before SetSkin reads it. Its bitmap is destroyed on return, so this too relies
    // on the button keeping copies.
    memory.SelectObject(oldFlat);
    const HBITMAP face = flat;
    button->SetSkin(face, face, face, face);
    button->m_bDownOnPress = 0;
}

CRect AlarmPopUpRect(const tagAlarmPopUpPlace& place)
{
    auto centred = [](const RECT& over) {
        const CRect area(over);
        // A 1920 x 1080 area gives offsets of 448 and 156; one smaller than the design gives
        // negative ones, such as -24 for 720 rows.
        const int x = area.left + (area.Width() - kAlarmDesignWidth) / 2;
        const int y = area.top + (area.Height() - kAlarmDesignHeight) / 2;
        return CRect(x, y, x + kAlarmDesignWidth, y + kAlarmDesignHeight);
    };
    if (place.monitorFound)
        return centred(place.monitor);
    if (place.panelFullScreen)
        return centred(place.primaryScreen);
    // The panel is maximised at start on a screen of 768 rows or less: the
    // corner stays on it, and the close button with it, as the bottom bar's
    // button places it.
    if (place.panelMaximised) {
        CRect centre = centred(place.panelMonitor);
        // Moves right or down only: a top 24 rows above the monitor moves by 24, a corner already
        // inside by 0. Any excess then hangs over the right or bottom edge.
        centre.OffsetRect(std::max<LONG>(0, place.panelMonitor.left - centre.left),
                          std::max<LONG>(0, place.panelMonitor.top - centre.top));
        return centre;
    }
    return CRect(place.panel);
}
