#pragma once

#include "platform/dorvan/World.h"

#include <cstddef>
#include <map>
#include <set>
#include <string>

class TiXmlElement;

// Reads a world document into staging lists and hands them to the world only
// when the whole document is sound, so a bad file never leaves half a world.
class CSimWorldReader
{
public:
    CSimWorldReader(const std::string& name, int64_t now, std::size_t maxBytes)
        : m_name(name), m_now(now), m_maxBytes(maxBytes)
    {
    }

    bool Read(const std::string& xml, CSimWorld& world, std::string* error);

private:
    bool Fail(const TiXmlElement* element, const std::string& problem);
    bool Text(const TiXmlElement* e, const char* name, std::string* out, bool required);
    // The required "Name", with its control characters shown as stand-ins.
    bool Name(const TiXmlElement* e, std::string* out);
    bool Int(const TiXmlElement* e, const char* name, int* out, bool required);
    bool Flag(const TiXmlElement* e, const char* name, bool* out);
    bool Time(const TiXmlElement* e, const char* name, int64_t* out);
    bool ClockTime(const TiXmlElement* e, const char* name, int* secondsOfDay);
    // The numbers 0-31 the attribute lists (channels or alarm inputs).
    bool NumberMask(const TiXmlElement* e, const char* name, uint32_t* mask);

    bool ReadUsers(const TiXmlElement* e);
    bool ReadDepartment(const TiXmlElement* e, int parentId);
    bool ReadDevice(const TiXmlElement* e, int departmentId);
    bool ReadServer(const TiXmlElement* e, int departmentId);
    bool ReadTvWall(const TiXmlElement* c, tagSimTvWall* wall);
    bool ReadAlarmHost(const TiXmlElement* e, int departmentId);
    bool ReadIDms(const TiXmlElement* e, int departmentId);
    bool ReadChannel(const TiXmlElement* e, std::vector<tagSimChannel>* channels);
    bool ReadPoint(const TiXmlElement* e, std::vector<tagSimPoint>* points);
    bool ReadRecordings(const TiXmlElement* e);
    bool ReadAlarmSchedule(const TiXmlElement* e);
    // The map description: kept as its text once the devices it names are known.
    bool ReadMaps(const TiXmlElement* e);
    bool CheckMap(const TiXmlElement* e);
    bool UniqueId(const TiXmlElement* e, const std::string& id);

    std::string m_name;
    int64_t m_now;
    std::size_t m_maxBytes;
    std::string m_error;
    std::set<std::string> m_ids;          // device, server, host and iDms ids: one namespace
    std::set<int> m_departmentIds;
    std::set<int> m_channelIds;
    std::vector<tagSimUser> m_users;
    std::vector<tagSimDepartment> m_departments;
    std::vector<tagSimDevice> m_devices;
    std::map<std::string, tagSimDeviceLogin> m_deviceLogins;
    std::vector<tagSimServer> m_servers;
    std::vector<tagSimAlarmHost> m_hosts;
    std::vector<tagSimIDms> m_iDmsUnits;
    std::vector<tagSimRecording> m_recordings;
    std::vector<tagSimScheduledAlarm> m_schedule;
    const TiXmlElement* m_mapsElement = nullptr;
    std::string m_mapsXml;
    int m_updateFiles = 0;
    int m_systemParamFlag = 1;
};
