// The built-in tables' creators of combo boxes and the slice slider.

#include "platform/win/GdiObject.h"
#include "toolkit/SkinCbx.h"
#include "toolkit/SkinSlider.h"
#include "toolkit/SkinTables.h"

namespace {

constexpr DWORD kComboStyle = 0x54310242;
// Added to the bottom edge because a combo box's creation height includes its dropped list: a row
// from 453 to 473 is created down to 523.
constexpr int kComboListHeight = 50;

}  // namespace

void CreateSkinComboFromTable(int row, CSkinCbx* pCombo, CDC* pDC, CWnd* pParent)
{
    if (row < 0 || row >= kSkinButtonCount || !pCombo)
        return;
    const tagSkinButtonRow& entry = SkinButtonTable[row];
    CBitmap normal;
    CBitmap pressed;
    CBitmap hovered;
    CBitmap disabled;
    skin_tables::CutStates(entry, pDC, normal, pressed, hovered, disabled);
    // The cut bitmaps are locals freed on return, which works because SetBitmaps makes its own
    // copies.
    pCombo->SetBitmaps(normal, pressed, hovered, disabled);
    CRect rect(entry.rect);
    rect.bottom += kComboListHeight;
    pCombo->Create(kComboStyle, rect, pParent, static_cast<UINT>(entry.id));
}

void CreateSkinSliderFromTable(CDC* pDC, CSkinSlider* pSlider, CWnd* pParent)
{
    if (!pSlider)
        return;
    const tagSkinButtonRow& track = SkinButtonTable[kSkinSliderTrackRow];
    const tagSkinButtonRow& thumb = SkinButtonTable[kSkinSliderThumbRow];
    CBitmap trackPicture;
    CBitmap normal;
    CBitmap pressed;
    CBitmap hovered;
    CBitmap disabled;
    // The track row supplies just its normal picture; Attach hands the cut bitmap to the local for
    // release.
    trackPicture.Attach(skin_tables::CutState(track.normal, pDC));
    skin_tables::CutStates(thumb, pDC, normal, pressed, hovered, disabled);
    pSlider->SetBitmaps(normal, pressed, hovered, disabled, trackPicture);
    // The thumb row gives the whole slider's rectangle and ID, not merely the thumb's. Creation
    // follows SetBitmaps because the thumb region is built from those pictures.
    pSlider->CreateSliderWindow(thumb.rect, pParent, static_cast<UINT>(thumb.id));
}
