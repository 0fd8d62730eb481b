#include "platform/dorvan/detail/DorvanModule.h"

#include "platform/dorvan/detail/SimGrants.h"
#include "platform/win/XmlParse.h"

#include <tinyxml.h>

#include <cstdlib>

namespace {

std::string ChildText(const TiXmlElement* parent, const char* name)
{
    const TiXmlElement* child = parent ? parent->FirstChildElement(name) : nullptr;
    const char* text = child ? child->GetText() : nullptr;
    return text ? std::string(text) : std::string();
}

int ChildNumber(const TiXmlElement* parent, const char* name)
{
    return std::atoi(ChildText(parent, name).c_str());
}

} // namespace

// The receiver is a server of his organisation; the alarm's source (device id,
// channel, alarm type and source class of the text) is one whose alarms
// reach him; the channels the report links are his to watch. A text without
// a source (the confirmation of every alarm) names nothing to check but its
// receiver.
bool CDorvan::MayForwardAlarm(int receiver, const std::string& text) const
{
    if (!SimSeesSource(m_user, std::to_string(receiver)))
        return false;
    TiXmlDocument document;
    kavo::ParseXml(document, text.c_str());
    const TiXmlElement* tunnel = document.FirstChildElement("Tunnel");
    const std::string sourceId = ChildText(tunnel, "DeviceID");
    if (!sourceId.empty() &&
        !SimSeesAlarm(m_user, *m_world, sourceId, ChildNumber(tunnel, "ChannelIndex"), ChildNumber(tunnel, "AlarmType")))
        return false;
    const TiXmlElement* link = tunnel ? tunnel->FirstChildElement("LinkCfg") : nullptr;
    for (const TiXmlElement* channel = link ? link->FirstChildElement("Channel") : nullptr; channel;
         channel = channel->NextSiblingElement("Channel")) {
        const std::string deviceId = ChildText(channel, "DeviceID");
        if (!deviceId.empty() && !SimMayUse(m_user, deviceId, ChildNumber(channel, "ChannelIndex"), SimUse::Live))
            return false;
    }
    return true;
}
