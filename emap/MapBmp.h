#pragma once

// CMapBmp: the map window's skin; creates its nine skinned controls from
// "map_config.ini" and shows, hides and enables them as groups.

#include "toolkit/LoadBmp.h"
#include "toolkit/SkinCbx.h"
#include "toolkit/xSkinButton.h"

enum MapControlId : UINT
{
    IDC_MAP_MAPFULL = 145,
    IDC_MAP_QUIT = 146,
    IDC_MAP_HIDE = 147,
    IDC_MAP_VIDEO = 1002,
    IDC_MAP_CLOSE = 1032,
    IDC_MAP_TREE = 1106,
    IDC_MAP_SEARCH_COMBO = 1157,
    IDC_MAP_SEARCH = 1159,
    IDC_MAP_PTZ = 1160,
    IDC_MAP_TALK = 1161,
    IDC_MAP_SEND = 1162,
};

class CMapBmp : public CLoadBmp
{
public:
    ~CMapBmp() override = default;

    void LoadControls() override;
    virtual void DrawPicture(CDC* pDC, const RECT& rect);
    virtual void EnableControls(BOOL enable);
    virtual void EnableVideoControls(BOOL enable);
    virtual void ShowControls(BOOL show);
    virtual void SaveButtonRects();
    // The "mapfull" button is the full view's way back: there it has the face
    // and tip of a way back, in the normal view its own.
    void ShowFullViewFace(BOOL full);
    // A window of another size than the skin's picture (over a maximised
    // main window): the top right buttons keep to its right edge, the video
    // pane's buttons to its bottom edge, and its face is the picture
    // stretched or cut at the column left of the top right buttons and at
    // the given row, so that each button's face stays under its button.
    void PlaceAlongEdges(int wider, int taller);
    void PaintFace(CDC* pDC, int seamRow);

    CxSkinButton m_btnSend;
    CxSkinButton m_btnPtz;
    CxSkinButton m_btnTalk;
    CxSkinButton m_btnClose;
    CxSkinButton m_btnHide;
    CxSkinButton m_btnQuit;
    CxSkinButton m_btnMapFull;
    CxSkinButton m_btnSearch;
    CSkinCbx m_cbxSearch;
    HBITMAP m_hPicture = {};
    RECT m_rcClose = {};
    RECT m_rcSend = {};
    RECT m_rcPtz = {};
    RECT m_rcTalk = {};

private:
    void CreateButton(LPCTSTR name, CxSkinButton& button, UINT id, LPCTSTR caption);
    template <class F>
    void ForEachControl(F f);
};
