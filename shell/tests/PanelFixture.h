#pragma once

// The program's main panel on a host window with the shipped skin, over the
// login fixture: what the whole-program tests log in to and click through.

#include "shell/tests/LoginFixture.h"

#include "liveview/ManageDlg.h"
#include "platform/win/CommCtrl.h"
#include "shell/KavoVideoMonitorApp.h"
#include "shell/UserRights.h"
#include "toolkit/SkinImageCache.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <map>

class PanelFixture : public LoginFixture
{
protected:
    tagContextParts ContextParts() override
    {
        tagContextParts parts;
        UseTheProgramsServices(parts);
        return parts;
    }

    // The application object starts each test as the program starts, and a
    // login loads the user's rights as the program's login does: every right
    // for an administrator, his rights file or the default record for anyone
    // else.
    void SetUp() override
    {
        LoginFixture::SetUp();
        ResetRights();
        m_app.m_loadRights = [this](const CString& server, const CString& user) {
            if (const auto granted = m_grants.find(user); granted != m_grants.end())
                SaveUserRights(granted->second, m_app.m_folder, server, user);
            LoadUserRights(theApp.m_Rights, theApp.m_bAllRights, m_app.m_nUserType, m_app.m_folder, server, user);
        };
    }

    void TearDown() override
    {
        ResetRights();
        LoginFixture::TearDown();
    }

    static void ResetRights()
    {
        SetDefaultRights(theApp.m_Rights);
        theApp.m_bAllRights = 0;
    }

    // The user's rights file on the server he logs in to, as the rights
    // editor leaves it: the default record with the bytes given set.
    void GrantRights(const CString& user, std::initializer_list<int> bytes)
    {
        tagUserRights rights;
        SetDefaultRights(rights);
        for (int byte : bytes)
            rights.bytes[byte] = 1;
        m_grants[user] = rights;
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
    std::map<CString, tagUserRights> m_grants;
};
