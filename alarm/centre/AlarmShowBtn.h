#pragma once

// CAlarmShowBtn: the owner-drawn tile that stands for one alarm source in the
// alarm centre's tile view: a bevelled frame, the state icon, up to five
// lines of text and counters, and a tooltip. It holds no source identity:
// its parent finds the tile's record by the tile and is told of its clicks.
// A state that did not change repaints nothing; one that did repaints only
// its own band.

#include "platform/win/Button.h"
#include "platform/win/ImageList.h"

#include <memory>

class CAlarmShowBtn;
class CToolTipCtrl;

// What a tile asks of the window it stands in.
class IAlarmTileParent
{
public:
    virtual ~IAlarmTileParent() = default;
    // A click on the tile: the screen point (null when none) and whether a
    // menu may follow.
    virtual void OnTileClick(CAlarmShowBtn* tile, const POINT* screen, bool menu) = 0;
    // A double click on a head tile after its expanded flag flipped.
    virtual void OnHeadTileToggled(CAlarmShowBtn* tile) = 0;
    // Whether a left click arms: the "Defend" switch is on and the user may arm.
    virtual bool MayArmByClick() = 0;
};

// Tile kinds of the device grid's records.
inline constexpr int kTileKindHead = 7;
inline constexpr int kTileKindZone = 8;
// A tile writes its lines this far in from its left and right edges.
inline constexpr int kTileTextMargin = 6;

// The frame colours (left outer, left inner, top outer, top inner, right
// outer, right inner, bottom outer, bottom inner, face) of a tile.
struct tagTileColours
{
    COLORREF edge[8];
    COLORREF face;
};
const tagTileColours& AlarmTileColours(int kind, bool selected);
// The tile image list's icon of a tile in that state; -1 for a head tile.
int AlarmTileIcon(int kind, int alarmState, int armState);

class CAlarmShowBtn : public CButton
{
public:
    // The icon band and the counter bands, in tile client coordinates.
    static constexpr RECT kMarkRect = {6, 3, 22, 19};

    CAlarmShowBtn();
    ~CAlarmShowBtn() override;

    void SetInfo(int kind, const CString& first, const CString& second, const CString& third, bool online,
                 bool redraw);
    // 0 none, 1 alarm, 2 alarm ended (the dark phase of blinking).
    void SetAlarmState(int state);
    // 0 not armed, 1 armed, 2 arming sent and not yet confirmed.
    void SetArmState(int state);
    // Head tiles: the channel, alarm and armed counts.
    void SetCounts(int channels, int alarms, int armed);
    // iDms kind tiles: the alarm count.
    void SetAlarmCount(int count);
    // Selected as the chosen source; repaints the whole tile.
    void SetSelected(bool selected);
    CString GetToolTipText() const;

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

    CImageList m_images;
    CString m_first;
    CString m_second;
    CString m_third;
    int m_kind = 0;
    int m_alarmState = 0;
    int m_armState = 0;
    int m_offline = 0;
    int m_selected = 0;
    int m_channelCount = 0;
    int m_alarmCount = 0;
    int m_armedCount = 0;
    int m_idmsAlarmCount = 0;
    int m_page = -1;
    int m_expanded = 0;
    CString m_kindText;
    CString m_tipText;

protected:
    void OnLButtonDown(UINT nFlags, CPoint point);
    void OnRButtonDown(UINT nFlags, CPoint point);
    void OnLButtonDblClk(UINT nFlags, CPoint point);
    void OnMouseMove(UINT nFlags, CPoint point);
    BOOL OnEraseBkgnd(CDC* pDC);
    DECLARE_MESSAGE_MAP()

private:
    IAlarmTileParent* Parent() const;
    void InvalidateBand(int left, int top, int right, int bottom);
    std::unique_ptr<CToolTipCtrl> m_toolTip;
};
