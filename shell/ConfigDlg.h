#pragma once

#include "core/roles/SettingsPanelTargets.h"
#include "platform/win/Dialog.h"
#include "res/resource.h"
#include "toolkit/StaticEx.h"
#include "toolkit/xSkinButton.h"

#include <array>

// The settings panel: a column of skinned buttons in the live view's side
// column: the log, the local settings, configuration import and export, the
// password, the rights editor and the six pages of the configuration module.
class CConfigDlg : public CDialog, public ISettingsPanelRole
{
public:
    enum { IDD = IDD_CONFIG };

    static constexpr int kRowCount = 12;

    CConfigDlg();
    ~CConfigDlg() override;

    void SetFullScreenMode(int fullScreen) override { m_nFullScreen = fullScreen; }
    void Relayout(int extra) override;
    void UpdateButtonRights() override;

    void OnImportConfig();
    void OnExportConfig();
    // Page 0 devices ... 5 alarm recording plans.
    void ShowConfigPage(int page);

protected:
    DECLARE_MESSAGE_MAP()

    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void OnPaint();
    BOOL OnEraseBkgnd(CDC* pDC);
    void OnLog();
    void OnLocalSetting();
    void OnModifyPassword();
    void OnLicensedToUser();
    void OnPageButton(UINT id);
    void OnPageCommand(UINT id);
    void OnClosePanel() { ShowWindow(SW_HIDE); }
    void OnMove(int x, int y);
    void OnLButtonDown(UINT nFlags, CPoint point);
    void OnSoftUpdate();
    void OnAbout();

private:
    // Rectangles with the skin's rounded corners: the pop-up form 182 x 542,
    // the docked form 167 wide and extra + 588 high.
    void SetPanelRegion(int extra);
    bool ChooseFolder(CString& folder);
    void Prompt(LPCTSTR key);

    std::array<CxSkinButton, kRowCount> m_Rows;
    CxSkinButton m_Close;
    CStaticEx m_Title;
    int m_nFullScreen = 0;
};
