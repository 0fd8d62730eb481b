#pragma once

// The map description "map.xml" the platform supplies: maps (pictures) with
// camera icons, alarm-device icons and nested sub-maps to any depth. Read
// only; texts are narrow bytes of the file, cut to their fields.

#include <map>
#include <memory>
#include <string>

class TiXmlElement;

// Results of XMLMaps::LoadFile.
enum MapsResult : int
{
    MAPS_OK = 0,
    MAPS_INVALID_PARAM = -101,
    MAPS_LOAD_FAILED = -102,
    MAPS_NO_ROOT = -201,
    MAPS_NO_ATTRIBUTE = -202,
};

// An ordered table of owned entries with the one cursor its first/next walk shares.
template <class Key, class T>
class CMapsTable
{
public:
    T* GetFirst()
    {
        m_cursor = m_items.begin();
        return Current();
    }
    T* GetNext()
    {
        if (m_cursor == m_items.end())
            return nullptr;
        ++m_cursor;
        return Current();
    }
    T* Find(const Key& key) const
    {
        auto it = m_items.find(key);
        return it == m_items.end() ? nullptr : it->second.get();
    }
    // An entry whose key is present replaces the earlier one.
    T* Put(const Key& key, std::unique_ptr<T> item)
    {
        T* raw = item.get();
        m_items[key] = std::move(item);
        m_cursor = m_items.end();
        return raw;
    }
    void Clear()
    {
        m_items.clear();
        m_cursor = m_items.end();
    }
    // Exchanges the entries; both cursors start over.
    void Swap(CMapsTable& other)
    {
        m_items.swap(other.m_items);
        m_cursor = m_items.end();
        other.m_cursor = other.m_items.end();
    }
    const std::map<Key, std::unique_ptr<T>>& Items() const { return m_items; }

private:
    T* Current() { return m_cursor == m_items.end() ? nullptr : m_cursor->second.get(); }

    std::map<Key, std::unique_ptr<T>> m_items;
    typename std::map<Key, std::unique_ptr<T>>::iterator m_cursor = m_items.end();
};

class XMLCamera
{
public:
    virtual ~XMLCamera() = default;

    char id[32] = {};
    int type = 0;
    int direction = 0;
    char pos[16] = {};
    char deviceid[32] = {};
    char title[256] = {};
    char deviceclass[32] = {};
    // The "num" attribute minus 1: the 0-based channel.
    int number = 0;
};

class XMLAlarmDev
{
public:
    virtual ~XMLAlarmDev() = default;

    char id[32] = {};
    char deviceid[32] = {};
    // 2 an alarm host, 3 an iDms unit, other values a device's alarm input.
    int type = 0;
    char pos[16] = {};
    int number = 0;
    char title[256] = {};
    // An alarm host's icon name; empty when the file has none.
    char attribute[256] = {};
};

class XMLImage
{
public:
    virtual ~XMLImage() = default;

    XMLImage* GetFirstSubMap() { return m_SubMaps.GetFirst(); }
    XMLImage* GetNextSubMap() { return m_SubMaps.GetNext(); }
    XMLCamera* GetFirstCamera() { return m_Cameras.GetFirst(); }
    XMLCamera* GetNextCamera() { return m_Cameras.GetNext(); }
    XMLAlarmDev* GetFirstAlarmDev() { return m_AlarmDevs.GetFirst(); }
    XMLAlarmDev* GetNextAlarmDev() { return m_AlarmDevs.GetNext(); }

    // This map's own camera.
    XMLCamera* GetCamera(const char* cameraId) const;
    // On this map or, depth first, its sub-maps.
    XMLAlarmDev* FindAlarmDev(const char* id) const;
    // A direct sub-map, else the first found depth first below them.
    XMLImage* FindSubMap(int mapId) const;

    XMLImage* AddSubMap(int mapId, const char* name, const char* title, const char* image, const char* linkPos);
    XMLCamera* AddCamera(const char* cameraId, int type, int direction, const char* deviceId, const char* pos,
                         int num, const char* title, const char* deviceClass);
    XMLAlarmDev* AddAlarmDev(const char* alarmId, int type, int num, const char* pos, const char* deviceId,
                             const char* title, const char* attribute);

    // Read-only views for walks that must not move the cursors.
    const std::map<int, std::unique_ptr<XMLImage>>& SubMaps() const { return m_SubMaps.Items(); }
    const std::map<std::string, std::unique_ptr<XMLCamera>>& Cameras() const { return m_Cameras.Items(); }
    const std::map<std::string, std::unique_ptr<XMLAlarmDev>>& AlarmDevs() const { return m_AlarmDevs.Items(); }

    int id = 0;
    char name[64] = {};
    char title[64] = {};
    char image[64] = {};
    char linkPos[16] = {};

private:
    CMapsTable<int, XMLImage> m_SubMaps;
    CMapsTable<std::string, XMLCamera> m_Cameras;
    CMapsTable<std::string, XMLAlarmDev> m_AlarmDevs;
};

class XMLMaps
{
public:
    XMLMaps() = default;
    virtual ~XMLMaps() { RemoveAll(); }
    XMLMaps(const XMLMaps&) = delete;
    XMLMaps& operator=(const XMLMaps&) = delete;

    int LoadFile(const char* path);
    void RemoveAll();

    XMLImage* GetFirstMap() { return m_Maps.GetFirst(); }
    XMLImage* GetNextMap() { return m_Maps.GetNext(); }
    const std::map<int, std::unique_ptr<XMLImage>>& Maps() const { return m_Maps.Items(); }

    XMLImage* FindMap(int mapId) const;
    XMLCamera* FindCamera(const char* cameraId) const;
    XMLCamera* FindCameraByDevice(const char* deviceId, int number) const;
    XMLAlarmDev* FindAlarmDevByDevice(const char* deviceId, int number) const;

    XMLImage* AddMap(int mapId, const char* name, const char* title, const char* image, const char* linkPos);

    const char* GetErrorText() const { return m_szError; }

    char imgRoot[128] = {};
    // The two base addresses, each followed by imgRoot.
    char url1[256] = {};
    char url2[256] = {};

private:
    int Fail(int result, const char* text);
    int MissingAttribute(const char* name);
    int ReadChildren(TiXmlElement* element, XMLImage* map);

    char m_szError[1024] = {};
    CMapsTable<int, XMLImage> m_Maps;
    // The window empties the document and reads the same file again at each
    // showing: the maps of the last complete read are kept aside here by
    // RemoveAll, with the bytes they came from, and LoadFile takes them back
    // when the file still holds those bytes instead of parsing it again.
    std::string m_ReadText;
    CMapsTable<int, XMLImage> m_Kept;
};
