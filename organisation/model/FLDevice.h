#pragma once

#include "organisation/model/FLAlarm.h"
#include "organisation/model/FLAlarmOut.h"
#include "organisation/model/FLChannel.h"
#include "organisation/model/FLXmlNode.h"

#include <map>

// An encoding device with its channels, alarm inputs and alarm outputs, each
// stored under the caller's index (the channel's or point's number).
class CFLDevice : public CFLXmlNode, public IFLDevice
{
public:
    CFLDevice();
    // A deep copy: every field, the cursors, and each channel, alarm input and
    // alarm output copied under its own number.
    CFLDevice(const CFLDevice& source);
    ~CFLDevice() override;

    int AddChannel(int index, IFLXmlNode* node) override;
    int RemoveChannel(int index, int unused) override;
    int GetChannelCount() override;
    int GetFirstChannelIndex() override;
    IFLXmlNode* GetNextChannel() override;
    IFLXmlNode* GetChannelAt(int index) override;
    void SetChannelCursor(int index) override;
    bool HasCurrentChannel() override;
    int AddAlarmIn(int index, IFLXmlNode* node) override;
    int RemoveAlarmIn(int index, int unused) override;
    int GetAlarmInCount() override;
    int GetFirstAlarmInIndex() override;
    IFLXmlNode* GetNextAlarmIn() override;
    IFLXmlNode* GetAlarmInAt(int index) override;
    void SetAlarmInCursor(int index) override;
    bool HasCurrentAlarmIn() override;
    int AddAlarmOut(int index, IFLXmlNode* node) override;
    int RemoveAlarmOut(int index, int unused) override;
    int GetAlarmOutCount() override;
    int GetFirstAlarmOutIndex() override;
    IFLXmlNode* GetNextAlarmOut() override;
    IFLXmlNode* GetAlarmOutAt(int index) override;
    void SetAlarmOutCursor(int index) override;
    bool HasCurrentAlarmOut() override;

    // The channel's online flag, as the playback from a video window reads
    // it: the channel's playback byte of the rights record; false for a
    // number the record has no byte for.
    bool IsChannelOnline(int channelNumber) const;

    std::map<int, CFLChannel*> channels;
    std::map<int, CFLAlarm*> alarmInputs;
    std::map<int, CFLAlarmOut*> alarmOutputs;
    int channelCursor = 0;
    int alarmInCursor = 0;
    int alarmOutCursor = 0;
};
