#include "platform/dorvan/detail/DorvanModule.h"

#include "platform/dorvan/MemoryBlock.h"
#include "platform/dorvan/detail/DorvanCodes.h"
#include "platform/dorvan/World.h"

#include <tinyxml.h>

#include <cstdlib>
#include <cstring>

namespace {

// Screens are laid out on the wall's picture in rows of four.
constexpr int kScreenWidth = 160;
constexpr int kScreenHeight = 120;
constexpr int kScreensPerRow = 4;
constexpr int kVmsOperate = 1500;
constexpr int kSendAddRound = 2;
// The flag character of a screen meant by a VMS-operate message.
constexpr char kScreenFlag = 1;

std::string TvWallListText(const std::vector<tagSimServer>& servers)
{
    TiXmlDocument document;
    document.LinkEndChild(new TiXmlDeclaration("1.0", "UTF-8", ""));
    auto* root = new TiXmlElement("Root");
    root->SetAttribute("serverurl", "");
    root->SetAttribute("serverur2", "");
    document.LinkEndChild(root);
    for (const tagSimServer& server : servers) {
        if (server.type != "VMS")
            continue;
        for (const tagSimTvWall& wall : server.tvWalls) {
            auto* element = new TiXmlElement("TvWall");
            const int rows = (static_cast<int>(wall.screens.size()) + kScreensPerRow - 1) / kScreensPerRow;
            element->SetAttribute("id", wall.id);
            element->SetAttribute("title", wall.name.c_str());
            element->SetAttribute("pic", "");
            element->SetAttribute("pic_width", kScreenWidth * kScreensPerRow);
            element->SetAttribute("pic_height", kScreenHeight * std::max(rows, 1));
            element->SetAttribute("order", wall.id);
            int place = 0;
            for (const tagSimScreen& screen : wall.screens) {
                auto* channel = new TiXmlElement("VmsChannel");
                const std::string pos = std::to_string(kScreenWidth * (place % kScreensPerRow)) + ":" +
                                        std::to_string(kScreenHeight * (place / kScreensPerRow));
                channel->SetAttribute("sid", server.id.c_str());
                channel->SetAttribute("num", screen.id);
                channel->SetAttribute("name", screen.name.c_str());
                channel->SetAttribute("type", screen.type.c_str());
                channel->SetAttribute("pos", pos.c_str());
                channel->SetAttribute("width", kScreenWidth);
                channel->SetAttribute("height", kScreenHeight);
                channel->SetAttribute("order", screen.id);
                element->LinkEndChild(channel);
                ++place;
            }
            root->LinkEndChild(element);
        }
    }
    TiXmlPrinter printer;
    document.Accept(&printer);
    return printer.CStr();
}

int IntText(const TiXmlElement* element, const char* name)
{
    const TiXmlElement* child = element ? element->FirstChildElement(name) : nullptr;
    const char* text = child ? child->GetText() : nullptr;
    return text ? std::atoi(text) : 0;
}

} // namespace

// Request 903 (run by the worker under the module's lock): the TV-wall list of
// the world's VMS servers, as event 903 with result 0 at offset 8, the text's
// length at 12 and its block at 16.
void CDorvan::HandleTvWallList()
{
    const std::string text = TvWallListText(m_world->Servers());
    auto* block = static_cast<char*>(NewMemory(static_cast<int>(text.size() + 1)));
    if (!block)
        return;
    std::memcpy(block, text.c_str(), text.size() + 1);
    tagLogicMsg event = MakeLogicMsg(DORVAN_TV_WALL_CONFIG);
    event.arg1 = 0;
    event.arg2 = static_cast<int32_t>(text.size());
    event.arg3 = static_cast<int32_t>(DorvanBlockHandle(block));
    QueueEvent(event);
}

// Request 901: a VMS-operate text for the server whose id is the target at
// offset 8; each flagged screen shows the channels of the message's windows,
// replacing what it showed or added to its rotation.
void CDorvan::HandleTvWallSend(const tagLogicMsg& request, const std::string& text)
{
    const std::string serverId = std::to_string(request.arg1);
    TiXmlDocument document;
    document.Parse(text.c_str());
    const TiXmlElement* tunnel = document.FirstChildElement("Tunnel");
    if (!tunnel || IntText(tunnel, "CmdType") != kVmsOperate || !m_world->FindServer(serverId)) {
        Log("VmsOperate", kDorvanInvalidOperation, "Id=" + serverId);
        return;
    }
    std::vector<std::string> channels;
    const TiXmlElement* link = tunnel->FirstChildElement("LinkCfg");
    for (const TiXmlElement* window = link ? link->FirstChildElement("Window") : nullptr; window;
         window = window->NextSiblingElement("Window"))
        for (const TiXmlElement* c = window->FirstChildElement("Channel"); c; c = c->NextSiblingElement("Channel")) {
            const char* device = c->Attribute("deviceId");
            const char* number = c->Attribute("no");
            channels.push_back(device && *device ? std::string(device) + ":" + (number ? number : "0")
                                                 : std::string(c->Attribute("id") ? c->Attribute("id") : ""));
        }
    const TiXmlElement* flags = tunnel->FirstChildElement("ChannelIndex");
    const char* marks = flags ? flags->GetText() : nullptr;
    const bool add = IntText(tunnel, "SendType") == kSendAddRound;
    for (int i = 0; marks && marks[i]; ++i)
        if (marks[i] == kScreenFlag) {
            m_world->SetScreenContent(serverId, i + 1, channels, add);
            Log("VmsOperate", 0, "Id=" + serverId + "\nScreen=" + std::to_string(i + 1) +
                                     "\nChannels=" + std::to_string(channels.size()));
        }
}
