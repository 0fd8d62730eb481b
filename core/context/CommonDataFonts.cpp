/*
 * Creates the context's three shared fonts from one typeface and releases them again; they differ
 * only in height, width and weight.
 */
#include "core/context/CommonData.h"

namespace {

void CreateSharedFont(CFont& font, int height, int width, int weight)
{
    // A positive height is matched against the cell height, not the character height.
    font.CreateFont(height, width, 0, 0, weight, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_STRING_PRECIS,
                    CLIP_CHARACTER_PRECIS, DEFAULT_QUALITY, FF_SWISS, L"MS Shell Dlg");
}

} // namespace

void CCommonData::CreateFonts()
{
    CreateSharedFont(m_font10x8, 10, 8, 100);
    CreateSharedFont(m_font12x7, 12, 7, 300);
    CreateSharedFont(m_font12x5, 12, 5, 300);
}

void CCommonData::DeleteFonts()
{
    m_font10x8.DeleteObject();
    m_font12x7.DeleteObject();
    m_font12x5.DeleteObject();
}
