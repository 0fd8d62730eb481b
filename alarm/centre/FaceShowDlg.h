#pragma once

// CFaceShowDlg (template 308): the strip of the last 24 face pictures of the
// channel that face detection runs on, newest first, owned by the live view
// and created hidden. A click on a tile shows that picture at its own size
// with its capture time in the one-face window CFaceShowOneDlg (template
// 309), a pop-up owned by the strip so that it may stand above it. Closing the strip asks the device service to
// stop face detection; its answer hides both.

#include "core/roles/LiveViewTargets.h"
#include "core/roles/RoutedWindows.h"
#include "platform/dorvan/LogicMsg.h"
#include "platform/win/Dialog.h"
#include "platform/win/GdiObject.h"
#include "toolkit/StaticEx.h"

#include <array>
#include <cstdint>
#include <deque>
#include <optional>

// One face picture of event 1103.
struct tagFaceEntry
{
    int width = 0;
    int height = 0;
    CString path;
    int64_t time = 0;
};

inline constexpr int kFaceTiles = 24;
inline constexpr int kFaceTilesPerRow = 12;
inline constexpr int kFaceTileStep = 82;
inline constexpr int kFaceTileSize = 80;
inline constexpr int kFaceStripWidth = 1000;
inline constexpr int kFaceStripHeight = 200;

// Fields of events 1101 and 1103 and of request 1102.
namespace FaceField {
constexpr size_t kChannel = 12;
constexpr size_t kWidth = 16;
constexpr size_t kHeight = 20;
constexpr size_t kTime = 24;
constexpr size_t kStream = 40;
constexpr size_t kPath = 304;
constexpr size_t kPathWidth = 256;
} // namespace FaceField

// The face entry of event 1103 for the bound device, channel and stream;
// none for another source, a path without its terminating zero inside its
// field, or a path that is not a regular file.
std::optional<tagFaceEntry> ReadFaceEvent(const tagLogicMsg& event, const char* deviceId, int channel, int stream);

// The newest first, at most 24: a new face drops the oldest.
class CFaceQueue
{
public:
    void Add(tagFaceEntry face);
    void Clear() { m_faces.clear(); }
    size_t Size() const { return m_faces.size(); }
    const tagFaceEntry& At(size_t index) const { return m_faces[index]; }

private:
    std::deque<tagFaceEntry> m_faces;
};

// The place of tile i in the strip's client area.
RECT FaceTileRect(int tile);

class CFaceShowOneDlg : public CDialog
{
public:
    enum { IDD = 309 };
    static constexpr UINT kPictureId = 1001;
    static constexpr UINT kTimeId = 1002;
    static constexpr int kTimeWidth = 50;
    static constexpr int kTimeHeight = 20;

    CFaceShowOneDlg();
    ~CFaceShowOneDlg() override;

    // Sizes the picture to the face, loads it and writes its capture time.
    void ShowFace(const tagFaceEntry& face);

    CStaticEx m_picture;
    CStaticEx m_time;

protected:
    int OnCreate(LPCREATESTRUCT lpCreateStruct);
    void OnRButtonDown(UINT nFlags, CPoint point);
    void OnLButtonDown(UINT nFlags, CPoint point);
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    // The window's own background in its brush's colour, as its colour
    // answer gives it on Windows.
    BOOL OnEraseBkgnd(CDC* pDC);
    void OnOK() override {}
    void OnCancel() override {}
    DECLARE_MESSAGE_MAP()

private:
    HBRUSH m_brush;
};

class CFaceShowDlg : public CDialog, public IFaceShowDlgRouting, public IFaceShowLiveTarget
{
public:
    enum { IDD = 308 };
    static constexpr UINT kFirstTileId = 1001;

    CFaceShowDlg();
    ~CFaceShowDlg() override;

    void BindChannel(const tagLogicMsg& event) override;
    void AddFace(tagLogicMsg& event) override;
    void HideFaces() override;

    // The tile under a point of the client area, -1 for none.
    int TileAt(CPoint point);
    void ShowTileFace(int tile);

    std::array<CStaticEx, kFaceTiles> m_tiles;
    char m_deviceId[32] = {};
    int m_channel = 0;
    int m_stream = 0;
    CFaceQueue m_faces;
    bool m_hover = false;
    int m_hoverTile = -1;
    CFaceShowOneDlg m_one;

protected:
    int OnCreate(LPCREATESTRUCT lpCreateStruct);
    void OnClose();
    void OnMouseMove(UINT nFlags, CPoint point);
    BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    void OnLButtonDown(UINT nFlags, CPoint point);
    void OnOK() override {}
    void OnCancel() override {}
    DECLARE_MESSAGE_MAP()

private:
    void ClearTiles();
};
