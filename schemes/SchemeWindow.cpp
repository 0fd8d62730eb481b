/*
 * Builds and searches a window's rotation list. Each added channel goes through AddChannel, so a
 * copied or cloned channel is a new object that shares nothing with its source.
 */
#include "schemes/SchemeWindow.h"

CSchemeWindow::CSchemeWindow(int index) : index(index) {}

CSchemeWindow::~CSchemeWindow() = default;

XMLChannel* CSchemeWindow::AddChannel(int id, int subStream, int timeSpan, int presetPos, int devType)
{
    auto* channel = new XMLChannel;
    channel->id = id;
    channel->subStream = subStream;
    channel->timeSpan = timeSpan;
    channel->presetPos = presetPos;
    channel->devType = devType;
    channel->AddRef();
    m_Channels.Append(channel);
    return channel;
}

XMLChannel* CSchemeWindow::AddChannelCopy(const XMLChannel* source)
{
    if (!source)
        return nullptr;
    return AddChannel(source->id, source->subStream, source->timeSpan, source->presetPos, source->devType);
}

CSchemeWindow* CSchemeWindow::Clone() const
{
    auto* clone = new CSchemeWindow(index);
    // Items() is walked instead of GetFirst and GetNext, which would move the cursor under a
    // caller in the middle of its own walk.
    for (const XMLChannel* channel : m_Channels.Items())
        clone->AddChannelCopy(channel);
    return clone;
}

bool CSchemeWindow::HasChannel(int channelId) const
{
    for (const XMLChannel* channel : m_Channels.Items())
        if (channel->id == channelId)
            return true;
    return false;
}

void CSchemeWindow::ClearChannels()
{
    m_Channels.Clear();
}
