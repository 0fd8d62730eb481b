#pragma once

// Shared helpers of the probe tests: a language file of the test's own folder
// selected for the test's lifetime, and a host that records what its
// children send and post to it.

#include "core/language/InitLanguage.h"
#include "platform/win/Profile.h"
#include "toolkit/tests/SkinTestKit.h"

#include <filesystem>
#include <string>
#include <vector>

namespace probe {

// Writes "Language/Italian.ini" (section "String" with the given body) under
// the folder and selects that language; the language object goes with it.
class CProbeLanguage
{
public:
    CProbeLanguage(const skintest::CSkinFolder& folder, const std::string& strings)
    {
        std::filesystem::create_directories(folder.NarrowPath("Language"));
        folder.Write("Language/Italian.ini", "[Info]\nLanguage=Italiano\n[String]\n" + strings);
        CInitLanguage* language = CInitLanguage::GetInstance();
        language->SetSectionName(L"Interface");
        language->Init(folder.Base());
        language->SetLanguage(3);
    }
    ~CProbeLanguage()
    {
        kavo::FlushProfileCache();
        CInitLanguage::DeleteInstance();
    }
    CProbeLanguage(const CProbeLanguage&) = delete;
    CProbeLanguage& operator=(const CProbeLanguage&) = delete;
};

struct CRecorded
{
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// A visible host that records every WM_COMMAND and user message it gets.
class CRecordingHost : public skintest::CHostWnd
{
public:
    explicit CRecordingHost(int w = 600, int h = 400) : CHostWnd(w, h) {}
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_COMMAND || (message >= WM_USER && message < 0x8000))
            m_got.push_back({message, wParam, lParam});
        return CHostWnd::WindowProc(message, wParam, lParam);
    }
    std::vector<CRecorded> Of(UINT message) const
    {
        std::vector<CRecorded> out;
        for (const CRecorded& r : m_got)
            if (r.message == message)
                out.push_back(r);
        return out;
    }
    int Clicks(int id) const
    {
        int n = 0;
        for (const CRecorded& r : m_got)
            if (r.message == WM_COMMAND && HIWORD(r.wParam) == BN_CLICKED && LOWORD(r.wParam) == id)
                ++n;
        return n;
    }
    std::vector<CRecorded> m_got;
};

}  // namespace probe
