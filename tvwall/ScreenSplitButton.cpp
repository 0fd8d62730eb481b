/*
 * Creates a skinned split button from its table row and cuts its state images out of the cached
 * skin pictures.
 */
#include "tvwall/ScreenSplitButton.h"

#include "platform/win/CString.h"
#include "platform/win/Dc.h"
#include "toolkit/BitmapCut.h"
#include "toolkit/SkinImageCache.h"
#include "toolkit/xSkinButton.h"

// Each cut is 31 wide and 27 high, and the rows start 30 apart: the 9 split takes 64 to 91, the
// next begins at 94. The places are all empty, so the caller has to size the buttons after
// creating them.
const std::array<tagScreenSplitButton, kScreenSplitButtonCount> ScreenSplitButtonTable = {{
    {1, 4744, {9, 4, 40, 31}, {0, 0, 0, 0}},
    {4, 4745, {9, 34, 40, 61}, {0, 0, 0, 0}},
    {9, 4746, {9, 64, 40, 91}, {0, 0, 0, 0}},
    {16, 4747, {9, 94, 40, 121}, {0, 0, 0, 0}},
    {25, 4748, {9, 124, 40, 151}, {0, 0, 0, 0}},
    {36, 4749, {9, 154, 40, 181}, {0, 0, 0, 0}},
}};

void CreateScreenSplitButton(int index, CWnd* parent, CDC* dc, CxSkinButton* button, const CString* caption,
                             COLORREF captionColour)
{
    if (!button || index < 0 || index >= kScreenSplitButtonCount)
        return;
    const tagScreenSplitButton& row = ScreenSplitButtonTable[static_cast<size_t>(index)];
    button->Create(L"", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, row.place, parent, row.id);
    // The order must stay normal, down, over, disable, since the images go to SetSkin by position.
    static const wchar_t* const kStates[] = {L"TvWall_Wnd_normal.bmp", L"TvWall_Wnd_down.bmp", L"TvWall_Wnd_over.bmp",
                                             L"TvWall_Wnd_disable.bmp"};
    HBITMAP images[4];
    SkinImageCache& cache = SkinImageCache::Instance();
    for (int state = 0; state < 4; ++state) {
        const HBITMAP picture = cache.Find(CString(kStates[state]));
        // A picture missing from the cache leaves only that state without an image.
        images[state] = picture != HBITMAP() ? CutBitmapRect(dc, picture, row.source) : HBITMAP();
    }
    button->SetSkin(images[0], images[1], images[2], images[3]);
    if (caption) {
        button->SetText(*caption);
        button->m_clrCaption = captionColour;
    }
}
