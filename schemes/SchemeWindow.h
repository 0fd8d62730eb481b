#pragma once

#include "schemes/SchemeList.h"
#include "schemes/XMLChannel.h"

// One video window of a task or configuration layout with its rotation list
// of channels; it holds one reference to each channel.
class CSchemeWindow
{
public:
    explicit CSchemeWindow(int index);
    CSchemeWindow(const CSchemeWindow&) = delete;
    CSchemeWindow& operator=(const CSchemeWindow&) = delete;
    ~CSchemeWindow();

    // A new channel with these values (deviceId and chlTitle empty, no -1).
    XMLChannel* AddChannel(int id, int subStream, int timeSpan, int presetPos, int devType);
    // A channel with the source's id, subStream, timeSpan, presetPos and
    // devType only; null for a null source.
    XMLChannel* AddChannelCopy(const XMLChannel* source);
    // A new window (the caller's) with the same index and a copy of each
    // channel, in order; this window's cursor does not move.
    CSchemeWindow* Clone() const;
    bool HasChannel(int channelId) const;
    void ClearChannels();
    XMLChannel* GetFirstChannel() { return m_Channels.GetFirst(); }
    XMLChannel* GetNextChannel() { return m_Channels.GetNext(); }
    long GetChannelCount() const { return m_Channels.Count(); }

    // 0-based window number within the layout (0 to 63).
    int index;

private:
    CSchemeList<XMLChannel> m_Channels;
};
