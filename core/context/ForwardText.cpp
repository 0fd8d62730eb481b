/*
 * Turns an alarm forward's text into the list of grants the user must have before it may go out.
 * The result is null when the text is empty, does not parse or is neither an alarm report nor a
 * confirmation; otherwise the list holds at least the receiver.
 */
#include "core/context/ForwardText.h"

#include "platform/win/XmlChild.h"
#include "platform/win/XmlParse.h"

namespace {

constexpr int kAlarmReport = 1001;
constexpr int kAlarmVerify = 1002;
// The source classes of an alarm: 2 an alarm host, 3 an iDms unit, else a device.
constexpr int kClassAlarmHost = 2;
constexpr int kClassIDms = 3;

} // namespace

std::optional<std::vector<tagSourceNeed>> ReadForwardText(int receiver, const std::string& text)
{
    TiXmlDocument document;
    if (text.empty() || !kavo::ParseXml(document, text.c_str()))
        return std::nullopt;
    const TiXmlElement* tunnel = document.FirstChildElement("Tunnel");
    const int command = kavo::XmlChildNumber(tunnel, "CmdType");
    if (!tunnel || (command != kAlarmReport && command != kAlarmVerify))
        return std::nullopt;
    std::vector<tagSourceNeed> needs;
    // Channel -1 stands for the source as a whole, here and for the alarm's source below.
    needs.push_back({tagSourceRef{SourceRefKind::Server, std::to_string(receiver), -1, false}, SourceUse::See});
    // Whose alarms reach him, he forwards: the source as a whole.
    if (const std::string source = kavo::XmlChildText(tunnel, "DeviceID"); !source.empty()) {
        const int sourceClass = kavo::XmlChildNumber(tunnel, "DevClass");
        const SourceRefKind kind = sourceClass == kClassAlarmHost ? SourceRefKind::AlarmHost
                                   : sourceClass == kClassIDms    ? SourceRefKind::IDms
                                                                  : SourceRefKind::Device;
        needs.push_back({tagSourceRef{kind, source, -1, false}, SourceUse::See});
    }
    // Without a LinkCfg the loop does not run and the needs end here. Receiver 7, an alarm from
    // host A and two linked channels naming devices give four needs: server 7 and A seen, both
    // channels live.
    const TiXmlElement* link = tunnel->FirstChildElement("LinkCfg");
    for (const TiXmlElement* channel = link ? link->FirstChildElement("Channel") : nullptr; channel;
         channel = channel->NextSiblingElement("Channel"))
        if (const std::string device = kavo::XmlChildText(channel, "DeviceID"); !device.empty())
            needs.push_back({tagSourceRef{SourceRefKind::Device, device, kavo::XmlChildNumber(channel, "ChannelIndex"), false},
                             SourceUse::Live});
    return needs;
}
