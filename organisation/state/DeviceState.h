#pragma once

#include "core/context/SlicedFill.h"
#include "core/roles/LiveViewTargets.h"
#include "core/roles/RoutedWindows.h"
#include "platform/win/Dialog.h"
#include "platform/win/ImageList.h"
#include "platform/win/ListCtrl.h"
#include "res/resource.h"
#include "toolkit/WidestText.h"

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class CFLDepartment;
class CFLDevice;
class CSliceBudget;

// One device block, recorder channel column or alarm-input column of the list.
struct tagDeviceStateList
{
    int recordType;      // 1 recorder block, 2 IPC block, 3 recorder channel column, 4 alarm-input column
    int firstRow;        // first row of the device's block
    char deviceId[32];
    int index;           // channel (type 3), alarm input (type 4), 0 otherwise
    int hasAlarmInput;   // IPC block: 1 when its external cell is in use (an alarm input, input 0 granted)
};

// The device state list: five rows per device (external alarm, stream
// rates, motion detection, video cover, video loss), one column per channel,
// showing online state, arming and alarms as icons and the rates of playing
// channels, refreshed every second. Created once, modeless; closing hides
// it. Window-table slot 19.
class CDeviceState : public CDialog, public IDeviceStateRouting, public IDeviceStateWatcher, public IDeviceStateLiveTarget
{
public:
    enum { IDD = IDD_DEVICE_STATE };
    static constexpr UINT_PTR kRateTimer = 1;
    static constexpr UINT kRatePeriodMs = 1000;
    static constexpr int kRowsPerDevice = 5;
    static constexpr int kChannelColumns = 32;

    enum RecordType : int
    {
        RECORD_RECORDER = 1,
        RECORD_IPC = 2,
        RECORD_CHANNEL = 3,
        RECORD_ALARM_INPUT = 4
    };

    explicit CDeviceState(CWnd* pParent = nullptr);
    ~CDeviceState() override;

    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    // The event routing. The reload adds the devices' blocks a slice at a
    // time on the context's slice queue (the first slice at once), each with
    // the states of the moment it is added.
    void ReloadDeviceList() override;
    bool IsFilling() const;
    // Adds what is left of the reload at once.
    void FinishFilling();
    void RefreshAllStates() override;
    // begins: the event's state, 1 when the alarm begins.
    void OnAlarm(const char* deviceId, int channel, int begins, int alarmKind) override;
    void RefreshRows() override;
    void OnDeviceStateChanged(const char* deviceId) override;

    // The live view: a stream of a window opened or closed.
    void UpdatePlayingChannel(const char* deviceId, int opened, int channel) override;
    // Brings the device's block to the top and selects its first row.
    void SelectDevice(const char* deviceId);
    // Timer 1: the rates of the playing channels.
    void RefreshStreamRates();

    CListCtrl& GetList() { return m_list; }
    const std::vector<tagDeviceStateList>& Rows() const { return m_rows; }
    const std::vector<tagDeviceStateList>& Playing() const { return m_playing; }

protected:
    DECLARE_MESSAGE_MAP()

    int OnCreate(LPCREATESTRUCT lpCreateStruct);
    void OnTimer(UINT_PTR nIDEvent);
    void OnClose();
    void OnSize(UINT nType, int cx, int cy);

private:
    bool FillSlice(CSliceBudget& budget);
    void EndFill();
    void AddRow(const tagDeviceStateList& record);
    // Indexes into m_rows of the device's records, in list order.
    const std::vector<size_t>& RowsOf(const char* deviceId) const;
    // The listed devices in list order: departments first, depth first.
    void CollectDevices(CFLDepartment* department);
    void AddDeviceRows(CFLDevice* device);
    // A stream the live view reported open is kept by its channel's row.
    void KeepPlaying(const char* deviceId, int channel);
    void InsertBlock(const CFLDevice& device, bool ipc);
    void FillIpcBlock(CFLDevice& device, int hasAlarmInput);
    void FillChannelColumn(const char* deviceId, int channel);
    void FillAlarmInputColumn(const char* deviceId, int input);
    // The image of an alarm cell from the module's answers.
    void SetAlarmCell(int row, int column, const char* deviceId, int channel, int kind);
    void SetArmedImage(int row, int column, const char* deviceId, int channel, int kind);
    void SetCellImage(int row, int column, int image);
    void SetStateImage(const tagDeviceStateList& record, int state);
    // The rate text of a channel that may play: empty without an open stream.
    bool HasOpenStream(const char* deviceId, int channel) const;
    int StreamRate(const char* deviceId, int channel) const;
    int SumRateRow(int row) const;

    CListCtrl m_list;
    // The widest device name of the list, measured as each block comes.
    CWidestText m_widestName;
    int m_nextRow = 0;
    int m_streamTotal = 0;
    CImageList m_images;
    std::vector<tagDeviceStateList> m_rows;
    std::unordered_map<std::string, std::vector<size_t>> m_rowsOfDevice;
    std::vector<tagDeviceStateList> m_playing;
    // The reload under way: its devices (nodes good until the directory
    // reloads again, which drops the fill), the next to add, and the fill.
    std::vector<CFLDevice*> m_fillDevices;
    size_t m_fillNext = 0;
    CSlicedFill m_fill;
    // Streams reported open for devices the reload has not added yet.
    std::vector<std::pair<std::string, int>> m_playingLater;
};
