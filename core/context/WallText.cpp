/*
 * Reads and builds the XML texts that drive a video wall and its tours, and works out which
 * sources each text touches. For walls, a text is taken from a memory block, parsed into screens
 * and a list of source-and-use needs, or packed into a block whose handle travels in a request.
 * For tours, one recursive walk collects screens and channels and another removes entries.
 * Permission is not decided here: needs are returned to the caller, and removals follow the keep
 * function passed in. No state outlives a call.
 */
#include "core/context/WallText.h"

#include "platform/dorvan/Dorvan.h"
#include "platform/dorvan/MemoryBlock.h"
#include "platform/win/XmlParse.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr int kVmsOperate = 1500;
// The byte value 1, not the digit '1'; the '0' characters that WallQueryText fills with therefore
// count as unmarked.
constexpr char kScreenFlag = 1;
constexpr std::size_t kScreens = 64;

// A missing parent, element or text gives 0, as does text that does not start with a number.
int NumberText(const TiXmlElement* parent, const char* name)
{
    const TiXmlElement* element = parent ? parent->FirstChildElement(name) : nullptr;
    return element && element->GetText() ? std::atoi(element->GetText()) : 0;
}

// A non-empty deviceId wins, and its "no" is used unshifted, unlike the channel of a tour entry.
// Otherwise the platform channel id names the source, empty when that is absent too.
tagSourceRef ChannelSource(const TiXmlElement& channel)
{
    const char* device = channel.Attribute("deviceId");
    if (device && *device) {
        int number = 0;
        channel.QueryIntAttribute("no", &number);
        return tagSourceRef{SourceRefKind::Device, device, number, false};
    }
    const char* id = channel.Attribute("id");
    return tagSourceRef{SourceRefKind::ChannelId, id ? id : "", -1, false};
}

// Each channel element of the text, in order.
template <class Element, class Visit>
void ForEachChannel(Element* tunnel, Visit visit)
{
    Element* link = tunnel->FirstChildElement("LinkCfg");
    for (Element* window = link ? link->FirstChildElement("Window") : nullptr; window;
         window = window->NextSiblingElement("Window")) {
        Element* next = nullptr;
        for (Element* c = window->FirstChildElement("Channel"); c; c = next) {
            // Taken before the visit, because the visitor may remove the channel and so delete the
            // node.
            next = c->NextSiblingElement("Channel");
            visit(*window, *c);
        }
    }
}

} // namespace

std::string TunnelBlockText(const tagLogicMsg& request)
{
    const auto handle = static_cast<uint32_t>(request.GetInt(TunnelField::kText));
    const char* block = static_cast<const char*>(DorvanBlockFromHandle(handle));
    // The length is bounded by the block's size, so text without a terminator is not read past its
    // end.
    return block ? std::string(block, strnlen(block, DorvanBlockSize(handle))) : std::string();
}

std::optional<tagWallText> ReadWallText(int server, const std::string& text)
{
    TiXmlDocument document;
    if (text.empty() || !kavo::ParseXml(document, text.c_str()))
        return std::nullopt;
    const TiXmlElement* tunnel = document.FirstChildElement("Tunnel");
    if (!tunnel || NumberText(tunnel, "CmdType") != kVmsOperate)
        return std::nullopt;
    tagWallText wall;
    wall.sendType = NumberText(tunnel, "SendType");
    if (const TiXmlElement* alarmId = tunnel->FirstChildElement("AlarmId"); alarmId && alarmId->GetText())
        wall.alarmId = alarmId->GetText();
    // A query only reads what the screens show.
    const SourceUse use = wall.sendType == tagWallText::kQuery ? SourceUse::See : SourceUse::Wall;
    const std::string serverId = std::to_string(server);
    // The server as a whole is needed even when no screen is marked.
    wall.needs.push_back({tagSourceRef{SourceRefKind::Server, serverId, -1, false}, use});
    const TiXmlElement* flags = tunnel->FirstChildElement("ChannelIndex");
    const char* marks = flags ? flags->GetText() : nullptr;
    // Stops at the text's end or after 64 marks. Bytes '0', 1, '0', 1 give screens 1 and 3,
    // counted from 0.
    for (std::size_t i = 0; marks && i < kScreens && marks[i]; ++i)
        if (marks[i] == kScreenFlag) {
            wall.screens.push_back(static_cast<int>(i));
            wall.needs.push_back({tagSourceRef{SourceRefKind::Server, serverId, static_cast<int>(i), false}, use});
        }
    // Channels need the Wall use even in a query, where the server and its screens need only See.
    ForEachChannel(tunnel, [&](const TiXmlElement&, const TiXmlElement& channel) {
        wall.needs.push_back({ChannelSource(channel), SourceUse::Wall});
        wall.namesChannels = true;
    });
    return wall;
}

bool tagWallText::EndsUse() const
{
    return (sendType == kAlarmLink || sendType == kReplace) && !namesChannels;
}

bool tagWallText::AlarmLinkage() const
{
    return sendType == kAlarmLink && namesChannels;
}

bool tagWallText::AlarmRelease() const
{
    return sendType == kAlarmLink && !namesChannels;
}

std::optional<tagLogicMsg> WallTextRequest(int server, const std::string& text)
{
    void* block = NewMemory(static_cast<int>(text.size() + 1));
    if (!block)
        return std::nullopt;
    // The terminator is copied too. The block is not freed here, since the request carries only
    // its handle, which TunnelBlockText turns back into the text.
    std::memcpy(block, text.c_str(), text.size() + 1);
    tagLogicMsg request = MakeLogicMsg(DORVAN_TV_WALL_OPERATE);
    request.SetInt(TunnelField::kReceiver, server);
    request.SetInt(TunnelField::kText, static_cast<int32_t>(DorvanBlockHandle(block)));
    return request;
}

namespace {

// A tour entry names its channel by number from 1.
tagSourceRef TourEntrySource(const TiXmlElement& entry)
{
    const char* device = entry.Attribute("devId");
    int number = 0;
    entry.QueryIntAttribute("channel", &number);
    // Channel 3 becomes 2. A missing channel stays 0 and becomes -1, which stands for the device
    // as a whole.
    return tagSourceRef{SourceRefKind::Device, device ? device : "", number - 1, false};
}

// False for a plan of a VMS that names no screen.
bool CollectTour(const TiXmlElement& element, bool inVms, tagTourFile& tour)
{
    for (const TiXmlElement* child = element.FirstChildElement(); child; child = child->NextSiblingElement()) {
        if (inVms && child->ValueStr() == "Task") {
            // Screens count from 1 here and are stored unshifted, so a missing screenId stays 0
            // and ends the whole walk.
            int screen = 0;
            child->QueryIntAttribute("screenId", &screen);
            if (screen < 1)
                return false;
            tour.screens.push_back(screen);
        } else if (child->ValueStr() == "linkChannel") {
            tour.channels.push_back(TourEntrySource(*child));
        }
        // The VMS mark is passed down, so a Task at any depth below a VMS element must name its
        // screen.
        if (!CollectTour(*child, inVms || child->ValueStr() == "VMS", tour))
            return false;
    }
    return true;
}

void DropTourEntries(TiXmlElement& element, const std::function<bool(const tagSourceRef&)>& keep)
{
    TiXmlElement* next = nullptr;
    for (TiXmlElement* child = element.FirstChildElement(); child; child = next) {
        // Fetched first because RemoveChild deletes the child.
        next = child->NextSiblingElement();
        if (child->ValueStr() == "linkChannel") {
            if (!keep(TourEntrySource(*child)))
                element.RemoveChild(child);
            continue;
        }
        DropTourEntries(*child, keep);
    }
}

} // namespace

// A file that cannot be read or parsed gives nothing, and so does one whose VMS plan lacks a
// screen; a tour without channels is still returned.
std::optional<tagTourFile> ReadTourFile(const std::string& path)
{
    std::string text;
    TiXmlDocument document;
    if (!kavo::ReadXmlFileBytes(path, text) || !kavo::ParseXml(document, text.c_str()) || !document.RootElement())
        return std::nullopt;
    tagTourFile tour;
    if (!CollectTour(*document.RootElement(), false, tour))
        return std::nullopt;
    return tour;
}

// Cuts the answer down to the channels to withdraw: those that keep refuses and that are marked
// own="1". With none left, the text is not set, though unmarked may be.
tagWallWithdrawal WallTextWithdrawing(const std::string& answer, const std::function<bool(const tagSourceRef&)>& keep)
{
    tagWallWithdrawal withdrawal;
    TiXmlDocument document;
    if (!kavo::ParseXml(document, answer.c_str()))
        return withdrawal;
    TiXmlElement* tunnel = document.FirstChildElement("Tunnel");
    if (!tunnel)
        return withdrawal;
    bool any = false;
    ForEachChannel(tunnel, [&](TiXmlElement& window, TiXmlElement& channel) {
        int own = -1;
        channel.QueryIntAttribute("own", &own);
        const bool withdrawn = !keep(ChannelSource(channel));
        // A refused channel whose own is neither 0 nor 1 is reported through the flag, then
        // removed from the text like the others.
        if (withdrawn && own != 0 && own != 1)
            withdrawal.unmarked = true;
        if (withdrawn && own == 1)
            any = true;
        else
            window.RemoveChild(&channel);
    });
    if (!any)
        return withdrawal;
    if (TiXmlElement* sendType = tunnel->FirstChildElement("SendType")) {
        // The old number is cleared first, or the new one would be added beside it.
        sendType->Clear();
        sendType->LinkEndChild(new TiXmlText(std::to_string(tagWallText::kWithdraw).c_str()));
    }
    TiXmlPrinter printer;
    printer.SetStreamPrinting();
    document.Accept(&printer);
    withdrawal.text = printer.CStr();
    return withdrawal;
}

std::string WallQueryText(int screen, const std::string& mark)
{
    // Holds 63 marks, so 62 is the last screen that can be marked; a screen outside 0..62 gives a
    // query that marks none.
    std::string marks(kScreens - 1, '0');
    if (screen >= 0 && screen < static_cast<int>(marks.size()))
        marks[static_cast<std::size_t>(screen)] = kScreenFlag;
    TiXmlDocument document;
    auto* tunnel = new TiXmlElement("Tunnel");
    document.LinkEndChild(tunnel);
    const auto add = [](TiXmlElement* parent, const char* name, const std::string& text) {
        auto* element = new TiXmlElement(name);
        if (!text.empty())
            element->LinkEndChild(new TiXmlText(text.c_str()));
        parent->LinkEndChild(element);
        return element;
    };
    add(tunnel, "CmdType", std::to_string(kVmsOperate));
    add(tunnel, "SendType", std::to_string(tagWallText::kQuery));
    add(tunnel, "Alarm", "0");
    add(tunnel, "ChannelIndex", marks);
    add(tunnel, "AlarmId", mark);
    add(add(tunnel, "LinkCfg", ""), "WindowNum", "0");
    TiXmlPrinter printer;
    printer.SetStreamPrinting();
    document.Accept(&printer);
    return printer.CStr();
}

std::vector<tagSourceRef> TourTextChannels(const std::string& text)
{
    TiXmlDocument document;
    tagTourFile tour;
    // The walk's result is ignored: channels collected before a Task without a screen are still
    // returned.
    if (kavo::ParseXml(document, text.c_str()) && document.RootElement())
        CollectTour(*document.RootElement(), false, tour);
    return tour.channels;
}

std::string TourTextKeeping(const std::string& text, const std::function<bool(const tagSourceRef&)>& keep)
{
    TiXmlDocument document;
    // Text that does not parse comes back unchanged, without keep being asked.
    if (!kavo::ParseXml(document, text.c_str()) || !document.RootElement())
        return text;
    DropTourEntries(*document.RootElement(), keep);
    TiXmlPrinter printer;
    document.Accept(&printer);
    return printer.CStr();
}
