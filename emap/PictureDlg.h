#pragma once

// CPictureDlg: the electronic map window, owned by the bottom bar. The map
// tree on the left, the map control on the right, a one-window video pane
// under the tree. Created once, hidden rather than destroyed.

#include "core/roles/BottomToolTargets.h"
#include "core/roles/DeviceTreeTargets.h"
#include "core/roles/LiveViewTargets.h"
#include "core/roles/LogPaneOwners.h"
#include "core/roles/MapTargets.h"
#include "core/roles/RoutedWindows.h"
#include "emap/MapActiveX.h"
#include "emap/MapAlarmKinds.h"
#include "emap/MapBmp.h"
#include "emap/MapRequests.h"
#include "emap/MapSearch.h"
#include "emap/MapTreeCtrl.h"
#include "emap/XMLMaps.h"
#include "organisation/tree/TreeSearch.h"
#include "toolkit/Videowindowctrl1.h"
#include "core/context/SkinColors.h"
#include "platform/win/Dialog.h"
#include "platform/win/Menu.h"

#include <list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class COrganizationDirectory;
class CFLChannel;
class CFLDevice;

class CPictureDlg : public CDialog,
                    public IMapWindowRole,
                    public IPictureDlgRouting,
                    public IPictureDlgTreeTarget,
                    public IMapSettingsTarget,
                    public IPictureDlgLiveTarget,
                    public IVideoCtrlHost,
                    public ILogPaneOwner,
                    public IFullMapViewOwner
{
public:
    enum { IDD = 133 };

    CPictureDlg();
    ~CPictureDlg() override;

    // The bottom bar's map command and its stop-all-alarms command.
    void ShowMap() override;
    void HideMap() override;
    void ApplyMapSettings(int showDevName, int mapShowMode) override;
    void OnMapFull() override;
    void OnDblClickVideo() override;
    bool IsMapFull() const override { return m_bFullView != 0; }
    bool IsVideoFull() const override { return m_bPaneFull != 0; }

    // Events of the device service routed to the map.
    void OnMsgArea(tagLogicMsg& record) override;
    void OnMapAlarm(tagLogicMsg& record) override;
    void OnMapAlarmEnd(tagLogicMsg& record) override;

    // The device tree's "locate on map".
    bool FindMapCamera(const char* deviceId, int channel) override;
    void LocateCamera(const char* deviceId, int channel) override;

    // Loading and the tree.
    int LoadMaps();
    int BuildMapTree();
    int BuildMapSubtree(XMLImage* map, HTREEITEM parent);
    XMLCamera* FindCameraOfChannel(const char* deviceId, int channel);
    XMLCamera* FindCameraInMap(XMLImage* map, const char* cameraId);
    XMLImage* FindMapById(int mapId);
    void SelectMapItem(int mapId);
    // Shows the map that the tree item of a camera or an alarm device lies on.
    void ShowMapOfIcon(HTREEITEM item);
    int GetItemKind(HTREEITEM item) const;
    void OnMapIconSelected(long kind, LPCTSTR cameraId);
    void OnMapSubMapChanged(long mapId, long flag);
    int OnTreeDblClk();

    // Alarm flashing of icons by the alarm-icon rules; flag 1 for device alarms.
    void StartCameraFlash(const XMLCamera& camera, int alarmType, int flag);
    void StopCameraFlash(const XMLCamera& camera, int alarmType);
    void StartAlarmDevFlash(const XMLAlarmDev& dev, int flag);
    void StopAlarmDevFlash(const XMLAlarmDev& dev);
    // The control ended an icon's flashing itself.
    void OnIconAlarmEnded(long unused, long iconId);
    // The camera an alarm source names: an IP camera by its device, else the
    // camera of the device's channel.
    XMLCamera* FindAlarmCamera(const char* deviceId, int channel);

    // Icon states.
    void RefreshIconStates(bool onlyOne, const char* deviceId, int kind, int key);
    int UpdateDeviceIcons(const XMLCamera& camera);
    void SetCameraItemImage(const tagMapPaneChannel& channel, int playing);

    // Live video from an icon.
    void OpenCameraVideo(int cameraId, LPCTSTR deviceId);
    int ClosePaneVideo();
    // Shows the map of the tree's first item in the control, when there is one.
    void ShowFirstMap();
    int SetPaneChannel(int stream, const char* deviceId, int channel);
    int ShowOpenError(int number);

    // Icon events, tips and menus.
    void LoadMenus();
    void OnMapSwitched(long mapId);
    void OnMapAlarmDevSelected(const char* alarmDevId);
    void OnMapIconRightClick(const char* deviceId, long channelId);
    // Names and tips into the control's buffer of size bytes.
    void OnMapIconText(const char* id, long kind, long number, char* buffer, int size);
    void OnTreeItemClick(HTREEITEM item, bool onButton);
    void OnTreeItemRightClick(HTREEITEM item, bool onButton);
    void CollectMapCameras(XMLImage* map, int limit);
    void OnSendToPlayback();
    // What "send_to_playback" locates for the camera the menu was opened on:
    // the key the playback page takes (a device id, or a channel's numeric
    // id) and isDevice for a device; nothing unless he may play it back.
    struct tagPlaybackTarget
    {
        std::string key;
        int isDevice = 0;
    };
    std::optional<tagPlaybackTarget> SendPlaybackTarget();
    void OnPlayVideo();

    // Views and window messages.
    void LayOutNormal();
    // How much wider and taller than the normal layout the client area is,
    // and where the video pane lies in it.
    SIZE NormalLayoutChange() const;
    CRect NormalPaneRect() const;
    void RestorePlacement(WINDOWPLACEMENT place);
    void ShowFullViewExit(int width);
    bool GetMapImage(int mapId, CString* image);
    LRESULT OnRefreshMessage(WPARAM wParam, LPARAM lParam);

    // Video pane commands.
    void OnSendButton();
    void OnSendToRemote();
    void OpenSendChannel();
    void OnPtzButton();
    void SendPanePtz(int command, int value);
    // Whether the user controls the camera in the pane (PTZ, lens).
    bool MayControlPaneCamera();
    void OnPanePtz(int windowIndex, int command, int value);
    void PaneWheelZoom(int direction, int steps);
    void OnPaneClick();
    void OnPaneRightClick();
    void OnTalk();
    void RefreshTalkButton() override;
    // The pop-up video window of the full view is the map's enlarged pane.
    void RefreshFullPaneButtons() override;
    // The video pane (kind 2) and the pop-up's control (kind 4), as the live
    // view finds the panes that streams and talks play in.
    CVideowindowctrl1* GetVideoCtrlOfKind(int kind) override;
    // The controls whose panes log lines number: the video pane as map
    // windows, the full view's pop-up as full map windows; null while the
    // control or the pop-up has no window.
    IVideoCtrlRouting* GetLogVideoCtrl() override;
    IVideoCtrlRouting* GetFullMapVideoCtrl() override;
    // The pane's window has a stream the PTZ panel reports playing.
    bool IsPanePlaying();
    // The send button's last accepted press, for its debounce.
    inline static DWORD s_dwLastSendTick = 0;

    // The search box.
    void OnSearch();
    void RefillSearchHistory();
    void OnSearchDropDown();
    CComboBox& GetSearchBox() { return m_Skin.m_cbxSearch; }

    // Downloads.
    int SaveMapXml(const char* data, int length);
    void OnMapPictureNeeded(long mapId, LPCTSTR base, LPCTSTR fileName);
    void OnMapPictureCheck(int mapId, int mode, const std::string& image);

    // For tests and the walk: the controls.
    CMapTreeCtrl& GetTree() { return m_MapTree; }
    CMapActiveX& GetMapCtrl() { return m_MapCtrl; }
    CVideowindowctrl1& GetVideoPane() { return m_VideoPane; }
    CWnd* GetPopupVideo() const { return m_PopupVideo.get(); }
    CMapBmp& GetSkin() { return m_Skin; }
    XMLMaps& GetMaps() { return m_Maps; }
    const tagMapPaneChannel& GetPaneChannel() const { return m_PaneChannel; }
    const std::map<std::string, int>& GetHostIconIndex() const { return m_HostIconIndex; }

    // Files and documents.
    char m_szMapXmlPath[256] = {};
    XMLMaps m_Maps;

    // Tree bookkeeping.
    std::map<HTREEITEM, int> m_ItemKinds;
    // The map tree's search: kind 1 map, 2 camera, 6 alarm device.
    std::vector<tagSearchItem> m_SearchItems;
    std::map<std::string, int> m_HostIconIndex;

    // Icon bookkeeping, keyed by the icon's numeric id.
    std::map<int, int> m_AlarmDevFlash;
    CCameraAlarmKinds m_CameraAlarmKinds;
    // Map alarms started and not ended, over every map window of the process.
    inline static int m_nUnhandledMapAlarms = 0;
    std::map<int, int> m_CameraFlash;

    // Picture downloads.
    std::map<int, int> m_MapDownload;
    std::list<int> m_PendingMaps;
    std::list<int> m_PendingSelect;

    tagMapPaneChannel m_PaneChannel = {};
    tagMapPaneChannel m_SendChannel = {};

    // Menus: 144 the camera icon's, 140 the pane's, 182 the tree's.
    CMenu m_IconMenu;
    CMenu m_PaneMenu;
    CMenu m_PictureMenu;
    HTREEITEM m_hMenuItem = nullptr;
    int m_bMenuOnButton = 0;
    std::vector<std::string> m_PlayDeviceIds;
    std::vector<int> m_PlayChannels;
    int m_nPlayWindows = 0;
    int m_bPaneFull = 0;
    int m_bPanePtz = 0;

    BYTE m_bMapsLoaded = 0;
    BYTE m_bAlarmShown = 0;
    BYTE m_bReloadOnShow = 1;
    BYTE m_bDownloadPictures = 1;
    BYTE m_bFullView = 0;
    CRect m_rcWindow;
    CRect m_rcBeforePaneFull;
    // The placements the two full views return to: a window rectangle read
    // with its frame would be placed by its client origin, moving the window
    // up and making it taller at each return.
    WINDOWPLACEMENT m_placeBeforeFull{};
    WINDOWPLACEMENT m_placeBeforePaneFull{};
    // Where the "mapfull" button stands in the normal view: the full view
    // keeps it, in its corner, as the visible way back.
    CRect m_rcMapFullButton;

protected:
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    int OnCreate(LPCREATESTRUCT lpCreateStruct);
    void OnDestroy();
    void OnPaint();
    void OnClose();
    void OnMove(int x, int y);
    void OnQuit();
    void OnHide();
    void OnStopVideo();
    void OnTreeDblClkNotify(NMHDR* pNMHDR, LRESULT* pResult);
    void OnTreeClick(NMHDR* pNMHDR, LRESULT* pResult);
    void OnTreeRightClick(NMHDR* pNMHDR, LRESULT* pResult);
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    void OnSize(UINT nType, int cx, int cy);
    void OnShowWindow(BOOL bShow, UINT nStatus);
    void OnLButtonDown(UINT nFlags, CPoint point);
    void OnLButtonDblClk(UINT nFlags, CPoint point);
    BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
    void OnPaneFullCommand() { OnDblClickVideo(); }
    void OnOK() override {}
    void OnCancel() override { OnQuit(); }

    DECLARE_MESSAGE_MAP()

private:
    // The map control's and the pane's events.
    void OnMapEvent(int eventId, const CQuindoArgs& args);
    void OnPaneEvent(int eventId, const CMarletArgs& args);
    // Steps 5 to 7 of the loading; with the configuration module at a load.
    void ApplyHostIcons(bool tellConfig);
    // Asks the device service whether an alarm is active.
    bool IsAlarmActive(const char* id, int channel, int alarmType, int sourceKind);
    void ClearTree();
    CString PictureFolder() const;
    void EnsurePictureFolder();
    void OnMapDescription(tagLogicMsg& record);
    void OnPictureArrived(int mapId, int result);
    void OnPaneVideoEvent(tagLogicMsg& record);
    void OnDeviceAlarm(const tagLogicMsg& record);
    void SelectTreeItem(HTREEITEM item);
    HTREEITEM FindItem(int kind, const void* data) const;
    IMapVideoPopupRole* Popup() const;
    void PlaceForAlarm();
    uint32_t PaneHandle();
    void PostRequest(const tagLogicMsg& request);

    CMapTreeCtrl m_MapTree;
    CMapActiveX m_MapCtrl;
    CVideowindowctrl1 m_VideoPane;
    CMapBmp m_Skin;
    std::unique_ptr<CWnd> m_PopupVideo;
    CMapSearch m_Search;
    tagSkinColor m_Colour = {};
    HBRUSH m_hBkBrush = nullptr;
};
