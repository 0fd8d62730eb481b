/*
 * Reads a map description from XML into a table of maps by id, and runs the control's methods on a
 * tagQuindoState without touching a window. QuindoDispatch is the entry: it checks the arguments,
 * changes the state and notes in tagQuindoChange what the caller has still to do, repaint or ask
 * for a picture. The state's own queries then answer from the same tables for drawing and for
 * later calls. A description has to be opened before a map can be shown or an icon located, while
 * visibility and icon states may be set at any time.
 */
#include "platform/quindo/QuindoState.h"

#include "platform/win/XmlParse.h"

#include <tinyxml.h>

#include <cstdlib>
#include <filesystem>

namespace {

// Encodes each unit as one to three UTF-8 bytes, so U+00E9 becomes C3 A9. Ids arrive from the host
// as wide text but key the tables as narrow strings, so they pass through here before a lookup.
std::string Narrow(const std::wstring& text)
{
    std::string out;
    for (wchar_t c : text) {
        const auto u = static_cast<uint32_t>(c);
        if (u < 0x80) {
            out += static_cast<char>(u);
        } else if (u < 0x800) {
            out += static_cast<char>(0xC0 | (u >> 6));
            out += static_cast<char>(0x80 | (u & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (u >> 12));
            out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (u & 0x3F));
        }
    }
    return out;
}

// TinyXML answers null for an absent attribute, which neither std::string nor atoi accepts. With
// "" instead, a missing text reads as empty and a missing number as 0.
const char* Attr(const TiXmlElement* e, const char* name)
{
    const char* value = e->Attribute(name);
    return value ? value : "";
}

// "x,y" (or "x:y") in picture pixels.
void ReadPos(const char* text, int* x, int* y)
{
    // For "100,200" the first strtol stops at the comma and the second starts just after it.
    // Without a separator y is 0, and an empty text gives 0,0.
    char* end = nullptr;
    *x = static_cast<int>(std::strtol(text, &end, 10));
    *y = (end && (*end == ',' || *end == ':')) ? static_cast<int>(std::strtol(end + 1, nullptr, 10)) : 0;
}

// Adds this map and, by recursion, the maps nested in it. A nested map also leaves a link icon on
// its parent; a top-level one has no parent and so no link.
void ReadMap(const TiXmlElement* e, int parentId, std::map<int, tagQuindoMap>& maps, tagQuindoMap* parent)
{
    tagQuindoMap map;
    map.id = std::atoi(Attr(e, "id"));
    map.parentId = parentId;
    map.name = Attr(e, "name");
    map.image = Attr(e, "image");
    if (parent) {
        tagQuindoIcon link;
        link.family = EQuindoIcon::SubMap;
        // The link carries the map's number as text; IsVisible turns it back into a number to look
        // up mapVisible.
        link.id = std::to_string(map.id);
        link.title = map.name;
        ReadPos(Attr(e, "linkPos"), &link.x, &link.y);
        parent->icons.push_back(link);
    }
    for (const TiXmlElement* c = e->FirstChildElement("Camera"); c; c = c->NextSiblingElement("Camera")) {
        tagQuindoIcon icon;
        icon.id = Attr(c, "id");
        icon.type = std::atoi(Attr(c, "type"));
        icon.deviceId = Attr(c, "deviceid");
        // The description counts from 1 and the icon from 0: num="1" is stored as 0, and a missing
        // num as -1.
        icon.number = std::atoi(Attr(c, "num")) - 1;
        icon.title = Attr(c, "title");
        ReadPos(Attr(c, "pos"), &icon.x, &icon.y);
        map.icons.push_back(icon);
    }
    for (const TiXmlElement* a = e->FirstChildElement("AlarmDev"); a; a = a->NextSiblingElement("AlarmDev")) {
        tagQuindoIcon icon;
        icon.family = EQuindoIcon::AlarmDev;
        icon.id = Attr(a, "id");
        icon.type = std::atoi(Attr(a, "type"));
        icon.deviceId = Attr(a, "deviceid");
        icon.number = std::atoi(Attr(a, "num")) - 1;
        icon.title = Attr(a, "title");
        ReadPos(Attr(a, "pos"), &icon.x, &icon.y);
        map.icons.push_back(icon);
    }
    // The map is stored before its children are read, because they add their links to the stored
    // copy, not to the local one. The reference stays valid while the recursion inserts more maps,
    // since std::map does not move its elements.
    tagQuindoMap& stored = maps[map.id] = map;
    for (const TiXmlElement* s = e->FirstChildElement("Map"); s; s = s->NextSiblingElement("Map"))
        ReadMap(s, stored.id, maps, &stored);
}

// The three number types stand in for one another, so a short passes where a long is listed. Other
// types have to match exactly, and so does the count.
bool ArgsAre(const CQuindoArgs& args, std::initializer_list<EQuindoArgType> types)
{
    if (args.size() != types.size())
        return false;
    size_t i = 0;
    for (EQuindoArgType t : types) {
        const EQuindoArgType have = args[i++].Type();
        const bool number = t == EQuindoArgType::I4 || t == EQuindoArgType::I2 || t == EQuindoArgType::Bool;
        if (number ? !args[i - 1].IsNumber() : have != t)
            return false;
    }
    return true;
}

using T = EQuindoArgType;

} // namespace

namespace {

// Adds to maps without clearing it, so the callers empty it first. It fails only before the first
// map is added, and base is then left as it was. The address and the image root are joined as they
// stand, with no separator put between them.
bool ParseQuindoMaps(const std::string& bytes, std::map<int, tagQuindoMap>& maps, std::string* base)
{
    TiXmlDocument document;
    const bool parsed =
        kavo::ParseXml(document, bytes.c_str(), TIXML_DEFAULT_ENCODING, nullptr, kavo::kMaxLargeXmlBytes);
    const TiXmlElement* root = parsed ? document.FirstChildElement("Maps") : nullptr;
    if (!root)
        return false;
    if (base)
        *base = std::string(Attr(root, "url1")) + Attr(root, "imgRoot");
    for (const TiXmlElement* e = root->FirstChildElement("Map"); e; e = e->NextSiblingElement("Map"))
        ReadMap(e, 0, maps, nullptr);
    return true;
}

} // namespace

bool ReadQuindoMaps(const std::string& path, std::map<int, tagQuindoMap>& maps, std::string* base)
{
    maps.clear();
    std::string bytes;
    return kavo::ReadXmlFileBytes(path, bytes, nullptr, kavo::kMaxLargeXmlBytes) && ParseQuindoMaps(bytes, maps, base);
}

// The file is read at every call and only the parse is saved. The bytes decide, not the path, so
// an edited file is parsed anew.
bool ReadQuindoMaps(const std::string& path, std::map<int, tagQuindoMap>& maps, std::string* base,
                    tagQuindoRead& last)
{
    maps.clear();
    std::string bytes;
    if (!kavo::ReadXmlFileBytes(path, bytes, nullptr, kavo::kMaxLargeXmlBytes)) {
        last = {};
        return false;
    }
    // Empty bytes mean that nothing is kept, so an empty file does not count as a match.
    if (!last.bytes.empty() && bytes == last.bytes) {
        maps = last.maps;
        if (base)
            *base = last.base;
        return true;
    }
    // Dropped before the parse, so that a failed one leaves no older description behind.
    last = {};
    std::string readBase;
    if (!ParseQuindoMaps(bytes, maps, &readBase)) {
        maps.clear();
        return false;
    }
    if (base)
        *base = readBase;
    // The maps are copied because the caller keeps its own; the bytes and the base are moved, so
    // *base has to be set before this line.
    last = {std::move(bytes), maps, std::move(readBase)};
    return true;
}

// Also empty when the current map names no image.
std::string tagQuindoState::PictureFile() const
{
    const tagQuindoMap* map = CurrentMap();
    if (!map || map->image.empty())
        return {};
    return (std::filesystem::path(picturePath) / map->image).string();
}

// The pointer leads into maps and does not outlive the next opening of a description.
const tagQuindoMap* tagQuindoState::CurrentMap() const
{
    auto it = maps.find(current);
    return it == maps.end() ? nullptr : &it->second;
}

// An icon without an entry is visible. The tables are keyed by id alone and are not cleared by
// opening a description, so a hidden icon stays hidden when the file is opened again.
bool tagQuindoState::IsVisible(const tagQuindoIcon& icon) const
{
    switch (icon.family) {
    case EQuindoIcon::Camera: {
        auto it = cameraVisible.find(icon.id);
        return it == cameraVisible.end() || it->second;
    }
    case EQuindoIcon::AlarmDev: {
        auto it = alarmDevVisible.find(icon.id);
        return it == alarmDevVisible.end() || it->second;
    }
    case EQuindoIcon::SubMap: {
        auto it = mapVisible.find(std::atoi(icon.id.c_str()));
        return it == mapVisible.end() || it->second;
    }
    }
    return true;
}

bool tagQuindoState::IsOffline(const tagQuindoIcon& icon) const
{
    const auto& states = icon.family == EQuindoIcon::Camera ? cameraState : alarmDevState;
    // A link's id is a map number that may equal a device's id, so links leave before the lookup.
    if (icon.family == EQuindoIcon::SubMap)
        return false;
    auto it = states.find(icon.id);
    return it != states.end() && it->second == 2;
}

bool tagQuindoState::IsFlashing(const tagQuindoIcon& icon) const
{
    return icon.family != EQuindoIcon::SubMap && FlashHandle(icon.id) > 0;
}

// Handles start at 1, which frees 0 for "none". An icon started twice has two handles; the lowest
// is answered, and the icon flashes until both are stopped.
int tagQuindoState::FlashHandle(const std::string& id) const
{
    for (const auto& [handle, flash] : flashes)
        if (flash.id == id)
            return handle;
    return 0;
}

// Searches the maps in ascending id and takes the first match. Links are passed over because their
// ids number maps, not devices.
int tagQuindoState::MapOfIcon(const std::string& id) const
{
    for (const auto& [mapId, map] : maps)
        for (const tagQuindoIcon& icon : map.icons)
            if (icon.family != EQuindoIcon::SubMap && icon.id == id)
                return mapId;
    return 0;
}

// Each case checks its arguments before it changes anything, so nullopt leaves the state
// untouched. A call that fits but finds no target answers with a value instead, -1 or 0 depending
// on the method.
std::optional<CQuindoArg> QuindoDispatch(tagQuindoState& state, int dispId, const CQuindoArgs& args,
                                         tagQuindoChange& change)
{
    switch (dispId) {
    case kQuindoOpenMapFile: {
        if (args.size() != 1 || (!args[0].IsEmpty() && args[0].Type() != T::Bstr))
            return std::nullopt;
        change.repaint = true;
        // The maps go first, so a failed read shows nothing. nextHandle runs on, so a handle from
        // before cannot stop a later flashing, and lastRead stays, so dropping and reopening the
        // same file needs no parse.
        state.maps.clear();
        state.current = 0;
        state.flashes.clear();
        if (args[0].IsEmpty() || args[0].Text().empty())
            return CQuindoArg::I4(0);
        return CQuindoArg::I4(ReadQuindoMaps(Narrow(args[0].Text()), state.maps, &state.base, state.lastRead) ? 0 : -1);
    }
    case kQuindoLocateIcon: {
        if (!ArgsAre(args, {T::I4, T::Bstr}))
            return std::nullopt;
        const std::string id = Narrow(args[1].Text());
        const int mapId = state.MapOfIcon(id);
        if (mapId == 0)
            return CQuindoArg::I4(-1);
        // A failed picture belongs to the map it was reported for. Locating an icon on the map
        // already shown keeps the mark, so that picture is not tried again.
        if (mapId != state.current) {
            state.current = mapId;
            state.pictureFailed = false;
        }
        state.selected = id;
        state.selectedKind = args[0].Int();
        change.repaint = true;
        return CQuindoArg::I4(0);
    }
    case kQuindoStartIconAlarm: {
        if (!ArgsAre(args, {T::I4, T::Bstr, T::I4, T::I4}))
            return std::nullopt;
        const std::string id = Narrow(args[1].Text());
        if (state.MapOfIcon(id) == 0 || state.refused.count(id))
            return CQuindoArg::I4(0);
        const int handle = state.nextHandle++;
        state.flashes[handle] = {args[0].Int(), id, args[2].Int(), args[3].Int()};
        change.repaint = true;
        return CQuindoArg::I4(handle);
    }
    case kQuindoStopIconAlarm: {
        if (!ArgsAre(args, {T::I4, T::Bstr}))
            return std::nullopt;
        // A flashing stops only when the text names its icon's family.
        const auto flash = state.flashes.find(args[0].Int());
        // Any kind but 6 counts as a camera: a flashing started with kind 2 needs "camera". The
        // handle is tested first, as there is no kind to read without a flashing.
        const std::wstring family = args[1].Text();
        if (flash == state.flashes.end() ||
            family != (flash->second.kind == kQuindoKindAlarmDev ? L"alarm" : L"camera"))
            return CQuindoArg::I4(-1);
        state.flashes.erase(flash);
        change.repaint = true;
        return CQuindoArg::I4(0);
    }
    case kQuindoShowMap: {
        if (!ArgsAre(args, {T::I2, T::I2}))
            return std::nullopt;
        const int mapId = args[0].Int();
        // An unknown id leaves the map shown as it is.
        if (!state.maps.count(mapId))
            return CQuindoArg::I2(-1);
        state.current = mapId;
        state.pictureFailed = args[1].Int() == -1;
        change.repaint = true;
        // PictureFile goes by state.current, so this follows the switch. Mode -1 asks for nothing;
        // otherwise a host answering a failed download with another ShowMap would be asked again.
        const std::string file = state.PictureFile();
        if (!state.pictureFailed && (file.empty() || !std::filesystem::exists(file)))
            change.picturesNeeded.push_back(mapId);
        return CQuindoArg::I2(0);
    }
    case kQuindoPicturePath:
        if (!ArgsAre(args, {T::Bstr}))
            return std::nullopt;
        state.picturePath = Narrow(args[0].Text());
        change.repaint = true;
        return CQuindoArg{};
    case kQuindoGetIconPos: {
        // Both out pointers are tested here because they are written below without a check. The
        // fourth argument is counted but not read.
        if (args.size() != 4 || args[0].Type() != T::Bstr || !args[1].OutShort() || !args[2].OutShort())
            return std::nullopt;
        const std::string id = Narrow(args[0].Text());
        const int mapId = state.MapOfIcon(id);
        if (mapId == 0)
            return CQuindoArg::I2(0);
        // At scale 0.5 and offset 0, an icon at 100,200 is answered as 50,100; fractions are cut
        // off. The links are skipped as in MapOfIcon.
        for (const tagQuindoIcon& icon : state.maps[mapId].icons) {
            if (icon.id != id || icon.family == EQuindoIcon::SubMap)
                continue;
            *args[1].OutShort() = static_cast<int16_t>(state.offsetX + icon.x * state.scale);
            *args[2].OutShort() = static_cast<int16_t>(state.offsetY + icon.y * state.scale);
            break;
        }
        return CQuindoArg::I2(1);
    }
    case kQuindoSetCameraVisible:
    case kQuindoSetAlarmDevVisible: {
        if (!ArgsAre(args, {T::Bstr, T::I2}))
            return std::nullopt;
        // The id is not looked up in the maps, so visibility can be set before the description is
        // opened.
        auto& table = dispId == kQuindoSetCameraVisible ? state.cameraVisible : state.alarmDevVisible;
        table[Narrow(args[0].Text())] = args[1].Int() != 0;
        change.repaint = true;
        return CQuindoArg::I2(0);
    }
    case kQuindoSetMapVisible:
        if (!ArgsAre(args, {T::I2, T::I2}))
            return std::nullopt;
        state.mapVisible[args[0].Int()] = args[1].Int() != 0;
        change.repaint = true;
        return CQuindoArg::I2(0);
    case kQuindoRefresh:
        if (!ArgsAre(args, {T::I4, T::I4}))
            return std::nullopt;
        ++state.refreshes;
        change.repaint = true;
        return CQuindoArg::I4(0);
    case kQuindoSetIconState: {
        if (!ArgsAre(args, {T::I4, T::Bstr, T::I4}))
            return std::nullopt;
        // Any kind but 6 goes to the camera table, so kinds 1 and 5 set the same entry.
        auto& table = args[0].Int() == kQuindoKindAlarmDev ? state.alarmDevState : state.cameraState;
        table[Narrow(args[1].Text())] = args[2].Int();
        change.repaint = true;
        return CQuindoArg::I4(0);
    }
    case kQuindoSetShowDeviceName:
    case kQuindoSetFullShow:
        if (!ArgsAre(args, {T::I4}))
            return std::nullopt;
        (dispId == kQuindoSetShowDeviceName ? state.showDeviceName : state.fullShow) = args[0].Int();
        change.repaint = true;
        return CQuindoArg{};
    case kQuindoSetIconFolders:
        if (!ArgsAre(args, {T::Bstr, T::Bstr}))
            return std::nullopt;
        // The folder becomes narrow like the other paths, the icon names stay wide, and no repaint
        // is asked for.
        state.iconFolder = Narrow(args[0].Text());
        state.hostIconNames = args[1].Text();
        return CQuindoArg{};
    case kQuindoSetFullMode:
        if (!ArgsAre(args, {T::Bool}))
            return std::nullopt;
        state.fullMode = args[0].Int() != 0;
        change.repaint = true;
        return CQuindoArg{};
    default:
        return std::nullopt;
    }
}
