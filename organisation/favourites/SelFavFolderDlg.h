#pragma once

#include "core/roles/DeviceTreeTargets.h"
#include "organisation/favourites/FolderComboBox.h"
#include "platform/win/Dialog.h"
#include "platform/win/Edit.h"
#include "res/resource.h"

class CFLXmlNode;
class XMLDirectory;

// The small dialog through which a department, device or channel, or the
// channels playing in video windows, are added to a favourites folder. Its
// owner creates it hidden once, calls Setup before each use and shows it;
// it hides itself again at OK or Exit.
class CSelFavFolderDlg : public CDialog, public IFavFolderChooser
{
public:
    enum { IDD = IDD_SEL_FAV_FOLDER };

    explicit CSelFavFolderDlg(CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;
    void Setup(int nameEnabled, int nodeMode, CFLXmlNode* node, const CString& name) override;

    void OnOkClicked();
    void OnCurWnd();
    void OnOtherWnd();

    CFolderComboBox m_folderCombo;
    CEdit m_nameEdit;
    XMLDirectory* m_folder = nullptr;
    int m_nameEnabled = 1;
    int m_nodeMode = 1;
    CString m_name;
    int m_windowScope = 0;
    CFLXmlNode* m_node = nullptr;

protected:
    DECLARE_MESSAGE_MAP()

private:
    // The windows of the scope, [first, end).
    void WindowRange(int* first, int* end) const;
    void AddWindows();
};
