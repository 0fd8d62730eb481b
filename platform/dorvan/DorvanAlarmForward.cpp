#include "platform/dorvan/detail/DorvanModule.h"

#include "platform/dorvan/detail/SimGrants.h"
#include "platform/win/XmlChild.h"
#include "platform/win/XmlParse.h"

#include <tinyxml.h>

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
    const std::string sourceId = kavo::XmlChildText(tunnel, "DeviceID");
    if (!sourceId.empty() &&
        !SimSeesAlarm(m_user, *m_world, sourceId, kavo::XmlChildNumber(tunnel, "ChannelIndex"), kavo::XmlChildNumber(tunnel, "AlarmType")))
        return false;
    const TiXmlElement* link = tunnel ? tunnel->FirstChildElement("LinkCfg") : nullptr;
    for (const TiXmlElement* channel = link ? link->FirstChildElement("Channel") : nullptr; channel;
         channel = channel->NextSiblingElement("Channel")) {
        const std::string deviceId = kavo::XmlChildText(channel, "DeviceID");
        if (!deviceId.empty() && !SimMayUse(m_user, deviceId, kavo::XmlChildNumber(channel, "ChannelIndex"), SimUse::Live))
            return false;
    }
    return true;
}
