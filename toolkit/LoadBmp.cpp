/*
 * Builds a window's look from a skin's ini file and the pictures of a shared cache. Init stores
 * the names, loads the pictures, sizes the owner and calls LoadControls last, because the buttons'
 * faces are cut out of those pictures at the rectangles the ini file gives. PaintBackground and
 * CreateMaskRegion then work from the Up picture loaded at that time.
 */
#include "toolkit/LoadBmp.h"

#include "core/base/SkinNumbers.h"
#include "core/language/InitLanguage.h"
#include "platform/win/Dc.h"
#include "platform/win/MessageBox.h"
#include "platform/win/Profile.h"
#include "platform/win/Rgn.h"
#include "platform/win/Wnd.h"
#include "toolkit/BitmapCut.h"
#include "toolkit/SkinImageCache.h"
#include "toolkit/SkinPaint.h"
#include "toolkit/xSkinButton.h"

#include <algorithm>

namespace {

constexpr LPCTSTR kMainSettings = L"MainSettings";

// Width of the log strip and where its stretched band starts.
constexpr int kLogRight = 391;
constexpr int kLogWidth = 221;
constexpr int kBandColumn = 398;
constexpr int kBandStart = 400;
constexpr int kBandHeight = 72;

}  // namespace

CString CLoadBmp::ReadValue(LPCTSTR section, LPCTSTR key, LPCTSTR iniPath)
{
    wchar_t buffer[64] = {};
    ::GetPrivateProfileStringW(section, key, L"", buffer, 64, iniPath);
    return CString(buffer);
}

RECT CLoadBmp::ReadControlRect(LPCTSTR name, LPCTSTR section, LPCTSTR iniPath)
{
    CString key;
    key.Format(L"%s_IsVisible", name);
    // A control without an "_IsVisible" key reads as 0 and gets the empty rectangle.
    // CreateSkinButton still creates its window then, just with no area.
    if (::GetPrivateProfileIntW(section, key, 0, iniPath) == 0)
        return RECT{0, 0, 0, 0};
    key.Format(L"%s_Position", name);
    return ParseSkinRect(ReadValue(section, key, iniPath));
}

void CLoadBmp::ReportMissingPicture(const CString& name)
{
    CString text;
    text.Format(L"%s: %s %s!", LangText(L"Load background image").GetString(), name.GetString(),
                LangText(L"failed").GetString());
    ::MessageBoxW(HWND(), text, LangText(L"System Prompt"), MB_ICONEXCLAMATION);
}

void CLoadBmp::Init(CWnd* pOwner, LPCTSTR iniName, LPCTSTR skinFolder, LPCTSTR baseFolder, int logFlag)
{
    m_pOwner = pOwner;
    m_strIniName = iniName;
    m_strSkinFolder = skinFolder;
    m_strBaseFolder = baseFolder;
    m_nLogFlag = logFlag;
    LoadBackgroundPictures();
    const SIZE size = GetMainWindowSize();
    if (m_pOwner && m_pOwner->GetSafeHwnd())
        m_pOwner->MoveWindow(0, 0, size.cx, size.cy, TRUE);
    LoadControls();
}

void CLoadBmp::LoadBackgroundPictures()
{
    const CString iniPath = GetIniPath();
    const CString upName = ReadValue(kMainSettings, L"BackImage_Up", iniPath);
    // The skin depends on the Up picture: without its name loading ends silently, with a name the
    // cache lacks it ends with a message, and in both cases the other pictures are not looked up.
    if (upName.IsEmpty())
        return;
    SkinImageCache& cache = SkinImageCache::Instance();
    m_hUp = cache.Find(upName);
    if (!m_hUp)
    {
        ReportMissingPicture(upName);
        return;
    }
    // The remaining pictures are optional, so one that is not named or not in the cache stays null
    // without a message.
    const auto take = [&](LPCTSTR key) {
        const CString name = ReadValue(kMainSettings, key, iniPath);
        return name.IsEmpty() ? HBITMAP() : cache.Find(name);
    };
    m_hOver = take(L"BackImage_Over");
    m_hDown = take(L"BackImage_Down");
    m_hDisable = take(L"BackImage_Disable");
    if (m_nLogFlag == 1)
        m_hLog = take(L"BackImage_Log");
}

SIZE CLoadBmp::GetMainWindowSize() const
{
    return ParseSkinPair(ReadValue(kMainSettings, L"MainWindow_Size", GetIniPath()));
}

void CLoadBmp::PaintBackground(CDC* pDC)
{
    if (!pDC || !m_pOwner)
        return;
    CRect client;
    m_pOwner->GetClientRect(&client);
    const int w = client.Width();
    const int h = client.Height();
    // Unscaled: a smaller picture leaves the rest of the area as it was.
    const SIZE up = SkinBitmapSize(m_hUp);
    DrawBitmapAt(pDC, m_hUp, 0, 0, std::min<int>(w, up.cx), std::min<int>(h, up.cy));
    if (!m_nLogFlag)
        return;
    // Widens the top band by repeating column 398 of the Up picture, one pixel at a time from x =
    // 400. At a client width of 1000 that is 609 columns; the log picture is then drawn from x =
    // 609 over part of them. Below a width of 392 the loop does not run.
    for (int i = 0; i < w - kLogRight; ++i)
        DrawBitmapAt(pDC, m_hUp, kBandStart + i, 0, 1, kBandHeight, kBandColumn, 0);
    DrawBitmapAt(pDC, m_hLog, w - kLogRight, 0, kLogWidth, h);
}

BOOL CLoadBmp::CreateMaskRegion(COLORREF keyColor, CRgn* pRgn)
{
    if (!m_hUp || !pRgn)
        return FALSE;
    const HRGN region = ::BitmapToRegion(m_hUp, keyColor);
    // The region pRgn held before is freed first, since Attach would leave its handle without an
    // owner. When BitmapToRegion gives none, pRgn gets an empty region and the result is still
    // TRUE.
    pRgn->DeleteObject();
    if (region)
        pRgn->Attach(region);
    else
        pRgn->CreateRectRgn(0, 0, 0, 0);
    return TRUE;
}

// Position, pictures, tip ("%s_TipText") and caption ("%s_Caption", a
// language key drawn over the picture) from the skin file.
void CLoadBmp::CreateSkinButton(LPCTSTR name, LPCTSTR section, LPCTSTR iniPath, CxSkinButton* pButton, UINT nID)
{
    if (!pButton || !m_pOwner)
        return;
    const CRect rect = ReadControlRect(name, section, iniPath);
    pButton->Create(L"", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, rect, m_pOwner, nID);
    ApplySkinFace(name, section, iniPath, pButton);
    // Words are drawn over the picture in the program's language, in white
    // on the skin's dark faces; the pictures themselves carry none.
    CString key;
    key.Format(L"%s_Caption", name);
    const CString caption = ReadValue(section, key, iniPath);
    if (!caption.IsEmpty()) {
        pButton->SetText(LangText(caption));
        pButton->m_clrCaption = RGB(255, 255, 255);
    }
}

void CLoadBmp::ApplySkinFace(LPCTSTR name, LPCTSTR section, LPCTSTR iniPath, CxSkinButton* pButton)
{
    if (!pButton)
        return;
    // Read from the skin file and not from the button's window, so an existing button can take the
    // face of another name without being moved.
    const CRect rect = ReadControlRect(name, section, iniPath);
    CBitmap up;
    CBitmap over;
    CBitmap down;
    CBitmap disable;
    // Each face is cut at the control's own place in the window: a button with the edges 10, 20,
    // 110 and 50 shows the 100 by 30 pixels found there in each picture, so its normal face
    // continues the background.
    CopyBitmapRect(m_hUp, &up, rect.left, rect.top, rect.right, rect.bottom);
    CopyBitmapRect(m_hOver, &over, rect.left, rect.top, rect.right, rect.bottom);
    CopyBitmapRect(m_hDown, &down, rect.left, rect.top, rect.right, rect.bottom);
    CopyBitmapRect(m_hDisable, &disable, rect.left, rect.top, rect.right, rect.bottom);
    // The down face goes before the over face here, unlike the order of the copies above. All four
    // have the same type, so a swap would still compile.
    pButton->SetSkin(up, down, over, disable);
    CString key;
    key.Format(L"%s_TipText", name);
    const CString tip = ReadValue(section, key, iniPath);
    // A tip the button had from elsewhere goes when the skin gives none.
    if (!tip.IsEmpty())
        pButton->SetToolTipText(LangText(tip));
    else if (!pButton->GetToolTipText().IsEmpty())
        pButton->SetToolTipText(CString());
}

void CLoadBmp::CreatePtzButton(LPCTSTR name, LPCTSTR section, LPCTSTR iniPath, CxSkinButton* pButton, UINT nID)
{
    // Adds nothing of its own: place, faces, tip and caption come out as for any other skin
    // button.
    CreateSkinButton(name, section, iniPath, pButton, nID);
}
