/*
 * Turns each map operation into one QuindoInvoke on the control's window: arguments are packed as
 * typed CQuindoArg values and sent under a dispatch id, and where the operation returns something,
 * the answer is read back as an integer. Invokes and the event sink both go by m_hWnd, so Create
 * has to come first.
 */
#include "emap/MapActiveX.h"

#include "platform/quindo/QuindoState.h"

#include <string>
#include <utility>

IMPLEMENT_DYNCREATE(CMapActiveX, CWnd)

namespace {

// A null pointer becomes an empty string, as std::wstring cannot be built from null.
CQuindoArg Text(LPCTSTR text)
{
    return CQuindoArg::Bstr(text ? std::wstring(text) : std::wstring());
}

CQuindoArg Short(int value)
{
    return CQuindoArg::I2(static_cast<int16_t>(value));
}

} // namespace

// Ignores the class name and context: the window class is always kQuindoClassId, and WS_CHILD is
// added whatever the style.
BOOL CMapActiveX::Create(LPCTSTR, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                         UINT nID, void*)
{
    return CreateEx(0, kQuindoClassId, lpszWindowName, dwStyle | WS_CHILD, rect, pParentWnd, nID);
}

void CMapActiveX::SetEventSink(QuindoEventSink sink)
{
    QuindoSetEventSink(m_hWnd, std::move(sink));
}

// Drops QuindoInvoke's success flag, so callers get just the result value. OpenMapFile invokes
// directly because it reports a failed call as -1.
CQuindoArg CMapActiveX::Call(int dispId, const CQuindoArgs& args)
{
    CQuindoArg result;
    QuindoInvoke(m_hWnd, dispId, args, &result);
    return result;
}

long CMapActiveX::OpenMapFile(LPCTSTR path)
{
    CQuindoArg result;
    // A null path goes as an empty argument rather than an empty string, which keeps it distinct
    // from a path of no characters.
    if (!QuindoInvoke(m_hWnd, kQuindoOpenMapFile, {path ? Text(path) : CQuindoArg{}}, &result))
        return -1;
    return result.Int();
}

long CMapActiveX::LocateIcon(long kind, LPCTSTR iconId)
{
    return Call(kQuindoLocateIcon, {CQuindoArg::I4(kind), Text(iconId)}).Int();
}

long CMapActiveX::StartIconAlarm(long kind, LPCTSTR iconId, long mode, long flag)
{
    return Call(kQuindoStartIconAlarm, {CQuindoArg::I4(kind), Text(iconId), CQuindoArg::I4(mode), CQuindoArg::I4(flag)})
        .Int();
}

long CMapActiveX::StopIconAlarm(long handle, LPCTSTR family)
{
    return Call(kQuindoStopIconAlarm, {CQuindoArg::I4(handle), Text(family)}).Int();
}

short CMapActiveX::ShowMap(short mapId, short mode)
{
    return static_cast<short>(Call(kQuindoShowMap, {Short(mapId), Short(mode)}).Int());
}

void CMapActiveX::SetPicturePath(LPCTSTR folder)
{
    Call(kQuindoPicturePath, {Text(folder)});
}

short CMapActiveX::GetIconPos(LPCTSTR iconId, short* x, short* y, short unused)
{
    // The control writes into these locals during the call, which lets either pointer be null. The
    // caller's values are overwritten even when the icon is not found, with 0 if the control wrote
    // nothing.
    int16_t px = 0;
    int16_t py = 0;
    const short found =
        static_cast<short>(Call(kQuindoGetIconPos, {Text(iconId), CQuindoArg::OutI2(&px), CQuindoArg::OutI2(&py),
                                                     Short(unused)})
                               .Int());
    if (x)
        *x = px;
    if (y)
        *y = py;
    return found;
}

short CMapActiveX::SetCameraVisible(LPCTSTR cameraId, short visible)
{
    return static_cast<short>(Call(kQuindoSetCameraVisible, {Text(cameraId), Short(visible)}).Int());
}

short CMapActiveX::SetMapVisible(short mapId, short visible)
{
    return static_cast<short>(Call(kQuindoSetMapVisible, {Short(mapId), Short(visible)}).Int());
}

short CMapActiveX::SetAlarmDevVisible(LPCTSTR alarmId, short visible)
{
    return static_cast<short>(Call(kQuindoSetAlarmDevVisible, {Text(alarmId), Short(visible)}).Int());
}

long CMapActiveX::Refresh(long first, long second)
{
    return Call(kQuindoRefresh, {CQuindoArg::I4(first), CQuindoArg::I4(second)}).Int();
}

long CMapActiveX::SetIconState(long kind, LPCTSTR iconId, long state)
{
    return Call(kQuindoSetIconState, {CQuindoArg::I4(kind), Text(iconId), CQuindoArg::I4(state)}).Int();
}

void CMapActiveX::SetShowDeviceName(long show)
{
    Call(kQuindoSetShowDeviceName, {CQuindoArg::I4(show)});
}

void CMapActiveX::SetIconFolders(LPCTSTR folder, LPCTSTR hostIcons)
{
    Call(kQuindoSetIconFolders, {Text(folder), Text(hostIcons)});
}

void CMapActiveX::SetFullShow(long full)
{
    Call(kQuindoSetFullShow, {CQuindoArg::I4(full)});
}

void CMapActiveX::SetFullMode(BOOL full)
{
    // Any nonzero BOOL counts as true, so 2 goes out as true.
    Call(kQuindoSetFullMode, {CQuindoArg::Bool(full != FALSE)});
}
