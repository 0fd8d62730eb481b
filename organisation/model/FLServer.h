#pragma once

#include "organisation/model/FLChannel.h"
#include "organisation/model/FLXmlNode.h"

#include <map>

// A server (video management server, CDS device and the like) with its channels.
class CFLServer : public CFLXmlNode, public IFLServer
{
public:
    CFLServer();
    // A deep copy: every field, the cursor, each channel under its own number.
    CFLServer(const CFLServer& source);
    ~CFLServer() override;

    int AddChannel(int index, IFLXmlNode* node) override;
    int RemoveChannel(int index, int unused) override;
    int GetChannelCount() override;
    int GetFirstChannelIndex() override;
    IFLXmlNode* GetChannelAt(int index);
    IFLXmlNode* GetNextChannel();
    bool HasCurrentChannel();

    std::map<int, CFLChannel*> channels;
    int channelCursor = 0;
};
