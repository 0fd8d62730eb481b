/*
 * Connects the log decoder to the running program: it supplies callbacks for the context, the
 * directory, the pane search and the storing of entries. The pane search asks the windows in a
 * fixed order which of them owns a handle, and returns a translated label with a number. Windows
 * come through a function argument, so the search itself does not depend on the global context.
 */
#include "core/logs/LogDecoderContext.h"

#include "core/context/CommonData.h"
#include "core/language/InitLanguage.h"
#include "platform/win/Wnd.h"

#include <utility>

namespace {

template <class T>
T* Created(const std::function<CWnd*(WindowSlot)>& window, WindowSlot slot)
{
    // An empty function, an empty slot and a window object without a handle all count as not
    // created, so their controls are not asked.
    CWnd* wnd = window ? window(slot) : nullptr;
    if (wnd == nullptr || !wnd->GetSafeHwnd())
        return nullptr;
    return dynamic_cast<T*>(wnd);
}

bool AskControl(IVideoCtrlRouting* control, PaneHandle pane, LPCTSTR labelKey, CString* label, CString* number)
{
    if (control == nullptr)
        return false;
    const int index = control->GetWndIndex(pane);
    // A negative index means the pane is not in this control. Label and number are then left
    // untouched for the next window to fill.
    if (index < 0)
        return false;
    *label = LangText(labelKey);
    // Indexes count from 0 and the shown numbers from 1, so index 0 gives "1".
    number->Format(L"%d", index + 1);
    return true;
}

CWnd* ContextWindow(WindowSlot slot)
{
    CCommonData* context = CCommonData::PeekInstance();
    return context ? context->GetWindow(slot) : nullptr;
}

} // namespace

// The first window that knows the handle wins, so changing the order can change the label of a
// pane.
bool FindLogPane(const std::function<CWnd*(WindowSlot)>& window, PaneHandle pane, CString* label, CString* number)
{
    if (auto* manage = Created<ILogPaneOwner>(window, SLOT_MANAGE)) {
        if (AskControl(manage->GetLogVideoCtrl(), pane, L"Main window number", label, number))
            return true;
    }
    if (auto* playback = Created<IPlaybackDlgRouting>(window, SLOT_PLAYBACK)) {
        if (AskControl(playback->GetVideoCtrl(), pane, L"Playback window number", label, number))
            return true;
    }
    auto* picture = Created<ILogPaneOwner>(window, SLOT_PICTURE);
    if (picture != nullptr && AskControl(picture->GetLogVideoCtrl(), pane, L"Map window number", label, number))
        return true;
    if (auto* alarm = Created<ILogPaneOwner>(window, SLOT_ALARM)) {
        if (AskControl(alarm->GetLogVideoCtrl(), pane, L"Relate window number", label, number))
            return true;
    }
    if (auto* slice = Created<ISliceAnalyseDlgRouting>(window, SLOT_SLICE_ANALYSE)) {
        const int index = slice->WindowIndexOf(pane);
        // This index already counts from 1, unlike the one in AskControl, so 0 also means not
        // found. Index 3 gives "3"; 9 and above give the words "Play window" in place of a number.
        if (index > 0) {
            *label = LangText(L"Slice window");
            if (index <= 8)
                number->Format(L"%d", index);
            else
                *number = LangText(L"Play window");
            return true;
        }
    }
    // The picture slot is asked a second time through another interface, for its full map control,
    // and only after all other windows have failed.
    if (auto* map = Created<IFullMapViewOwner>(window, SLOT_PICTURE))
        return AskControl(map->GetFullMapVideoCtrl(), pane, L"Full map window number", label, number);
    return false;
}

tagLogDecoderParts ContextLogDecoderParts(std::function<void(const CLogEntry&)> store)
{
    tagLogDecoderParts parts;
    // The callbacks look the context up on each call and hold no pointer to it, so they give false
    // or null once it is gone.
    parts.contextAlive = [] { return CCommonData::PeekInstance() != nullptr; };
    parts.directory = []() -> IOrgDirectoryService* {
        CCommonData* context = CCommonData::PeekInstance();
        return context ? context->GetDirectory() : nullptr;
    };
    parts.findPane = [](uint32_t pane, CString* label, CString* number) {
        // Without a context every slot gives null, so the search ends with false.
        return FindLogPane(ContextWindow, pane, label, number);
    };
    parts.store = std::move(store);
    return parts;
}
