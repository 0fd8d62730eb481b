#pragma once

// CLoadBmp: the skin of one window, from its ini file in the "Interface"
// folder and the pictures of SkinImageCache. The window's look is four
// full-window pictures (Up, Over, Down, Disable); the background is Up and
// each control is cut out of the four at its rectangle. Each skinned window
// owns one subclass, calls Init from its dialog initialisation and paints its
// background with PaintBackground. Interface thread only.

#include "platform/win/CString.h"
#include "platform/win/WinTypes.h"

class CDC;
class CRgn;
class CWnd;
class CxSkinButton;
class CStaticEx;
class CSkinCbx;
class CSkinSlider;

class CLoadBmp
{
public:
    CLoadBmp() = default;
    virtual ~CLoadBmp() = default;
    CLoadBmp(const CLoadBmp&) = delete;
    CLoadBmp& operator=(const CLoadBmp&) = delete;

    // Creates the window's controls with the creators below; called once, by Init.
    virtual void LoadControls() = 0;

    // iniName is joined to baseFolder without a separator ("\Interface\x_config.ini").
    void Init(CWnd* pOwner, LPCTSTR iniName, LPCTSTR skinFolder, LPCTSTR baseFolder, int logFlag);
    // Paints the owner's client area from the Up picture (and the log strip).
    void PaintBackground(CDC* pDC);
    // "MainWindow_Size" read again.
    SIZE GetMainWindowSize() const;
    // The region of the Up picture's pixels that are not the key colour.
    // FALSE, region untouched, without an Up picture.
    BOOL CreateMaskRegion(COLORREF keyColor, CRgn* pRgn);

    void CreateSkinButton(LPCTSTR name, LPCTSTR section, LPCTSTR iniPath, CxSkinButton* pButton, UINT nID);
    // The pictures (the window's pictures at the control's rectangle) and the
    // tip that the skin gives the control of that name, on an existing button.
    void ApplySkinFace(LPCTSTR name, LPCTSTR section, LPCTSTR iniPath, CxSkinButton* pButton);
    // The PTZ panel's repeating button, a CxSkinButton, made the same way.
    void CreatePtzButton(LPCTSTR name, LPCTSTR section, LPCTSTR iniPath, CxSkinButton* pButton, UINT nID);
    void CreateSkinStatic(LPCTSTR name, LPCTSTR section, LPCTSTR iniPath, CStaticEx* pStatic);
    void CreateSkinCombo(LPCTSTR name, LPCTSTR section, LPCTSTR iniPath, UINT nID, int listOnly, CSkinCbx* pCombo);

    // base folder + ini name.
    CString GetIniPath() const { return m_strBaseFolder + m_strIniName; }
    CWnd* GetOwner() const { return m_pOwner; }
    HBITMAP GetUpBitmap() const { return m_hUp; }
    HBITMAP GetOverBitmap() const { return m_hOver; }
    HBITMAP GetDownBitmap() const { return m_hDown; }
    HBITMAP GetDisableBitmap() const { return m_hDisable; }
    HBITMAP GetLogBitmap() const { return m_hLog; }

    // The rectangle of a control: its "%s_Position" when "%s_IsVisible" is
    // non-zero, else empty.
    static RECT ReadControlRect(LPCTSTR name, LPCTSTR section, LPCTSTR iniPath);
    // A value of the ini file, at most 63 characters.
    static CString ReadValue(LPCTSTR section, LPCTSTR key, LPCTSTR iniPath);
    // The message box of a skin picture the cache lacks.
    static void ReportMissingPicture(const CString& name);

private:
    void LoadBackgroundPictures();

    CString m_strBaseFolder;
    CString m_strIniName;
    CString m_strSkinFolder;
    HBITMAP m_hUp;
    HBITMAP m_hOver;
    HBITMAP m_hDown;
    HBITMAP m_hDisable;
    CWnd* m_pOwner = nullptr;
    HBITMAP m_hLog;
    int m_nLogFlag = 0;
};
