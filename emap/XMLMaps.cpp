/*
 * Turns the map description into a tree of maps that own their cameras, alarm devices and
 * sub-maps, and looks entries up in that tree. A load first clears the current maps through
 * RemoveAll, which may set them aside; if the file's bytes match the last complete read, the
 * set-aside tree is swapped back, otherwise the text is parsed and AddMap and ReadChildren rebuild
 * it. The remembered bytes and the set-aside maps must therefore change together. Lookups return
 * pointers into the tree, which keeps ownership. Failures leave their message in one shared error
 * buffer, which a later success does not clear.
 */
#include "emap/XMLMaps.h"

#include "organisation/favourites/XmlFileText.h"
#include "platform/win/XmlParse.h"

#include <tinyxml.h>

#include <cstdio>
#include <cstring>
#include <functional>

namespace {

// The fields are byte fields of the file's encoding: cut by bytes, kept zero-terminated.
template <std::size_t N>
void CopyText(char (&field)[N], const char* text)
{
    // Cuts to N - 1 bytes plus the terminator, so a multi-byte character can be split at the end.
    // Null becomes an empty field.
    std::snprintf(field, N, "%s", text ? text : "");
}

// Each map before its sub-maps, depth first; stops at the first hit.
template <class T>
T* WalkMaps(const std::map<int, std::unique_ptr<XMLImage>>& maps, const std::function<T*(XMLImage&)>& visit)
{
    for (const auto& [id, map] : maps) {
        if (T* hit = visit(*map))
            return hit;
        if (T* hit = WalkMaps<T>(map->SubMaps(), visit))
            return hit;
    }
    return nullptr;
}

} // namespace

XMLCamera* XMLImage::GetCamera(const char* cameraId) const
{
    return cameraId ? m_Cameras.Find(cameraId) : nullptr;
}

XMLAlarmDev* XMLImage::FindAlarmDev(const char* alarmId) const
{
    if (!alarmId)
        return nullptr;
    if (XMLAlarmDev* own = m_AlarmDevs.Find(alarmId))
        return own;
    for (const auto& [id, sub] : m_SubMaps.Items())
        if (XMLAlarmDev* hit = sub->FindAlarmDev(alarmId))
            return hit;
    return nullptr;
}

XMLImage* XMLImage::FindSubMap(int mapId) const
{
    // A direct sub-map wins over a deeper one with the same id, even one below a sibling with a
    // smaller id.
    if (XMLImage* direct = m_SubMaps.Find(mapId))
        return direct;
    for (const auto& [id, sub] : m_SubMaps.Items())
        if (XMLImage* hit = sub->FindSubMap(mapId))
            return hit;
    return nullptr;
}

XMLImage* XMLImage::AddSubMap(int mapId, const char* mapName, const char* mapTitle, const char* mapImage,
                              const char* mapLinkPos)
{
    auto map = std::make_unique<XMLImage>();
    map->id = mapId;
    CopyText(map->name, mapName);
    CopyText(map->title, mapTitle);
    CopyText(map->image, mapImage);
    CopyText(map->linkPos, mapLinkPos);
    // An id already present is replaced, which destroys the earlier map with everything below it;
    // pointers into it are then invalid.
    return m_SubMaps.Put(mapId, std::move(map));
}

XMLCamera* XMLImage::AddCamera(const char* cameraId, int type, int direction, const char* deviceId, const char* pos,
                               int num, const char* cameraTitle, const char* deviceClass)
{
    auto camera = std::make_unique<XMLCamera>();
    CopyText(camera->id, cameraId);
    camera->type = type;
    camera->direction = direction;
    CopyText(camera->deviceid, deviceId);
    CopyText(camera->pos, pos);
    CopyText(camera->title, cameraTitle);
    CopyText(camera->deviceclass, deviceClass);
    // The file counts from 1 and the lookups from 0: num="2" is stored as 1.
    camera->number = num - 1;
    // The key is copied out first because the arguments below may be evaluated in either order,
    // and the move could already have emptied the pointer. It is the cut id, so two ids alike in
    // their first 31 bytes share one entry and the later one stays.
    const std::string key = camera->id;
    return m_Cameras.Put(key, std::move(camera));
}

XMLAlarmDev* XMLImage::AddAlarmDev(const char* alarmId, int type, int num, const char* pos, const char* deviceId,
                                   const char* devTitle, const char* attribute)
{
    auto dev = std::make_unique<XMLAlarmDev>();
    CopyText(dev->id, alarmId);
    dev->type = type;
    dev->number = num - 1;
    CopyText(dev->pos, pos);
    CopyText(dev->deviceid, deviceId);
    CopyText(dev->title, devTitle);
    CopyText(dev->attribute, attribute);
    const std::string key = dev->id;
    return m_AlarmDevs.Put(key, std::move(dev));
}

void XMLMaps::RemoveAll()
{
    // Only maps from a complete read are set aside. The check for an empty m_Kept matters when
    // RemoveAll runs twice, as when a caller empties the maps and LoadFile then does so again: a
    // second swap would bring the kept maps back into m_Maps, and the Clear below would destroy
    // them.
    if (!m_ReadText.empty() && m_Kept.Items().empty())
        m_Kept.Swap(m_Maps);
    m_Maps.Clear();
}

int XMLMaps::Fail(int result, const char* text)
{
    CopyText(m_szError, text);
    return result;
}

int XMLMaps::MissingAttribute(const char* name)
{
    char text[sizeof(m_szError)];
    std::snprintf(text, sizeof(text), "Not Found Attribute=[%s]", name);
    return Fail(MAPS_NO_ATTRIBUTE, text);
}

XMLImage* XMLMaps::AddMap(int mapId, const char* mapName, const char* mapTitle, const char* mapImage,
                          const char* mapLinkPos)
{
    // The maps are no longer only what the file holds.
    m_ReadText.clear();
    m_Kept.Clear();
    auto map = std::make_unique<XMLImage>();
    map->id = mapId;
    CopyText(map->name, mapName);
    CopyText(map->title, mapTitle);
    CopyText(map->image, mapImage);
    CopyText(map->linkPos, mapLinkPos);
    return m_Maps.Put(mapId, std::move(map));
}

int XMLMaps::LoadFile(const char* path)
{
    // Returns before RemoveAll, so a null path leaves the loaded maps as they are.
    if (!path)
        return Fail(MAPS_INVALID_PARAM, "Invalid Param");
    RemoveAll();
    std::string text;
    const bool read = kavo::ReadXmlFileText(path, text, kavo::kMaxLargeXmlBytes);
    if (read && !m_ReadText.empty() && text == m_ReadText) {
        // m_Maps is empty here, so the swap also empties m_Kept, ready for the next RemoveAll.
        // imgRoot, url1 and url2 still hold the values read from these same bytes.
        m_Maps.Swap(m_Kept);
        return MAPS_OK;
    }
    // Forgotten before parsing, so that a return halfway cannot leave old bytes paired with partly
    // read maps.
    m_ReadText.clear();
    m_Kept.Clear();
    TiXmlDocument document;
    if (!read || !kavo::ParseXml(document, text.c_str(), TIXML_DEFAULT_ENCODING, nullptr, kavo::kMaxLargeXmlBytes))
        return Fail(MAPS_LOAD_FAILED, "Load File Failed");
    TiXmlElement* root = document.FirstChildElement("Maps");
    if (!root)
        return Fail(MAPS_NO_ROOT, "Not Found Root Node");
    const char* attributes[3] = {};
    const char* names[3] = {"imgRoot", "url1", "url2"};
    for (int i = 0; i < 3; ++i) {
        attributes[i] = root->Attribute(names[i]);
        if (!attributes[i])
            return MissingAttribute(names[i]);
    }
    char part[128];
    CopyText(imgRoot, attributes[0]);
    CopyText(part, attributes[1]);
    // Cannot be cut: 127 bytes of part and 127 of imgRoot plus the terminator make 255, within the
    // 256 of url1.
    std::snprintf(url1, sizeof(url1), "%s%s", part, imgRoot);
    CopyText(part, attributes[2]);
    std::snprintf(url2, sizeof(url2), "%s%s", part, imgRoot);
    for (TiXmlElement* e = root->FirstChildElement("Map"); e; e = e->NextSiblingElement("Map")) {
        const char* values[5] = {};
        const char* keys[5] = {"id", "name", "title", "image", "linkPos"};
        for (int i = 0; i < 5; ++i) {
            values[i] = e->Attribute(keys[i]);
            // Maps added before the defective one stay in m_Maps, but with m_ReadText empty the
            // next RemoveAll drops them instead of keeping them.
            if (!values[i])
                return MissingAttribute(keys[i]);
        }
        XMLImage* map = AddMap(kavo::XmlLeadingInt(values[0]), values[1], values[2], values[3], values[4]);
        // A defect inside a map leaves its error text but not the result.
        ReadChildren(e, map);
    }
    // Stored only after the loop, because AddMap clears m_ReadText for each map.
    m_ReadText = std::move(text);
    return MAPS_OK;
}

// Reads cameras, then alarm devices, then sub-maps, calling itself for each nested level. A camera
// or alarm device lacking an attribute ends the reading of this map, so its later entries and all
// its sub-maps are left out; what was already added stays.
int XMLMaps::ReadChildren(TiXmlElement* element, XMLImage* map)
{
    for (TiXmlElement* c = element->FirstChildElement("Camera"); c; c = c->NextSiblingElement("Camera")) {
        const char* keys[8] = {"id", "type", "direction", "deviceid", "pos", "num", "title", "deviceclass"};
        const char* v[8] = {};
        for (int i = 0; i < 8; ++i) {
            v[i] = c->Attribute(keys[i]);
            if (!v[i])
                return MissingAttribute(keys[i]);
        }
        map->AddCamera(v[0], kavo::XmlLeadingInt(v[1]), kavo::XmlLeadingInt(v[2]), v[3], v[4],
                       kavo::XmlLeadingInt(v[5]), v[6], v[7]);
    }
    for (TiXmlElement* a = element->FirstChildElement("AlarmDev"); a; a = a->NextSiblingElement("AlarmDev")) {
        const char* keys[6] = {"id", "type", "num", "pos", "deviceid", "title"};
        const char* v[6] = {};
        for (int i = 0; i < 6; ++i) {
            v[i] = a->Attribute(keys[i]);
            if (!v[i])
                return MissingAttribute(keys[i]);
        }
        // "attribute" is the one optional value: when absent, null is passed on and the field ends
        // up empty.
        map->AddAlarmDev(v[0], kavo::XmlLeadingInt(v[1]), kavo::XmlLeadingInt(v[2]), v[3], v[4], v[5],
                         a->Attribute("attribute"));
    }
    for (TiXmlElement* e = element->FirstChildElement("Map"); e; e = e->NextSiblingElement("Map")) {
        const char* keys[5] = {"id", "name", "title", "image", "linkPos"};
        const char* v[5] = {};
        bool complete = true;
        for (int i = 0; i < 5 && complete; ++i) {
            v[i] = e->Attribute(keys[i]);
            if (!v[i]) {
                // Called only to record the error text; the result is dropped, and a later defect
                // overwrites the text.
                MissingAttribute(keys[i]);
                complete = false;
            }
        }
        if (!complete)
            continue;
        // A defect inside a sub-map does not stop its siblings.
        ReadChildren(e, map->AddSubMap(kavo::XmlLeadingInt(v[0]), v[1], v[2], v[3], v[4]));
    }
    return MAPS_OK;
}

XMLImage* XMLMaps::FindMap(int mapId) const
{
    // A nested match takes precedence over a top-level one: with top-level maps 1 and 2 and
    // another map 2 below map 1, asking for 2 returns the nested one.
    XMLImage* top = m_Maps.Find(mapId);
    for (const auto& [id, map] : m_Maps.Items())
        if (XMLImage* sub = map->FindSubMap(mapId))
            return sub;
    return top;
}

XMLCamera* XMLMaps::FindCamera(const char* cameraId) const
{
    if (!cameraId)
        return nullptr;
    return WalkMaps<XMLCamera>(m_Maps.Items(), [cameraId](XMLImage& map) { return map.GetCamera(cameraId); });
}

XMLCamera* XMLMaps::FindCameraByDevice(const char* deviceId, int number) const
{
    if (!deviceId)
        return nullptr;
    // Takes the 0-based number, so num="1" in the file is found with 0. Within a map the cameras
    // are tried in the text order of their ids, "10" before "9", which decides between two icons
    // of the same channel.
    return WalkMaps<XMLCamera>(m_Maps.Items(), [deviceId, number](XMLImage& map) -> XMLCamera* {
        for (const auto& [key, camera] : map.Cameras())
            if (camera->number == number && std::strcmp(camera->deviceid, deviceId) == 0)
                return camera.get();
        return nullptr;
    });
}

XMLAlarmDev* XMLMaps::FindAlarmDevByDevice(const char* deviceId, int number) const
{
    if (!deviceId)
        return nullptr;
    // Matches on device and number alone; the type is not compared, so devices of different types
    // sharing both are told apart only by their order.
    return WalkMaps<XMLAlarmDev>(m_Maps.Items(), [deviceId, number](XMLImage& map) -> XMLAlarmDev* {
        for (const auto& [key, dev] : map.AlarmDevs())
            if (dev->number == number && std::strcmp(dev->deviceid, deviceId) == 0)
                return dev.get();
        return nullptr;
    });
}
