/*
 * Builds the number and title shown for a pane, and the log line and log record for a stream
 * opened or stopped. Pane indexes come in counted from 0 and are raised by one in texts, while the
 * record keeps the raw index.
 */
#include "liveview/PaneTitle.h"

#include "core/language/InitLanguage.h"
#include "core/roles/VideoCtrlKind.h"
#include "platform/win/CodePage.h"

#include <string>

CString PaneNumberText(int index)
{
    CString text;
    // Index 8 gives "09" and index 9 gives "10".
    text.Format(index < 9 ? L"0%d" : L"%d", index + 1);
    return text;
}

CString PaneTitleText(int index, const CString& name)
{
    return PaneNumberText(index) + L"-" + name;
}

// Returns lookup keys, not display text; BuildPlayLogText passes them through LangText.
LPCTSTR PaneLogWord(int kind)
{
    switch (kind) {
    case VIDEO_CTRL_PANEL:
        return L"Main window";
    case VIDEO_CTRL_MAP:
        return L"Map window";
    case VIDEO_CTRL_ALARM:
        return L"Relate window";
    case VIDEO_CTRL_MAP_FULL:
        return L"Full map window";
    default:
        return L"";
    }
}

CString BuildPlayLogText(int code, int result, const CString& deviceName, const CString& channelName, int kind,
                         int index)
{
    CString number;
    number.Format(L"%d", index + 1);
    // A code other than the start code reads as a stop. Untranslated, a successful stop at index 4
    // of the main window ends in "Main window5".
    return LangText(code == DORVAN_LOG_START_LIVE ? L"StartRealPlay" : L"StopRealPlay") +
           LangText(result != 0 ? L"Fail" : L"Success") + L" " + LangText(L"Device") + L":" + deviceName + L" " +
           LangText(L"Channel") + L":" + channelName + L" " + LangText(PaneLogWord(kind)) + number;
}

tagLogicMsg BuildPlayLogRecord(int code, const tagLogicMsg& event, int kind, int index, const CString& text)
{
    tagLogicMsg record = MakeLogicMsg(code);
    // arg1 may hold any nonzero error value; the record stores just 0 or 1.
    record.SetInt(PlayLogField::kFailed, event.arg1 != 0 ? 1 : 0);
    record.SetInt(PlayLogField::kChannel, event.arg2);
    record.SetInt64(PlayLogField::kIndex, index);
    record.SetInt64(PlayLogField::kKind, kind);
    record.SetDeviceId(event.GetDeviceId());
    const std::string utf8 = kavo::ToNarrow(std::wstring_view(text.GetString(), text.GetLength()), CP_UTF8);
    // The record ends 768 bytes after the text's offset: the text is cut at a
    // character boundary to fit there with its zero.
    record.SetLongText(utf8);
    return record;
}
