#include "platform/dorvan/detail/DorvanModule.h"

#include "platform/dorvan/MemoryBlock.h"
#include "platform/dorvan/detail/DorvanCodes.h"
#include "platform/dorvan/detail/ImageFile.h"
#include "platform/dorvan/detail/SimGrants.h"
#include "platform/dorvan/World.h"
#include "platform/win/XmlParse.h"

#include <tinyxml.h>

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QString>

#include <algorithm>
#include <functional>

#include <cstdlib>
#include <cstring>

namespace {

constexpr int kVmsOperate = 1500;
constexpr int kSendReplace = 1;
constexpr int kSendAddRound = 2;
constexpr int kSendQuery = 3;
constexpr int kSendWithdraw = 4;
constexpr int kScreenFlags = 64;
// The flag character of a screen meant by a VMS-operate message.
constexpr char kScreenFlag = 1;
// Base addresses of the wall pictures, as the list names them.
constexpr char kServerUrl[] = "http://192.168.1.3:8080/tvwall";
constexpr char kServerUrl2[] = "http://192.168.1.4:8080/tvwall";

// A wall built without an order key is called by its id.
int OrderKey(const tagSimTvWall& wall)
{
    return wall.order != 0 ? wall.order : wall.id;
}

std::string TvWallListText(const std::vector<tagSimServer>& servers, const std::function<bool(const tagSimServer&)>& may)
{
    TiXmlDocument document;
    document.LinkEndChild(new TiXmlDeclaration("1.0", "UTF-8", ""));
    auto* root = new TiXmlElement("Root");
    root->SetAttribute("serverurl", kServerUrl);
    root->SetAttribute("serverur2", kServerUrl2);
    document.LinkEndChild(root);
    for (const tagSimServer& server : servers) {
        if (server.type != "VMS" || !may(server))
            continue;
        for (const tagSimTvWall& wall : server.tvWalls) {
            auto* element = new TiXmlElement("TvWall");
            element->SetAttribute("id", wall.id);
            element->SetAttribute("title", wall.name.c_str());
            element->SetAttribute("pic", wall.picture.c_str());
            element->SetAttribute("pic_width", wall.pictureWidth);
            element->SetAttribute("pic_height", wall.pictureHeight);
            element->SetAttribute("order", OrderKey(wall));
            for (const tagSimScreen& screen : wall.screens) {
                auto* channel = new TiXmlElement("VmsChannel");
                const std::string pos = std::to_string(screen.x) + ":" + std::to_string(screen.y);
                channel->SetAttribute("sid", server.id.c_str());
                channel->SetAttribute("num", screen.id);
                channel->SetAttribute("name", screen.name.c_str());
                channel->SetAttribute("type", screen.type.c_str());
                channel->SetAttribute("pos", pos.c_str());
                channel->SetAttribute("width", screen.width);
                channel->SetAttribute("height", screen.height);
                channel->SetAttribute("order", screen.id);
                element->LinkEndChild(channel);
            }
            root->LinkEndChild(element);
        }
    }
    TiXmlPrinter printer;
    document.Accept(&printer);
    return printer.CStr();
}

// The wall as the client draws it: the outline of every screen with its
// number and name on a dark picture, the wall's size in a corner.
bool WriteTvWallPicture(const tagSimTvWall& wall, const std::string& path)
{
    QImage image(wall.pictureWidth, wall.pictureHeight, QImage::Format_RGB32);
    image.fill(QColor(36, 40, 48));
    QPainter painter(&image);
    QFont font = painter.font();
    font.setPixelSize(14);
    painter.setFont(font);
    for (const tagSimScreen& screen : wall.screens) {
        const QRect place(screen.x + 4, screen.y + 4, screen.width - 8, screen.height - 8);
        painter.fillRect(place, QColor(20, 22, 26));
        painter.setPen(QPen(QColor(150, 160, 175), 2));
        painter.drawRect(place);
        painter.setPen(QColor(110, 120, 135));
        painter.drawText(place.adjusted(6, 4, -6, -4), Qt::AlignLeft | Qt::AlignTop, QString::number(screen.id));
    }
    painter.setPen(QColor(110, 120, 135));
    painter.drawText(QRect(0, 0, wall.pictureWidth - 4, wall.pictureHeight - 2), Qt::AlignRight | Qt::AlignBottom,
                     QString("%1 x %2").arg(wall.pictureWidth).arg(wall.pictureHeight));
    painter.end();
    std::string native = path;
    std::replace(native.begin(), native.end(), '\\', '/');
    return SaveImageFile(image, native, "BMP");
}

// The id the client sends a channel under: an IP camera's device id as a
// number, else the platform id of the device's channel of that number; 0
// when the world has no such channel.
int ScreenChannelId(const CSimWorld& world, const std::string& deviceId, int number)
{
    const std::optional<tagSimDevice> device = world.FindDevice(deviceId);
    if (!device)
        return 0;
    if (device->type == "IPC")
        return std::atoi(device->id.c_str());
    for (const tagSimChannel& channel : device->channels)
        if (channel.number == number)
            return channel.id;
    return 0;
}

int IntText(const TiXmlElement* element, const char* name)
{
    const TiXmlElement* child = element ? element->FirstChildElement(name) : nullptr;
    const char* text = child ? child->GetText() : nullptr;
    return text ? std::atoi(text) : 0;
}

} // namespace

// Request 903 (run by the worker under the module's lock): the TV-wall list of
// the world's VMS servers the user may drive, as event 903 with result 0 at offset 8, the text's
// length at 12 and its block at 16.
void CDorvan::HandleTvWallList()
{
    const auto may = [this](const tagSimServer& server) { return SimSeesSource(m_user, server.id); };
    const std::string text = TvWallListText(m_world->Servers(), may);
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
// replacing what it showed or added to its rotation. Each entry is marked
// with the login whose send put it there: a query answers which are the
// asker's, and a withdrawal (SendType 4) takes off only his own.
void CDorvan::HandleTvWallSend(const tagLogicMsg& request, const std::string& text)
{
    const std::string serverId = std::to_string(request.arg1);
    TiXmlDocument document;
    kavo::ParseXml(document, text.c_str());
    const TiXmlElement* tunnel = document.FirstChildElement("Tunnel");
    if (!tunnel || IntText(tunnel, "CmdType") != kVmsOperate || !m_world->FindServer(serverId)) {
        Log(DorvanLogOp::WallPacket, kDorvanInvalidOperation, "SevId=" + serverId);
        return;
    }
    std::vector<tagSimScreenChannel> channels;
    const TiXmlElement* link = tunnel->FirstChildElement("LinkCfg");
    for (const TiXmlElement* window = link ? link->FirstChildElement("Window") : nullptr; window;
         window = window->NextSiblingElement("Window"))
        for (const TiXmlElement* c = window->FirstChildElement("Channel"); c; c = c->NextSiblingElement("Channel")) {
            const char* device = c->Attribute("deviceId");
            const char* number = c->Attribute("no");
            tagSimScreenChannel entry;
            entry.channel = device && *device ? std::string(device) + ":" + (number ? number : "0")
                                              : std::string(c->Attribute("id") ? c->Attribute("id") : "");
            c->QueryIntAttribute("timeSpan", &entry.dwellSeconds);
            entry.login = LoginName();
            channels.push_back(std::move(entry));
        }
    const TiXmlElement* flags = tunnel->FirstChildElement("ChannelIndex");
    const char* marks = flags ? flags->GetText() : nullptr;
    const int sendType = IntText(tunnel, "SendType");
    const bool mayUse = SimMayUseServer(m_user, serverId);
    const TiXmlElement* alarmId = tunnel->FirstChildElement("AlarmId");
    const std::string questionId = alarmId && alarmId->GetText() ? alarmId->GetText() : "";
    // What he put on a screen is his to ask after and to take off, whatever he may use now.
    if (sendType == kSendQuery || sendType == kSendWithdraw) {
        for (int i = 0; marks && marks[i]; ++i) {
            if (marks[i] != kScreenFlag)
                continue;
            if (sendType == kSendQuery)
                AnswerScreenQuery(serverId, i + 1, mayUse, questionId);
            else
                TakeOwnScreenChannels(serverId, i + 1, channels);
        }
        return;
    }
    // A wall is used only by whom its server is given, and shows only what he may watch.
    const bool may = mayUse && std::all_of(channels.begin(), channels.end(), [this](const tagSimScreenChannel& entry) {
        return SimMayShowOnWall(m_user, *m_world, entry.channel);
    });
    if (!may) {
        Log(DorvanLogOp::WallPacket, kDorvanNoRight, "SevId=" + serverId);
        return;
    }
    const bool add = sendType == kSendAddRound;
    std::string linkCfg;
    if (link) {
        TiXmlPrinter printer;
        link->Accept(&printer);
        linkCfg = printer.CStr();
    }
    for (int i = 0; marks && marks[i]; ++i) {
        if (marks[i] != kScreenFlag)
            continue;
        m_world->SetScreenChannels(serverId, i + 1, channels, add);
        if (sendType == kSendReplace)
            m_screenLayouts[{serverId, i + 1}] = tagDorvanScreenLayout{channels, linkCfg};
        Log(DorvanLogOp::WallPacket, 0, "SevId=" + serverId + "\nNum=" + std::to_string(i + 1));
        std::fprintf(stderr, "device service: server %s screen %d shows %zu channels\n", serverId.c_str(), i + 1,
                     channels.size());
    }
}

void CDorvan::TakeOwnScreenChannels(const std::string& serverId, int screen,
                                    const std::vector<tagSimScreenChannel>& channels)
{
    int refused = m_refusedWithdrawals.load();
    while (refused > 0 && !m_refusedWithdrawals.compare_exchange_weak(refused, refused - 1)) {
    }
    if (refused > 0) {
        Log(DorvanLogOp::WallPacket, kDorvanInvalidOperation, "SevId=" + serverId + "\nNum=" + std::to_string(screen));
        return;
    }
    std::vector<std::string> named;
    for (const tagSimScreenChannel& entry : channels)
        named.push_back(entry.channel);
    const int taken = m_world->TakeScreenChannels(serverId, screen, LoginName(), named);
    Log(DorvanLogOp::WallPacket, 0, "SevId=" + serverId + "\nNum=" + std::to_string(screen));
    std::fprintf(stderr, "device service: server %s screen %d: %d channels of %s taken off\n", serverId.c_str(),
                 screen, taken, LoginName().c_str());
}

std::string CDorvan::LoginName() const
{
    return m_user.name + "@client" + std::to_string(m_client);
}

// The VMS's answer to a query of one screen (event 906 from the screen's
// server): SendType 3 with that screen flagged and what it shows, under the
// query's alarm id, so that an asker tells the answers to its questions
// apart. Content the screen got from a replacing message comes back in that
// message's windows; other content (channels added to its rotation, a tour,
// a live channel) as one window of its channels, each with its number on its
// device (from 0, as the organisation counts), its platform id and its
// dwell time. Each channel is marked own="1" when the asker's own send put
// it there, else own="0"; one who may no longer use the server is told only
// of his own. A VMS that keeps no sender marks nothing, and answers whoever
// asks with all the screen shows.
void CDorvan::AnswerScreenQuery(const std::string& serverId, int screen, bool whole, const std::string& questionId)
{
    std::vector<tagSimScreenChannel> shown = m_world->ScreenChannels(serverId, screen);
    const std::string login = LoginName();
    const std::optional<tagSimServer> server = m_world->FindServer(serverId);
    const bool marked = server && server->marksSenders;
    if (!whole && marked)
        std::erase_if(shown, [&](const tagSimScreenChannel& entry) { return entry.login != login; });
    TiXmlDocument document;
    document.LinkEndChild(new TiXmlDeclaration("1.0", "UTF-8", ""));
    auto* tunnel = new TiXmlElement("Tunnel");
    document.LinkEndChild(tunnel);
    auto add = [](TiXmlElement* parent, const char* name, const std::string& text) {
        auto* element = new TiXmlElement(name);
        element->LinkEndChild(new TiXmlText(text.c_str()));
        parent->LinkEndChild(element);
        return element;
    };
    add(tunnel, "CmdType", std::to_string(kVmsOperate));
    add(tunnel, "SendType", std::to_string(kSendQuery));
    add(tunnel, "Alarm", "0");
    std::string marks(kScreenFlags - 1, '0');
    if (screen >= 1 && screen < kScreenFlags)
        marks[static_cast<size_t>(screen - 1)] = kScreenFlag;
    add(tunnel, "ChannelIndex", marks);
    add(tunnel, "AlarmId", questionId);
    const auto kept = m_screenLayouts.find({serverId, screen});
    TiXmlDocument sent;
    if (kept != m_screenLayouts.end() && kept->second.channels == shown && !kept->second.linkCfg.empty())
        kavo::ParseXml(sent, kept->second.linkCfg.c_str());
    if (const TiXmlElement* sentLink = sent.FirstChildElement("LinkCfg")) {
        TiXmlNode* copied = tunnel->InsertEndChild(*sentLink);
        // The sent windows hold the shown channels in their order.
        std::size_t next = 0;
        for (TiXmlElement* window = copied ? copied->FirstChildElement("Window") : nullptr; window;
             window = window->NextSiblingElement("Window"))
            for (TiXmlElement* c = window->FirstChildElement("Channel"); c && next < shown.size();
                 c = c->NextSiblingElement("Channel"))
                if (const bool own = shown[next++].login == login; marked)
                    c->SetAttribute("own", own ? 1 : 0);
    } else {
        TiXmlElement* link = add(tunnel, "LinkCfg", "");
        add(link, "WindowNum", "1");
        auto* window = new TiXmlElement("Window");
        window->SetAttribute("wndNO", 1);
        link->LinkEndChild(window);
        for (const tagSimScreenChannel& entry : shown) {
            const size_t colon = entry.channel.find(':');
            const std::string device = colon == std::string::npos ? std::string() : entry.channel.substr(0, colon);
            const int number = colon == std::string::npos ? 0 : std::atoi(entry.channel.c_str() + colon + 1);
            auto* channel = new TiXmlElement("Channel");
            const int id = device.empty() ? std::atoi(entry.channel.c_str()) : ScreenChannelId(*m_world, device, number);
            channel->SetAttribute("id", id);
            channel->SetAttribute("subStream", 0);
            channel->SetAttribute("timeSpan", entry.dwellSeconds);
            channel->SetAttribute("presetPos", 0);
            if (!device.empty()) {
                channel->SetAttribute("deviceId", device.c_str());
                channel->SetAttribute("no", number);
            }
            if (marked)
                channel->SetAttribute("own", entry.login == login ? 1 : 0);
            window->LinkEndChild(channel);
        }
    }
    TiXmlPrinter printer;
    document.Accept(&printer);
    const std::string text = printer.CStr();
    auto* block = static_cast<char*>(NewMemory(static_cast<int>(text.size() + 1)));
    if (!block)
        return;
    std::memcpy(block, text.c_str(), text.size() + 1);
    tagLogicMsg event = MakeLogicMsg(DORVAN_TV_WALL_SEND);
    event.SetInt(TunnelField::kSender, std::atoi(serverId.c_str()));
    event.SetInt(TunnelField::kText, static_cast<int32_t>(DorvanBlockHandle(block)));
    Log(DorvanLogOp::WallDownXml, 0, "SevId=" + serverId + "\nNum=" + std::to_string(screen));
    QueueEvent(event);
}

// Request 904: the picture of the wall whose order key is at offset 4, drawn
// into the file named at 304; event 904 echoes the key (4) and the requester
// kind (16) with the result at 8 (0 written, 1 no such wall or not written,
// kDorvanNoRight a wall of a server not in the user's organisation). The
// picture draws what the TV-wall list tells him: a wall of a server he is
// shown without its use is drawn too, its screens his to see, not to use.
void CDorvan::HandleTvWallPicture(const tagLogicMsg& request)
{
    const std::string path = request.GetPathText();
    const tagSimTvWall* found = nullptr;
    const tagSimServer* owner = nullptr;
    const std::vector<tagSimServer>& servers = m_world->Servers();
    for (const tagSimServer& server : servers)
        for (const tagSimTvWall& wall : server.tvWalls)
            if (server.type == "VMS" && OrderKey(wall) == request.result && !found) {
                found = &wall;
                owner = &server;
            }
    int32_t result = 0;
    if (!found || path.empty())
        result = kDorvanInvalidOperation;
    else if (!SimSeesSource(m_user, owner->id))
        result = kDorvanNoRight;
    else if (!WriteTvWallPicture(*found, path))
        result = kDorvanInvalidOperation;
    tagLogicMsg event = MakeLogicMsg(DORVAN_TV_WALL_PICTURE);
    event.result = request.result;
    event.arg1 = result == kDorvanInvalidOperation ? 1 : result;
    event.arg3 = request.arg3;
    Log(DorvanLogOp::WallDownPic, result, (owner ? "SevId=" + owner->id + "\n" : std::string()) + "File=" + path);
    QueueEvent(event);
}
