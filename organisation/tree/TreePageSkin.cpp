/*
 * Builds the shared look of the tree pages from pictures held in the skin image cache. A page
 * calls the button and icon functions once to set itself up and the background function whenever
 * it paints. The cached pictures are only borrowed, while the pieces cut from them for the buttons
 * are made and deleted here.
 */
#include "organisation/tree/TreePageSkin.h"

#include "core/language/InitLanguage.h"
#include "platform/win/Dc.h"
#include "platform/win/ImageList.h"
#include "platform/win/Resource.h"
#include "platform/win/WinApp.h"
#include "toolkit/BitmapCut.h"
#include "toolkit/SkinImageCache.h"
#include "toolkit/SkinPaint.h"
#include "toolkit/xSkinButton.h"

#include <algorithm>

namespace {

constexpr int kBottomHeight = 39;
constexpr int kPageWidth = 167;

} // namespace

void CreateTreePageButtons(CWnd* page, const wchar_t* family, std::span<const tagTreePageButton> rows,
                           std::span<CxSkinButton> buttons)
{
    SkinImageCache& cache = SkinImageCache::Instance();
    const CString name(family);
    const HBITMAP normal = cache.Find(name + L"_normal.bmp");
    const HBITMAP down = cache.Find(name + L"_down.bmp");
    const HBITMAP over = cache.Find(name + L"_over.bmp");
    CClientDC dc(page);
    // The shorter span bounds the loop, so rows beyond the last button are left out and not
    // written past the end.
    const std::size_t count = std::min(rows.size(), buttons.size());
    for (std::size_t i = 0; i < count; ++i) {
        const tagTreePageButton& row = rows[i];
        CxSkinButton& button = buttons[i];
        button.Create(L"", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, row.place, page, row.id);
        const HBITMAP pictures[3] = {CutBitmapRect(&dc, normal, row.source), CutBitmapRect(&dc, down, row.source),
                                     CutBitmapRect(&dc, over, row.source)};
        // The normal piece serves as both first and fourth picture but stands once in the array,
        // so the loop below deletes it once.
        button.SetSkin(pictures[0], pictures[1], pictures[2], pictures[0]);
        for (HBITMAP picture : pictures) {
            if (picture)
                DeleteObject(picture);
        }
        button.SetText(LangText(row.caption));
        button.m_clrCaption = RGB(255, 255, 255);
    }
}

void LoadTreePageIcons(CImageList& images, std::span<const int> icons)
{
    // Icons are added in span order, so reordering the span changes the image index each tree item
    // must use.
    images.Create(16, 16, ILC_COLOR | ILC_MASK, 1, 1);
    for (int icon : icons)
        images.Add(LoadIcon(AfxGetInstanceHandle(), MAKEINTRESOURCE(icon)));
}

void PaintTreePageBackground(CWnd* page, CDC* pDC)
{
    CRect window;
    page->GetWindowRect(&window);
    // Only the height of the screen rectangle is used; drawing starts at 0, 0. A page 400 high
    // gets the middle picture over 0 to 361 and the bottom one from 361 on.
    const int height = window.Height();
    SkinImageCache& cache = SkinImageCache::Instance();
    if (HBITMAP middle = cache.Find(L"DeviceTree_mid.bmp"))
        StretchBitmap(pDC, middle, CRect(0, 0, kPageWidth, height - kBottomHeight));
    if (HBITMAP bottom = cache.Find(L"DeviceTree_bg.bmp"))
        DrawBitmapAt(pDC, bottom, 0, height - kBottomHeight, kPageWidth, kBottomHeight);
}
