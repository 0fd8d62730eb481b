#pragma once

// CMapActiveX: the client's wrapper of the map control (control 32683 of the
// map window). Every operation is a method of the control by dispatch id,
// synchronous on the interface thread; the control's events come through one
// sink.

#include "platform/quindo/QuindoCtrl.h"
#include "platform/quindo/QuindoState.h"
#include "platform/win/Wnd.h"

class CMapActiveX : public CWnd
{
    DECLARE_DYNCREATE(CMapActiveX)

public:
    enum : UINT { IDC_MAP_CTRL = 32683 };

    BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                UINT nID, void* pContext = nullptr) override;
    void SetEventSink(QuindoEventSink sink);

    // A null path drops the current description.
    long OpenMapFile(LPCTSTR path);                                      // 3
    long LocateIcon(long kind, LPCTSTR iconId);                          // 4
    long StartIconAlarm(long kind, LPCTSTR iconId, long mode, long flag); // 5
    long StopIconAlarm(long handle, LPCTSTR family);                     // 6
    short ShowMap(short mapId, short mode);                              // 7
    void SetPicturePath(LPCTSTR folder);                                 // 8
    short GetIconPos(LPCTSTR iconId, short* x, short* y, short unused);  // 9
    short SetCameraVisible(LPCTSTR cameraId, short visible);             // 10
    short SetMapVisible(short mapId, short visible);                     // 11
    short SetAlarmDevVisible(LPCTSTR alarmId, short visible);            // 12
    long Refresh(long first, long second);                               // 14
    long SetIconState(long kind, LPCTSTR iconId, long state);            // 15
    void SetShowDeviceName(long show);                                   // 18
    void SetIconFolders(LPCTSTR folder, LPCTSTR hostIcons);              // 19
    void SetFullShow(long full);                                         // 20
    void SetFullMode(BOOL full);                                         // 21

private:
    CQuindoArg Call(int dispId, const CQuindoArgs& args);
};
