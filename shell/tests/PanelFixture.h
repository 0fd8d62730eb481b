#pragma once

// The program's main panel on a host window with the shipped skin, over the
// login fixture: what the whole-program tests log in to and click through.

#include "shell/tests/LoginFixture.h"

#include "liveview/ManageDlg.h"
#include "platform/win/CommCtrl.h"
#include "shell/KavoVideoMonitorApp.h"
#include "toolkit/SkinImageCache.h"

#include <gtest/gtest.h>

class PanelFixture : public LoginFixture
{
protected:
    tagContextParts ContextParts() override
    {
        tagContextParts parts;
        UseTheProgramsServices(parts);
        return parts;
    }

    // The panel as start-up lays it out: the application object is linked
    // into these tests and holds the window limit as the configuration file
    // loader leaves it. A fixture sets what else the panel reads before.
    void OpenPanel()
    {
        theApp.m_nMaxScreen = L"100";
        LayDefaultSkin();
        InitCommonControls();
        ASSERT_TRUE(m_host.CreateEx(0, AfxRegisterWndClass(0), L"main", WS_POPUP | WS_VISIBLE, CRect(0, 0, 1280, 800),
                                    nullptr, 0));
        ASSERT_TRUE(m_panel.CreatePanel(&m_host));
    }

    void ClosePanel()
    {
        m_panel.DestroyWindow();
        m_host.DestroyWindow();
        SkinImageCache::Instance().Clear();
        SetSkinColorsFolder(CString());
    }

    CWnd m_host;
    CManageDlg m_panel;
};
