#pragma once

#include "shell/LocalSetSave.h"

#include "platform/win/ComboBox.h"
#include "platform/win/Dialog.h"
#include "platform/win/GdiObject.h"
#include "platform/win/Static.h"
#include "platform/win/TabCtrl.h"
#include "res/resource.h"

#include <memory>
#include <vector>

class ILocalSetHost;

// The workstation's local settings: six tab pages filled from the settings at
// every opening, checked and stored on "Save". Modeless, created on first
// use, then shown and hidden; Esc and Enter are swallowed.
class CLocalSetDlg : public CDialog
{
public:
    enum { IDD = IDD_LOCALSET };

    explicit CLocalSetDlg(ILocalSetHost& host);
    ~CLocalSetDlg() override;

    // Fills every control from the settings.
    void LoadSettings();
    // Hides every page's controls, then places and shows those of one page.
    void ShowPage(int page);
    // Creates the dialog when needed, fills it and shows it 508 x 370 centred over the window.
    void Open(CWnd* over);

    void OnSave();
    void OnReturn();

    static constexpr int kWidth = 508;
    static constexpr int kHeight = 370;
    static constexpr int kButtonWidth = 80;
    static constexpr int kButtonHeight = 26;
    // Room beside a button's words on either side.
    static constexpr int kButtonPadding = 12;

protected:
    DECLARE_MESSAGE_MAP()

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void OnClose() { ShowWindow(SW_HIDE); }
    void OnTabSelChange(NMHDR* pNMHDR, LRESULT* pResult);
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    // The two colour buttons, owner-drawn in their colours.
    void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct);
    void OnBrowse(UINT id);
    void OnDefaultFolder(UINT id);
    void OnOsdBkColor();
    void OnOsdTextColor();

private:
    void CreateRowLabels();
    void PlaceButtons();
    void FillCombos();
    void FillSerialCombos();
    void SetRadios();
    void RemakeBrushes();
    bool PickColour(COLORREF& colour);
    CString FolderDisplay(const CString& folder, const CString& defaultFolder) const;
    tagLocalSetChoices ReadChoices();
    void FillLanguages();
    void SelectLanguage(int code);
    void Reject(const tagLocalSetRejection& rejection);

    ILocalSetHost& m_host;
    CTabCtrl m_Tab;
    CComboBox m_StartScreen;
    CComboBox m_Transfer;
    CComboBox m_AutoTask;
    CComboBox m_ManagePage;
    CComboBox m_PlaybackPage;
    CComboBox m_PicPage;
    CComboBox m_AlarmCPage;
    CComboBox m_Language;
    CComboBox m_Comm;
    CComboBox m_Baud;
    CComboBox m_Parity;
    CComboBox m_ByteSize;
    CComboBox m_StopBits;
    // The row labels and unit texts, created from the page table.
    std::vector<std::unique_ptr<CStatic>> m_Labels;

    tagLocalSetEntries m_Entries;
    int m_bShowDevName = 0;
    int m_bFullScreen = 0;
    int m_bOnlyRead = 0;
    int m_bMapFull = 0;
    int m_bTalkRecord = 0;
    int m_bWndToolbar = 0;
    int m_bLamps[5] = {};
    COLORREF m_clrOsdText = 0xFFFFFF;
    COLORREF m_clrOsdBack = 0x323232;
    CBrush m_brText;
    CBrush m_brBack;
};
