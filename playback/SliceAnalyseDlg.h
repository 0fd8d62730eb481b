#pragma once

// CSliceAnalyseDlg: the slice analysis page of the playback container. A
// stretch of one channel's recording around a chosen time is cut into
// slices; the device service shows each slice's first picture in a slice
// window, the strip of 8 pages through them, three previews show the
// selected slice and its neighbours, and the play window plays any slice
// and moves on to the next. Split by concern: SliceAnalyseDlg.cpp (window,
// skin, painting, mouse, strip), SliceAnalyseDlgAnalyse.cpp (record query
// and analysis), SliceAnalyseDlgPlay.cpp (the play window).

#include "core/language/ResultNotice.h"
#include "core/roles/MessageBarRole.h"
#include "core/roles/RoutedWindows.h"
#include "core/roles/SoundOwner.h"
#include "playback/PageMessages.h"
#include "playback/PlayRecordList.h"
#include "playback/RecordPages.h"
#include "playback/SliceAnalyseBmp.h"
#include "playback/SlicePlan.h"
#include "platform/dorvan/LogicMsg.h"
#include "platform/win/DateTimeCtrl.h"
#include "platform/win/GdiObject.h"
#include "platform/win/Time.h"

class IPlaybackSaveApp;

class CSliceAnalyseDlg : public CRecordPage,
                         public ISliceAnalyseDlgRouting,
                         public IMessageBarTarget,
                         public ISoundOwner
{
public:
    enum { IDD = 229 };
    static constexpr int kPlayWindowIndex = 21;
    static constexpr RECT kVolumeBar = {933, 545, 992, 553};

    CSliceAnalyseDlg();
    ~CSliceAnalyseDlg() override;
    // Creates the page from its built-in template as a child of the container.
    BOOL Create(CWnd* pParentWnd);

    // The playback window's slice command: one channel around a time.
    void OpenForChannel(const char* deviceId, int channel, __time64_t time);
    // 0 when the operator refused to stop a running analysis, 1 when closed.
    int ClosePage();
    // The skin's program folder; the module's folder unless a test sets one.
    static void SetProgramFolder(const CString& folder);

    // ISliceAnalyseDlgRouting.
    int WindowIndexOf(PaneHandle pane) override;
    void OnRecordQueryResult(tagLogicMsg& record) override;
    void OnStartPlaybackResult(tagLogicMsg& record) override;
    void OnPauseResult(tagLogicMsg& record) override;
    void OnStopPlaybackResult(tagLogicMsg& record) override;
    void OnPlayProgress(tagLogicMsg& record) override;
    void OnAnalyseStepResult(tagLogicMsg& record) override;
    void OnPlayControlResult(tagLogicMsg& record) override;
    // IMessageBarTarget: the page's message bar.
    void ShowMessage(int colour, LPCTSTR text) override;
    // ISoundOwner: the shared sound channel this page opened was closed.
    void OnSoundClosed(const char* deviceId, int channel) override;

    // Analysis.
    void SendRecordQuery();
    void OnStartAnalyse();
    int PrepareSlice(int index, int key, __time64_t start);
    void RefreshStrip();
    void SelectSlice(int index);
    void OnStripBack();
    void OnStripForward();
    void SelectFromStrip(int position);

    // Play window.
    int PlayInPlayWindow(int key, __time64_t position);
    int PlayRecordAt(int current, int key, __time64_t position);
    int StopPlay(HWND window, int key);
    int Pause();
    void Seek(HWND window, int key, __time64_t position);
    void ResetSpeed();
    void EnableButtons(int row);
    void RefreshButtons();
    void OnPlay();
    void OnPauseCommand();
    void OnStopCommand();
    void OnFast();
    void OnSlow();
    void OnNextFrame();
    void OnMute();
    void OnSnapshot();
    void OnSliderPos(int position);
    void OnVolumeClick(int x);
    void PlayFromStrip();

    HWND PlayWindow() const;
    HWND SliceWindow(int index) const;

    CSliceAnalyseBmp m_Skin;
    CRgn m_Region;
    CDateTimeCtrl m_TimePicker;
    char m_szDeviceId[33] = {};
    int m_nChannel = 0;
    __time64_t m_tOpened = 0;
    CPlayRecordList m_Records;
    tagSliceSpan m_Slices[slice::kMaxSlices];
    int m_nSliceCount = 0;
    int m_nQueryDone = 1;
    int m_nSelected = -1;
    int m_nFirstVisible = 0;
    int m_nPreparing = -1;
    int m_nPageOpen = 0;
    int m_nPlaying = -1;
    int m_nAnalysing = 0;
    int m_nQuerySeq = 0;
    int m_nVolume = 0;
    int m_nMuted = 0;
    int m_nSavedSpeed = slice::kNormalSpeed;
    // The row of the button table last applied.
    int m_nButtonRow = 0;
    CBrush m_StaticBrush;
    CBrush m_WindowBrush;
    CPageMessages m_Messages;
    // The settings and user a snapshot is named from; the application unless a test gives its own.
    IPlaybackSaveApp* m_pSaveApp = nullptr;
    CString m_strLastSnapshot;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnCancel() override { OnExit(); }
    void OnDestroy();
    void OnPaint();
    BOOL OnEraseBkgnd(CDC* pDC);
    void OnMove(int x, int y);
    void OnLButtonDown(UINT nFlags, CPoint point);
    void OnLButtonUp(UINT nFlags, CPoint point);
    void OnLButtonDblClk(UINT nFlags, CPoint point);
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    LRESULT OnSliderMessage(WPARAM wParam, LPARAM lParam);
    void OnExit();

    DECLARE_MESSAGE_MAP()

private:
    void ReportClientCode(int code);
    void ReportEventFailure(const tagLogicMsg& event);
    void PostRecord(const tagLogicMsg& request);
    // The entry a play or prepare starts from, with the play window there;
    // false (and said, where there is something to say) otherwise.
    bool TakeEntryToPlay(int key, PlayRecordEntry* entry);
    // Posts a play or prepare request for the entry, which becomes the
    // current one; the position is kept when it falls inside the entry.
    int PostEntryRequest(tagLogicMsg& request, const PlayRecordEntry& entry, int sequence, __time64_t position);
    void PostPair(int code, int slice, int window);
    void PostRelease(HWND window);
    void ClearStripLabels(int fromPosition);
    void SetStripLabels(int position, int index);
    void PlaceSliceWindows();
    int StripPositionAt(CPoint point) const;
    void InvalidateStripFrame(int index);
    void ShowPreviews(int code, int selected, bool edge);
    void WritePlayLog(int code, const tagLogicMsg& event, int key);
    void OpenSoundIfWanted();
    void CloseOwnSound();
    void MoveToNextSlice(const tagLogicMsg& event, __time64_t position);
    void OnPlayWindowEnd(const tagLogicMsg& event);
    void OnPreparedWindowEnd(const tagLogicMsg& event);
    int ChoiceMinutes(const CSkinCbx& combo) const;
    __time64_t CentreTime() const;
    IPlaybackSaveApp* SaveApp() const;
};
