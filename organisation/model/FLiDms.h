#pragma once

#include "organisation/model/FLXmlNode.h"
#include "organisation/model/FLiDmsChannel.h"

#include <map>

// An iDms bank-terminal monitoring unit with its channels.
class CFLiDms : public CFLXmlNode, public IFLiDms
{
public:
    CFLiDms();
    // A deep copy: every field, the cursor, each channel under its own number.
    CFLiDms(const CFLiDms& source);
    ~CFLiDms() override;

    int AddChannel(int index, IFLXmlNode* node) override;
    int RemoveChannel(int index, int unused) override;
    int GetChannelCount() override;
    int GetFirstChannelIndex() override;
    void SetChannelCursor(int index) override;
    IFLXmlNode* GetChannelAt(int index);
    IFLXmlNode* GetNextChannel();
    bool HasCurrentChannel();

    std::map<int, CFLiDmsChannel*> channels;
    int channelCursor = 0;
};
