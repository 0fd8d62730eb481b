// The built-in tables' creators of combo boxes and the slice slider.

#include "platform/win/GdiObject.h"
#include "toolkit/SkinCbx.h"
#include "toolkit/SkinSlider.h"
#include "toolkit/SkinTables.h"

namespace {

constexpr DWORD kComboStyle = 0x54310242;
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
    normal.Attach(skin_tables::CutState(entry.normal, pDC));
    pressed.Attach(skin_tables::CutState(entry.pressed, pDC));
    hovered.Attach(skin_tables::CutState(entry.hovered, pDC));
    disabled.Attach(skin_tables::CutState(entry.disabled, pDC));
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
    trackPicture.Attach(skin_tables::CutState(track.normal, pDC));
    normal.Attach(skin_tables::CutState(thumb.normal, pDC));
    pressed.Attach(skin_tables::CutState(thumb.pressed, pDC));
    hovered.Attach(skin_tables::CutState(thumb.hovered, pDC));
    disabled.Attach(skin_tables::CutState(thumb.disabled, pDC));
    pSlider->SetBitmaps(normal, pressed, hovered, disabled, trackPicture);
    pSlider->CreateSliderWindow(thumb.rect, pParent, static_cast<UINT>(thumb.id));
}
