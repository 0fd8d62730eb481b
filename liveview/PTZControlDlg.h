#pragma once

// CPTZControlDlg: the PTZ control strip of the live-view panel. It acts on
// the camera whose stream plays in the selected video window: eight
// directions at a chosen speed, zoom, focus and iris, light and two
// auxiliary outputs, the selected window's mouse-PTZ and positioning modes,
// the channel's presets (kept in its ".Preset" file) and cruise tours (its
// ".Cruise" file). Every camera command is a request posted to the device
// service; the panel never waits for an answer. Created once by the live-view
// panel as a hidden side panel, kept until exit, reached by others through
// window-table slot 7. Interface thread only.
//
// Split over files by concern: PTZControlDlg.cpp (life cycle, looks, pages,
// keys, showing and hiding), PTZControlDlgSend.cpp (target and requests,
// modes, speed, outputs), PTZControlDlgRefresh.cpp (following the selected
// window, the video-closing hooks, the channel's files),
// PTZControlDlgTours.cpp (the cruise combo and the tours the panel runs),
// PTZControlDlgPresets.cpp (the preset list, its combo and both editors).

#include "core/roles/BoardTargets.h"
#include "core/roles/LiveViewTargets.h"
#include "core/roles/MapTargets.h"
#include "core/roles/RoutedWindows.h"
#include "liveview/CruiseConfig.h"
#include "liveview/PTZControlBackBmp.h"
#include "liveview/PtzChannelKey.h"
#include "liveview/PtzFiles.h"
#include "liveview/PtzRules.h"
#include "platform/win/Dialog.h"
#include "platform/win/GdiObject.h"
#include "platform/win/Rgn.h"
#include "res/resource.h"
#include "toolkit/SkinCbx.h"

#include <array>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>

class CManageDlg;
class CCuriseDlg;
class CSetPreset;
class CVideowindowctrl1;

class CPTZControlDlg : public CDialog,
                       public IPTZControlDlgRouting,
                       public IPTZControlLiveTarget,
                       public IPTZControlWheelTarget,
                       public IPTZControlBottomTarget,
                       public IPtzButtonOwner,
                       public IPTZControlDlgBoard,
                       public IPTZControlMapTarget
{
    DECLARE_DYNAMIC(CPTZControlDlg)

public:
    enum { IDD = IDD_PTZ_CONTROL };
    static constexpr COLORREF kMaskColor = RGB(255, 0, 255);
    static constexpr int kPageButtonCount = 13;

    explicit CPTZControlDlg(CWnd* pParent = nullptr);
    ~CPTZControlDlg() override;

    // The folder holding "Interface" and "Ptz": the program folder unless a
    // test set another (empty restores the program folder).
    static void SetProgramFolder(const CString& folder);

    // ---- Target and requests (PTZControlDlgSend.cpp) ----
    bool GetCurrentTarget(tagChannelKey* target);
    bool IsCurrentWndOpen();
    bool IsCurrentWndPlaying() override;
    bool IsWndPlaying(uint32_t pane) override;
    // The key of the first playing stream of the selected window.
    std::optional<tagChannelKey> GetCurrentChannelKey();
    static tagChannelKey MakeChannelKey(const char* deviceId, int channel)
    {
        return {deviceId ? deviceId : "", channel};
    }
    void SendMove(int direction, int speed) override;
    void SendLens(int command, int operation, int speed) override;
    void SendPosition(int xOffset, int yOffset, int zoomRatio);
    int GetPtzSpeed() override;
    void ClearWndModes(int index);

    // ---- Looks and pages (PTZControlDlg.cpp) ----
    void SetFullScreenLook(int flag);
    int IsFullScreenLook() const { return m_bFullScreenLook; }
    void LayoutPageControls();
    int GetPage() const { return m_nPage; }
    bool AreControlsEnabled() const { return m_bControlsEnabled != 0; }
    CPTZControlBackBmp& DockedSkin() { return m_skinDocked; }
    CPTZControlBackBmp& FullScreenSkin() { return m_skinFull; }
    CxSkinButton& PageButton(UINT id);

    // ---- Following the selected window (PTZControlDlgRefresh.cpp) ----
    void RefreshPanel();
    void OnCurrentWndChanged(int stopFlag);
    void RefreshForCurrentWnd() override;
    void ResetNoChannel();
    void ResetModeButtons();
    void OnWndVideoClosed(uint32_t pane);
    void OnCurrentVideoStopped();
    void OnAllVideoClosed();
    void OnChannelStreamStopped(const char* deviceId, int channel, int windowIndex) override;
    void OnPanelHidden() override;
    CCruiseConfig* GetCruiseConfig(const tagChannelKey& key);
    const std::optional<tagChannelKey>& GetShownKey() const { return m_shownKey; }
    void LoadCruiseFile();
    bool SaveCruiseFile();

    // ---- Presets (PTZControlDlgPresets.cpp) ----
    const tagChannelPresets& GetPresets() const { return m_presets; }
    void LoadPresetFile();
    bool SavePresetFile(const char* deviceId, int channel);
    void FillPresetCombo();
    // The combo and the preset editor's list from the preset list.
    void FillPresetLists();
    void OnSetPreset();
    CSetPreset* GetSetPreset() { return m_pSetPreset.get(); }
    void SetPendingPresetOperation(int operation) { m_nPendingPresetOp = operation; }
    int GetPendingPresetOperation() const { return m_nPendingPresetOp; }
    // The preset editor's change (603 operation 2 set, 3 delete): posts the
    // request, applies it to the list and writes the channel's file, keeping
    // the list before it until the device answers; false when the file
    // could not be written.
    bool ApplyPresetChange(const tagChannelKey& target, int operation, int number, const std::string& name);

    // ---- Cruise tours (PTZControlDlgTours.cpp) ----
    // The first tour timer id; ids below it belong to nothing of the panel.
    static constexpr unsigned kFirstTourTimer = 1000;
    void OnStartStopCruise();
    void StartCruise();
    void StopCruise(const tagChannelKey& key);
    void StopAllCruises();
    // The control keyboard: stops the tour of cruise number n on any channel
    // and, without the stop flag (action 0), starts the n-th cruise of the
    // shown channel.
    void CruiseFromBoard(int cruiseNumber, int stopFlag) override;
    void OnCruiseSelChange();
    void FillCruiseCombo();
    bool IsTourRunning(const tagChannelKey& key);
    // The id of the cruise running on the channel; -1 when none runs.
    int GetRunningCruiseId(const tagChannelKey& key);
    int IsTourRunningFlag() const { return m_nTourRunning; }
    // The shown channel's configuration; none without a shown channel.
    CCruiseConfig* GetCurrentCruiseConfig();
    // Replaces the shown channel's configuration by the one read from xml
    // (a backup block), stopping its tour first.
    bool RestoreCurrentCruiseConfig(const char* xml);
    CSkinCbx& CruiseCombo() { return m_cbxCruise; }
    CSkinCbx& PresetCombo() { return m_cbxPreset; }

    // ---- Routed events ----
    void OnPresetOperationFailed() override;
    void OnPresetOperationDone(int operation, int value) override;
    void OnPresetList(const void* entries, int count) override;
    void OnCruiseList(const char* text, const char* deviceId, int channel) override;
    ICuriseDlgRouting* GetCruiseDlg() override;
    CCuriseDlg* GetCuriseDlg() { return m_pCuriseDlg.get(); }
    void OnEditCruise();

    int m_nSimulate = 0;
    int m_nPositioning = 0;

    // The mouse-PTZ button: the current window's mode switched, and the button with it.
    void OnSimulate();

protected:
    DECLARE_MESSAGE_MAP()

    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void OnOK() override {}
    void OnCancel() override {}

    void OnDestroy();
    void OnPaint();
    BOOL OnEraseBkgnd(CDC* pDC);
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    void OnShowWindow(BOOL bShow, UINT nStatus);
    void OnLButtonDown(UINT nFlags, CPoint point);
    void OnMove(int x, int y);
    void OnClose();
    void OnPositioning();
    void OnToggleSize();
    void OnOutput(UINT nID);
    void OnClosePanel();
    void OnPageTab(UINT nID);
    void OnGoToPreset();
    void OnTimer(UINT_PTR nIDEvent);
    LRESULT OnSpeedChanged(WPARAM wParam, LPARAM lParam);

private:
    CManageDlg* Manage() const;
    CVideowindowctrl1* VideoCtrl() const;
    // The selected window's index and pane; false when none is selected.
    bool SelectedWnd(int* index, uint32_t* pane);
    bool IsPaneOpen(uint32_t pane);
    void Post(const tagLogicMsg& request);
    // Whether the user controls the camera (PTZ, lens, presets, tours, outputs).
    static bool MayControl(const tagChannelKey& target);
    CPtzFiles Files() const;
    void CreatePageControls();
    void ShowPage();
    void ApplyRegion();
    void UpdateControlStates();
    void SetModeLooks();
    void SetTourButton(bool running);
    static void Report(const std::string& error);
    void CreateEditors();
    void HideEditors();
    void ShowEditor(CDialog& editor);
    void SetPositioningMode(int state);
    void RefreshPlaying(const tagChannelKey& key, bool readCruiseFile);
    void SetTourButtonFor(const tagChannelKey& key);
    // Posts the go-to request of the tour's next playable point and arms its
    // timer for the point's stay; a tour without one stays registered, idle.
    void RunCruisePoint(const tagChannelKey& key, tagCruisePoint* point);
    void GotoPresetForTour(const tagChannelKey& key, int preset);
    void KillTourTimer(const tagChannelKey& key);
    // The next point after the cursor whose preset the tour can reach.
    tagCruisePoint* NextPlayablePoint(const tagChannelKey& key);

    // A running tour: its cruise (owned by the channel's configuration) and
    // the presets the channel had when it started; points of other presets
    // are passed over, never deleted.
    struct tagRunningTour
    {
        CCruise* cruise = nullptr;
        std::set<int> presets;
    };
    std::map<tagChannelKey, tagRunningTour> m_runningTours;
    CChannelTimerIds m_tourTimers{kFirstTourTimer};

    std::unique_ptr<CSetPreset> m_pSetPreset;
    std::unique_ptr<CCuriseDlg> m_pCuriseDlg;
    // 1 new preset, 2 overwrite, 3 delete while the editor stores one; 0 none.
    int m_nPendingPresetOp = 0;
    // The preset lists before the editor's changes the device has not
    // answered yet, oldest first: a refusal puts the oldest back.
    std::deque<tagChannelPresets> m_presetUndo;
    // Cruise configurations of the channels seen, by channel key.
    std::map<tagChannelKey, std::unique_ptr<CCruiseConfig>> m_cruiseConfigs;
    // The presets of the shown channel.
    tagChannelPresets m_presets;
    CRgn m_region;
    CPTZControlBackBmp m_skinDocked;
    CPTZControlBackBmp m_skinFull;
    // The shown channel; none at creation and after its stream was lost.
    std::optional<tagChannelKey> m_shownKey;
    int m_bControlsEnabled = 0;
    int m_nTourRunning = 0;
    // Cruise before preset, never the other way round; refresh around both.
    std::recursive_mutex m_cruiseLock;
    std::recursive_mutex m_presetLock;
    std::recursive_mutex m_refreshLock;
    // The colours file's brush, kept for the process by the loader.
    HBRUSH m_hBrush;
    std::array<CxSkinButton, kPageButtonCount> m_pageButtons;
    int m_nPage = 0;
    int m_bFullScreenLook = 0;
    CSkinCbx m_cbxPreset;
    CSkinCbx m_cbxCruise;
    // Cut page-control pictures: buttons normal, down, over, disabled; combo normal, over.
    std::array<CBitmap, 6> m_pagePictures;
};
