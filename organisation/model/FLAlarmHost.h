#pragma once

#include "organisation/model/FLAlarmOut.h"
#include "organisation/model/FLHostChannel.h"
#include "organisation/model/FLXmlNode.h"

#include <map>

// An alarm host with its zones (channels) and alarm outputs.
class CFLAlarmHost : public CFLXmlNode, public IFLAlarmHost
{
public:
    CFLAlarmHost();
    // A deep copy: every field, the cursors, each channel and alarm output
    // under its own number.
    CFLAlarmHost(const CFLAlarmHost& source);
    ~CFLAlarmHost() override;

    int AddChannel(int index, IFLXmlNode* node) override;
    int RemoveChannel(int index, int unused) override;
    int GetChannelCount() override;
    int GetFirstChannelIndex() override;
    void SetChannelCursor(int index) override;
    int AddAlarmOut(int index, IFLXmlNode* node) override;
    int RemoveAlarmOut(int index, int unused) override;
    int GetAlarmOutCount() override;
    int GetFirstAlarmOutIndex() override;
    void SetAlarmOutCursor(int index) override;
    IFLXmlNode* GetChannelAt(int index);
    IFLXmlNode* GetNextChannel();
    bool HasCurrentChannel();
    IFLXmlNode* GetAlarmOutAt(int index);
    IFLXmlNode* GetNextAlarmOut();

    std::map<int, CFLHostChannel*> channels;
    std::map<int, CFLAlarmOut*> alarmOutputs;
    int channelCursor = 0;
    int alarmOutCursor = 0;
};
