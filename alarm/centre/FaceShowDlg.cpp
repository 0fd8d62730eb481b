/*
 * Shows the face pictures that the device service reports for one channel. BindChannel stores the
 * device, channel and stream of an event and empties the strip; after that AddFace takes an event
 * only if ReadFaceEvent finds the same three values and a usable picture path, then puts it at the
 * front of the queue and reloads the tiles. Tile i shows queue entry i, so a tile number found
 * under the mouse leads straight to its face. The strip owns the one-face window, which is created
 * once with it and from then on only filled, moved, shown and hidden.
 */
#include "alarm/centre/FaceShowDlg.h"

#include "core/context/CommonData.h"
#include "core/language/InitLanguage.h"
#include "platform/dorvan/Dorvan.h"
#include "platform/win/CodePage.h"
#include "platform/win/Cursor.h"
#include "platform/win/Dc.h"
#include "platform/win/FileApi.h"
#include "platform/win/Time.h"
#include "platform/win/WinUser.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace {

constexpr COLORREF kFaceBack = RGB(27, 27, 27);
constexpr COLORREF kFaceTimeText = RGB(179, 179, 179);
constexpr int kFaceTileMargin = 2;

void StyleFaceStatic(CStaticEx& label)
{
    label.m_clrStaticBk = kFaceBack;
    label.m_bBoxMode = TRUE;
}

} // namespace

std::optional<tagFaceEntry> ReadFaceEvent(const tagLogicMsg& event, const char* deviceId, int channel, int stream)
{
    // Events of other sources are turned away first, before the path is read or the disk touched.
    if (event.GetDeviceId() != deviceId || event.GetInt(FaceField::kChannel) != channel ||
        event.GetInt(FaceField::kStream) != stream)
        return std::nullopt;
    // The path must end inside its field: a text that runs on is no path.
    char path[FaceField::kPathWidth];
    if (!event.GetBytes(FaceField::kPath, path, sizeof path) || memchr(path, 0, sizeof path) == nullptr)
        return std::nullopt;
    std::error_code error;
    const std::wstring wide = kavo::ToWide(path);
    // With the error code argument the check does not throw: a missing file or an unreadable
    // folder just counts as no regular file.
    if (wide.empty() || !std::filesystem::is_regular_file(kavo::NativePath(wide.c_str()), error))
        return std::nullopt;
    tagFaceEntry face;
    face.width = event.GetInt(FaceField::kWidth);
    face.height = event.GetInt(FaceField::kHeight);
    face.path = CString(wide.c_str());
    face.time = event.GetInt(FaceField::kTime);
    return face;
}

// The oldest leaves from the back before the new one enters at the front, so the queue stays
// within the number of tiles and every index below Size() is a valid tile.
void CFaceQueue::Add(tagFaceEntry face)
{
    if (m_faces.size() >= kFaceTiles)
        m_faces.pop_back();
    m_faces.push_front(std::move(face));
}

// Tiles fill the rows from left to right. Tile 13 is column 1 of row 1: left and top are 82 + 2 =
// 84, right and bottom 164, which leaves a gap of 2 to the next tile.
RECT FaceTileRect(int tile)
{
    const int left = (tile % kFaceTilesPerRow) * kFaceTileStep + kFaceTileMargin;
    const int top = (tile / kFaceTilesPerRow) * kFaceTileStep + kFaceTileMargin;
    return RECT{left, top, left + kFaceTileSize, top + kFaceTileSize};
}

// --- the one-face window ---

BEGIN_MESSAGE_MAP(CFaceShowOneDlg, CDialog)
    ON_WM_CREATE()
    ON_WM_RBUTTONDOWN()
    ON_WM_LBUTTONDOWN()
    ON_WM_CTLCOLOR()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CFaceShowOneDlg::CFaceShowOneDlg() : CDialog(IDD, nullptr), m_brush(CreateSolidBrush(kFaceBack)) {}

// The brush is made in the constructor and handed out by OnCtlColor, so it has to last as long as
// this object.
CFaceShowOneDlg::~CFaceShowOneDlg()
{
    DeleteObject(m_brush);
}

int CFaceShowOneDlg::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    // Returning -1 makes the window's creation fail, so no child controls are made for it.
    if (CDialog::OnCreate(lpCreateStruct) == -1)
        return -1;
    CInitLanguage::GetInstance()->TranslateWindow(this);
    StyleFaceStatic(m_picture);
    m_picture.Create(L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, kFaceTileSize, kFaceTileSize), this, kPictureId);
    StyleFaceStatic(m_time);
    m_time.m_clrStaticText = kFaceTimeText;
    m_time.Create(L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, kTimeWidth, kTimeHeight), this, kTimeId);
    return 0;
}

// The window must exist, as its two controls are moved here. ShowTileFace sizes the window itself
// to match: the picture on top, the time line below it.
void CFaceShowOneDlg::ShowFace(const tagFaceEntry& face)
{
    m_picture.MoveWindow(0, 0, face.width, face.height);
    m_picture.LoadBitmapFile(face.path);
    std::tm local{};
    const __time64_t time = face.time;
    CString text;
    // A time that cannot be converted to local time leaves the text empty, which also clears the
    // time of the face shown before.
    if (_localtime64_s(&local, &time) == 0)
        text.Format(L"%02d:%02d:%02d", local.tm_hour, local.tm_min, local.tm_sec);
    // Centred under the picture: for a face 120 wide and 160 high the label starts at 35, 160.
    m_time.MoveWindow((face.width - kTimeWidth) / 2, face.height, kTimeWidth, kTimeHeight);
    m_time.SetText(text);
}

// Only hidden, not destroyed: ShowTileFace needs the window again for the next click.
void CFaceShowOneDlg::OnRButtonDown(UINT, CPoint)
{
    ShowWindow(SW_HIDE);
}

void CFaceShowOneDlg::OnLButtonDown(UINT, CPoint point)
{
    // Moved by its picture as by a caption.
    CPoint screen = point;
    // The non-client message carries screen coordinates, while the point arrives in client ones.
    ClientToScreen(&screen);
    SendMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(screen.x, screen.y));
}

HBRUSH CFaceShowOneDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
    return m_brush;
}

BOOL CFaceShowOneDlg::OnEraseBkgnd(CDC* pDC)
{
    CRect client;
    GetClientRect(&client);
    pDC->FillSolidRect(&client, kFaceBack);
    return TRUE;
}

// --- the strip ---

BEGIN_MESSAGE_MAP(CFaceShowDlg, CDialog)
    ON_WM_CREATE()
    ON_WM_CLOSE()
    ON_WM_MOUSEMOVE()
    ON_WM_SETCURSOR()
    ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

CFaceShowDlg::CFaceShowDlg() : CDialog(IDD, nullptr) {}

// Destroyed here, while the tiles and the one-face window are still alive as members.
CFaceShowDlg::~CFaceShowDlg()
{
    DestroyWindow();
}

int CFaceShowDlg::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CDialog::OnCreate(lpCreateStruct) == -1)
        return -1;
    CInitLanguage::GetInstance()->TranslateWindow(this);
    for (int i = 0; i < kFaceTiles; ++i) {
        StyleFaceStatic(m_tiles[i]);
        m_tiles[i].Create(L"", WS_CHILD | WS_VISIBLE, CRect(FaceTileRect(i)), this, kFirstTileId + i);
    }
    if (m_one.Create(CFaceShowOneDlg::IDD, this))
        m_one.ShowWindow(SW_HIDE);
    return 0;
}

void CFaceShowDlg::ClearTiles()
{
    for (CStaticEx& tile : m_tiles) {
        tile.m_clrStaticBk = kFaceBack;
        if (tile.GetSafeHwnd())
            tile.SetText(L"");
    }
}

// The old faces go together with the old source, so pictures of two channels never mix in the
// queue. The hover state is reset too, or a click without a mouse move could still refer to a tile
// of the previous channel.
void CFaceShowDlg::BindChannel(const tagLogicMsg& event)
{
    std::memset(m_deviceId, 0, sizeof m_deviceId);
    const std::string id = event.GetDeviceId();
    // At most 31 bytes are copied into the zeroed field, so the id stays terminated.
    std::memcpy(m_deviceId, id.data(), std::min(id.size(), sizeof m_deviceId - 1));
    m_channel = event.GetInt(FaceField::kChannel);
    m_stream = event.GetInt(FaceField::kStream);
    ClearTiles();
    m_hoverTile = -1;
    m_hover = false;
    m_faces.Clear();
}

void CFaceShowDlg::AddFace(tagLogicMsg& event)
{
    std::optional<tagFaceEntry> face = ReadFaceEvent(event, m_deviceId, m_channel, m_stream);
    if (!face)
        return;
    m_faces.Add(std::move(*face));
    // Every picture moves one tile on when a face is added, so all filled tiles are loaded again,
    // not just the first.
    for (size_t i = 0; i < m_faces.Size(); ++i)
        if (m_tiles[i].GetSafeHwnd())
            m_tiles[i].LoadBitmapFile(m_faces.At(i).path);
}

void CFaceShowDlg::HideFaces()
{
    if (m_one.GetSafeHwnd())
        m_one.ShowWindow(SW_HIDE);
    if (GetSafeHwnd())
        ShowWindow(SW_HIDE);
}

// The base handler is not called, so the strip stays visible after the request is posted;
// HideFaces is what takes it off the screen.
void CFaceShowDlg::OnClose()
{
    CCommonData* context = CCommonData::PeekInstance();
    if (context == nullptr || context->m_dorvan == nullptr)
        return;
    tagLogicMsg request = MakeLogicMsg(DORVAN_FACE_DETECT_OFF);
    request.SetInt(LogicField::kArg1, m_stream);
    request.SetInt(FaceField::kChannel, m_channel);
    request.SetDeviceId(m_deviceId);
    context->m_dorvan->PostRequest(&request);
}

// A tile's right and bottom edges do not belong to it. In the first row x = 81 is still tile 0, 82
// and 83 fall in the gap and give -1, and 84 is tile 1.
int CFaceShowDlg::TileAt(CPoint point)
{
    for (int i = 0; i < kFaceTiles; ++i)
        if (CRect(FaceTileRect(i)).PtInRect(point))
            return i;
    return -1;
}

void CFaceShowDlg::OnMouseMove(UINT, CPoint point)
{
    m_hoverTile = TileAt(point);
    m_hover = m_hoverTile >= 0;
}

BOOL CFaceShowDlg::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    if (m_hover) {
        SetCursor(LoadCursor(HINSTANCE(), IDC_HAND));
        return TRUE;
    }
    return CDialog::OnSetCursor(pWnd, nHitTest, message);
}

// Uses the tile found by the last mouse move, the same one that decided on the hand cursor.
void CFaceShowDlg::OnLButtonDown(UINT, CPoint)
{
    if (m_hoverTile >= 0)
        ShowTileFace(m_hoverTile);
}

void CFaceShowDlg::ShowTileFace(int tile)
{
    // Tiles without a face yet are ignored: with three faces queued, only tiles 0 to 2 open the
    // window.
    if (tile < 0 || static_cast<size_t>(tile) >= m_faces.Size() || !m_one.GetSafeHwnd())
        return;
    const tagFaceEntry& face = m_faces.At(static_cast<size_t>(tile));
    m_one.ShowFace(face);
    CRect strip;
    GetWindowRect(&strip);
    const RECT place = FaceTileRect(tile);
    // The window's bottom edge meets the top of the strip: with the strip at 700 and a face 160
    // high, the top is 700 - 160 - 20 = 520.
    m_one.SetWindowPos(nullptr, strip.left + place.left, strip.top - face.height - CFaceShowOneDlg::kTimeHeight,
                       face.width, face.height + CFaceShowOneDlg::kTimeHeight, SWP_NOZORDER | SWP_SHOWWINDOW);
}
