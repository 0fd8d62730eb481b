/*
 * Turns a start-up step's index into translated text, cuts that to the byte limit and hands it to
 * the splash module together with a fixed progress step. No record is kept of steps shown.
 */
#include "core/context/SplashSteps.h"

#include "core/language/InitLanguage.h"
#include "platform/ostel/Ostel.h"
#include "platform/win/CodePage.h"

#include <string_view>

namespace {

// The splash module takes at most this many bytes of step text.
constexpr std::size_t kMaxSplashTextBytes = 1023;
constexpr int kProgressPerStep = 10;

} // namespace

const LPCTSTR SplashStepTexts[kSplashStepCount] = {
    L"Load Config",     L"Load Bmp",        L"Load ActiveX",         L"Create Main Window", L"Create Ptz part",
    L"Create PlayBack part", L"Create Map part", L"Create Alarm part", L"Create Task part",   L"Create VideoMonitor",
};

void ShowSplashStep(int index)
{
    if (index < 0 || index >= kSplashStepCount)
        return;
    const CString text = LangText(SplashStepTexts[index]);
    char narrow[kMaxSplashTextBytes + 1] = {};
    // The extra byte in the buffer leaves room for the terminator after 1023 bytes of text.
    kavo::CopyToNarrowField(narrow, sizeof narrow, std::wstring_view(text.GetString(), text.GetLength()));
    SetSplashText(narrow);
    SetSplashProgress(kProgressPerStep);
}
