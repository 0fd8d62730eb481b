/*
 * Turns a screen operation into the body of a "Tunnel" message and back. The base class drives
 * both ways: its Build prints "CmdType" and then calls BuildBody, its Parse reads "CmdType" and
 * then calls ParseBody. Windows sit in fixed slots counted from 0 but travel under numbers from 1,
 * and each holds its channels in a list. On reading, the window count must come first, because it
 * creates the slots that ParseWindows fills.
 */
#include "tvwall/TNLVMSOperate.h"

#include "organisation/favourites/XmlFileText.h"
#include "platform/win/CodePage.h"
#include "platform/win/Process.h"
#include "tvwall/TunnelXml.h"

#include <tinyxml.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

// With asUnsigned the same 32 bits are printed without a sign: -1 becomes "4294967295" rather than
// "-1".
void SetNumber(TiXmlElement* element, const char* name, int value, bool asUnsigned)
{
    const std::string text =
        asUnsigned ? std::to_string(static_cast<uint32_t>(value)) : std::to_string(value);
    element->SetAttribute(name, text.c_str());
}

} // namespace

XMLProtocalChannel::XMLProtocalChannel()
{
    OutputDebugStringA("Tunnel: new channel entry\n");
}

void XMLProtocalChannel::SetDeviceId(const char* text)
{
    kavo::CopyNarrowToField(deviceId, sizeof(deviceId), text ? text : "");
}

void XMLProtocalChannel::SetChlTitle(const char* text)
{
    kavo::CopyNarrowToField(chlTitle, sizeof(chlTitle), text ? text : "");
}

XMLProtocalWindow::XMLProtocalWindow(int index) : index(index)
{
    OutputDebugStringA("Tunnel: new window entry\n");
}

XMLProtocalWindow::~XMLProtocalWindow() = default;

// The result is borrowed, as the list holds the reference taken here. "no", deviceId and chlTitle
// keep their defaults until the caller sets them, as ParseWindows does.
XMLProtocalChannel* XMLProtocalWindow::AddChannel(int id, int subStream, int timeSpan, int presetPos, int devType)
{
    auto* channel = new XMLProtocalChannel;
    channel->id = id;
    channel->subStream = subStream;
    channel->timeSpan = timeSpan;
    channel->presetPos = presetPos;
    channel->devType = devType;
    channel->AddRef();
    m_Channels.Append(channel);
    return channel;
}

CTNLVMSOperate::CTNLVMSOperate()
{
    // These are '0' characters, not zero bytes, so the array has no terminator yet and is no C
    // string until BuildBody writes one.
    std::memset(ChannelIndex, '0', sizeof(ChannelIndex));
    m_nCmdType = TUNNEL_CMD_VMS_OPERATE;
}

CTNLVMSOperate::~CTNLVMSOperate()
{
    // Goes through all 64 slots, not just WindowNum of them, since lowering the count leaves the
    // windows above it in place.
    for (XMLProtocalWindow*& window : m_Windows) {
        delete window;
        window = nullptr;
    }
}

// Windows that exist keep their channels. Going from 4 to 2 leaves slots 2 and 3 filled, but
// BuildBody then writes only slots 0 and 1. Zero or a negative count creates nothing.
int CTNLVMSOperate::SetWindowNum(int n)
{
    if (n > kVmsOperateWindows)
        return -1;
    WindowNum = n;
    for (int i = 0; i < n; ++i)
        if (!m_Windows[i])
            m_Windows[i] = new XMLProtocalWindow(i);
    return 0;
}

void CTNLVMSOperate::SetScreenFlag(int screenIndex, bool flagged)
{
    if (screenIndex >= 0 && screenIndex < kVmsOperateScreens)
        ChannelIndex[screenIndex] = flagged ? kVmsScreenFlag : '0';
}

bool CTNLVMSOperate::IsScreenFlagged(int screenIndex) const
{
    // The flag is the byte 1, not the character '1', so a '1' in the array does not count as
    // flagged.
    return screenIndex >= 0 && screenIndex < kVmsOperateScreens && ChannelIndex[screenIndex] == kVmsScreenFlag;
}

void CTNLVMSOperate::BuildBody(TiXmlElement* tunnel)
{
    tunnel::AddNumber(tunnel, "SendType", SendType);
    tunnel::AddNumber(tunnel, "Alarm", Alarm);
    // Zero bytes become "0"; the last byte is the terminator, so flag 63 is
    // lost as peers expect.
    for (char& flag : ChannelIndex)
        if (flag == 0)
            flag = '0';
    // A later Build first turns this zero into '0' and then ends the text here again, so it always
    // carries 63 flags.
    ChannelIndex[kVmsOperateScreens - 1] = 0;
    tunnel::AddText(tunnel, "ChannelIndex", ChannelIndex);
    tunnel::AddText(tunnel, "AlarmId", tunnel::FieldText(AlarmId));
    TiXmlElement* link = tunnel::AddText(tunnel, "LinkCfg", "");
    tunnel::AddNumber(link, "WindowNum", WindowNum);
    // WindowNum is public, and a parsed count above 64 stays in it, so the loop keeps its own
    // limit on the slots.
    for (int i = 0; i < WindowNum && i < kVmsOperateWindows; ++i) {
        XMLProtocalWindow* window = m_Windows[i];
        if (!window)
            continue;
        TiXmlElement* windowElement = tunnel::AddText(link, "Window", "");
        SetNumber(windowElement, "wndNO", window->index + 1, false);
        // GetNextChannel takes no position: the list itself remembers it, so nothing in this loop
        // may start another walk over the same window.
        for (XMLProtocalChannel* channel = window->GetFirstChannel(); channel; channel = window->GetNextChannel()) {
            TiXmlElement* element = tunnel::AddText(windowElement, "Channel", "");
            SetNumber(element, "id", channel->id, true);
            SetNumber(element, "subStream", channel->subStream, false);
            SetNumber(element, "timeSpan", channel->timeSpan, true);
            SetNumber(element, "presetPos", channel->presetPos, true);
            // From here on attributes are written only when they differ from the channel's
            // defaults; ParseWindows leaves those defaults when an attribute is missing.
            if (channel->deviceId[0])
                element->SetAttribute("deviceId", tunnel::FieldText(channel->deviceId).c_str());
            if (channel->no != -1)
                SetNumber(element, "no", channel->no, false);
            if (channel->devType != 0)
                SetNumber(element, "devType", channel->devType, false);
            if (channel->chlTitle[0])
                element->SetAttribute("chlTitle", tunnel::FieldText(channel->chlTitle).c_str());
        }
    }
}

void CTNLVMSOperate::ParseBody(TiXmlElement* tunnel)
{
    SendType = tunnel::Number(tunnel, "SendType");
    Alarm = tunnel::Number(tunnel, "Alarm");
    tunnel::CopyValue(tunnel, "ChannelIndex", ChannelIndex, sizeof(ChannelIndex));
    tunnel::CopyValue(tunnel, "AlarmId", AlarmId, sizeof(AlarmId));
    // A notice without windows has no "LinkCfg": the count and the windows then stay as they were.
    TiXmlElement* link = tunnel->FirstChildElement("LinkCfg");
    if (!link)
        return;
    WindowNum = tunnel::Number(link, "WindowNum");
    // Must come before ParseWindows, which skips numbers without a slot. In a new object a count
    // of 2 creates slots 0 and 1, so a window numbered 3 is passed over.
    SetWindowNum(WindowNum);
    ParseWindows(link);
}

// Channels are added to those a window already has. When a missing attribute ends the read, what
// was read before it stays and Parse still returns true, so only the error text tells.
void CTNLVMSOperate::ParseWindows(TiXmlElement* link)
{
    for (TiXmlElement* windowElement = link->FirstChildElement("Window"); windowElement;
         windowElement = windowElement->NextSiblingElement("Window")) {
        const char* wndNO = windowElement->Attribute("wndNO");
        if (!wndNO) {
            std::snprintf(m_szError, sizeof(m_szError), "Not Found Attribute=[%s]", "wndNO");
            return;
        }
        const int number = kavo::XmlLeadingInt(wndNO);
        // An unusable number costs just this window, and the read goes on with the next one.
        // Number 64 goes to slot 63; 0 and 65 are skipped.
        if (number < 1 || number > kVmsOperateWindows || !m_Windows[number - 1])
            continue;
        XMLProtocalWindow& window = *m_Windows[number - 1];
        for (TiXmlElement* element = windowElement->FirstChildElement("Channel"); element;
             element = element->NextSiblingElement("Channel")) {
            // All four required values are collected before AddChannel, so a channel that lacks
            // one is never added half filled.
            int values[4] = {};
            const char* const names[4] = {"id", "subStream", "timeSpan", "presetPos"};
            for (int i = 0; i < 4; ++i) {
                const char* value = element->Attribute(names[i]);
                if (!value) {
                    std::snprintf(m_szError, sizeof(m_szError), "Not Found Attribute=[%s]", names[i]);
                    return;
                }
                values[i] = kavo::XmlLeadingInt(value);
            }
            XMLProtocalChannel* channel = window.AddChannel(values[0], values[1], values[2], values[3], 0);
            if (const char* deviceId = element->Attribute("deviceId"))
                channel->SetDeviceId(deviceId);
            if (const char* no = element->Attribute("no"))
                channel->no = kavo::XmlLeadingInt(no);
            if (const char* devType = element->Attribute("devType"))
                channel->devType = kavo::XmlLeadingInt(devType);
            if (const char* title = element->Attribute("chlTitle"))
                channel->SetChlTitle(title);
        }
    }
}
