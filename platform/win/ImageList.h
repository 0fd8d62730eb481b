#pragma once

// CImageList: a list of same-sized images (icons of trees and lists, marks of
// buttons) under one HIMAGELIST of the handle table, drawn by index; and the
// one image drag of the process (BeginDrag .. EndDrag), shown over the screen
// while a tree item is dragged. Interface thread only.

#include "platform/win/Object.h"
#include "platform/win/WinTypes.h"

class CBitmap;
class CDC;
class CWnd;

// Creation flags.
inline constexpr UINT ILC_MASK = 0x0001;
inline constexpr UINT ILC_COLOR = 0x0000;
inline constexpr UINT ILC_COLORDDB = 0x00FE;
inline constexpr UINT ILC_COLOR4 = 0x0004;
inline constexpr UINT ILC_COLOR8 = 0x0008;
inline constexpr UINT ILC_COLOR16 = 0x0010;
inline constexpr UINT ILC_COLOR24 = 0x0018;
inline constexpr UINT ILC_COLOR32 = 0x0020;

// Drawing styles.
inline constexpr UINT ILD_NORMAL = 0x0000;
inline constexpr UINT ILD_TRANSPARENT = 0x0001;
inline constexpr UINT ILD_BLEND25 = 0x0002;
inline constexpr UINT ILD_FOCUS = ILD_BLEND25;
inline constexpr UINT ILD_BLEND50 = 0x0004;
inline constexpr UINT ILD_SELECTED = ILD_BLEND50;
inline constexpr UINT ILD_BLEND = ILD_BLEND50;
inline constexpr UINT ILD_MASK = 0x0010;

class CImageList : public CObject
{
    DECLARE_DYNAMIC(CImageList)
public:
    CImageList() = default;
    ~CImageList() override;
    CImageList(const CImageList&) = delete;
    CImageList& operator=(const CImageList&) = delete;

    HIMAGELIST m_hImageList;

    // Images of cx x cy pixels. With ILC_MASK (or ILC_COLOR32, whose alpha is
    // kept) images have transparent parts; without, they are opaque. The list
    // grows as needed. A list created again drops its old images.
    BOOL Create(int cx, int cy, UINT nFlags, int nInitial, int nGrow);
    BOOL DeleteImageList();
    BOOL Attach(HIMAGELIST hImageList);
    HIMAGELIST Detach();
    HIMAGELIST GetSafeHandle() const { return m_hImageList; }
    operator HIMAGELIST() const { return m_hImageList; }
    // The CImageList of a handle: the one holding it, else a wrapper kept with it.
    static CImageList* FromHandle(HIMAGELIST hImageList);

    int GetImageCount() const;
    BOOL GetIconSize(int* cx, int* cy) const;
    COLORREF SetBkColor(COLORREF cr);
    COLORREF GetBkColor() const;

    // A bitmap adds width / cx images, cut from its left; the mask bitmap is
    // white where the image is transparent, or the mask colour marks those
    // pixels. Icons are scaled to the list's size. Each returns the index of
    // the first image added, or -1.
    int Add(CBitmap* pbmImage, CBitmap* pbmMask);
    int Add(CBitmap* pbmImage, COLORREF crMask);
    int Add(HICON hIcon);
    BOOL Replace(int nImage, CBitmap* pbmImage, CBitmap* pbmMask);
    // nImage -1 appends; returns the index replaced or added, or -1.
    int Replace(int nImage, HICON hIcon);
    // nImage -1 removes every image.
    BOOL Remove(int nImage);

    // ILD_NORMAL draws over the background colour when one is set, else
    // transparently; ILD_TRANSPARENT always transparently; ILD_BLEND25/50 tint
    // with the highlight colour; ILD_MASK draws the mask (black = image).
    BOOL Draw(CDC* pDC, int nImage, POINT pt, UINT nStyle);
    // A new icon of the image; the caller destroys it (DestroyIcon).
    HICON ExtractIcon(int nImage);

    // The drag image: a copy of image nImage whose point ptHotSpot follows
    // the drag position. Positions are relative to the lock window's upper
    // left corner (its window rectangle), or the screen when it is none or
    // the desktop. Starting a drag ends one in progress.
    BOOL BeginDrag(int nImage, CPoint ptHotSpot);
    static BOOL DragEnter(CWnd* pWndLock, CPoint point);
    static BOOL DragMove(CPoint pt);
    static BOOL DragShowNolock(BOOL bShow);
    static BOOL DragLeave(CWnd* pWndLock);
    static void EndDrag();
    // The list holding the drag image while a drag runs (else nullptr), with
    // the drag position and the hot spot.
    static CImageList* GetDragImage(LPPOINT lpPoint, LPPOINT lpPointHotSpot);
};
