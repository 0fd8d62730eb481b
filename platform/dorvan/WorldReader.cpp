/*
 * Turns the XML text of a world into the content of a CSimWorld, all of it or nothing. Load
 * fetches a file and passes it to LoadText; that and LoadGeneratedText each build a reader for one
 * pass, run Read and then notify the world's listeners. Read checks and parses the text, walks the
 * elements in document order and gathers what it finds in the reader's own members, which it moves
 * into the world under the world's lock once everything has passed. Recordings and schedule
 * entries are looked up among the devices and ids gathered so far, so they must follow the
 * departments they refer to, while maps are held back to the end. The first problem is kept in
 * m_error with its row, and false travels up through the callers.
 */
#include "platform/dorvan/detail/WorldReader.h"

#include "platform/dorvan/detail/SimClock.h"
#include "platform/win/InputLimits.h"
#include "platform/win/RegularFile.h"
#include "platform/win/VisibleText.h"
#include "platform/win/XmlParse.h"

#include <tinyxml.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace {

// Field widths of the organisation nodes: longer texts would be cut there.
constexpr size_t kIdWidth = 31;
// Compared with std::string::size(), so it counts bytes: a name of eleven characters at three
// bytes each takes 33 and is refused.
constexpr size_t kNameWidth = 31;

// Highest channel and alarm point number a device may have, and the
// highest IP port.
constexpr int kMaxChannelNumber = 1023;
constexpr int kMaxPointNumber = 1023;
constexpr int kMaxPort = 65535;

// Accepts a text only if the whole of it is one decimal number that fits an int: "12" gives 12,
// "12a" fails. On failure *out keeps its value, which callers rely on for their defaults.
bool ParseInt(const char* text, int* out)
{
    // strtol reads an empty text as 0 and leaves end on the terminator, so without this test ""
    // would pass as a number.
    if (!text || !*text)
        return false;
    // strtol sets errno on overflow but does not clear it on success; an ERANGE left by an earlier
    // call would refuse a good number.
    errno = 0;
    char* end = nullptr;
    long value = std::strtol(text, &end, 10);
    // Both range tests are needed because the width of long differs by platform. 3000000000
    // overflows a long of 32 bits and shows as ERANGE, but fits one of 64 bits and is caught by
    // the INT_MAX bound.
    if (*end != '\0' || errno == ERANGE || value < INT_MIN || value > INT_MAX)
        return false;
    *out = static_cast<int>(value);
    return true;
}

std::string ElementName(const TiXmlElement* e)
{
    return e->ValueStr();
}

} // namespace

// The path doubles as the name that stands in front of every message about the content. When the
// file can't be read the world is not touched, and error may be null.
bool CSimWorld::Load(const std::string& path, std::string* error)
{
    std::string text;
    std::string problem;
    if (!kavo::ReadRegularFile(path, text, kavo::kMaxLargeXmlBytes, &problem)) {
        if (error)
            *error = path + ": cannot open the world file (" + problem + ")";
        return false;
    }
    return LoadText(text, path, error);
}

// Replaces the whole content of the world or, on failure, leaves it as it was.
bool CSimWorld::LoadText(const std::string& xml, const std::string& name, std::string* error)
{
    // A reader serves one pass: its id sets and lists fill up during Read and are moved out at the
    // end. The time given here is the "today" from which daily recordings count back.
    CSimWorldReader reader(name, SimNowSeconds(), kavo::kMaxLargeXmlBytes);
    if (!reader.Read(xml, *this, error))
        return false;
    // Sent after Read has returned, when the new content is in place and the lock Read took on the
    // world is released.
    Notify(SimChange::Organisation, std::string(), -1, 0);
    return true;
}

bool CSimWorld::LoadGeneratedText(const std::string& xml, const std::string& name, std::string* error)
{
    // The limit grows with the text, so a generated world larger than a world file may be can
    // still be read; otherwise it goes through the same checks as a file.
    CSimWorldReader reader(name, SimNowSeconds(), std::max(xml.size(), kavo::kMaxLargeXmlBytes));
    if (!reader.Read(xml, *this, error))
        return false;
    Notify(SimChange::Organisation, std::string(), -1, 0);
    return true;
}

// Stores "name:row: problem" and returns false, so that a caller can fail and report in one
// statement. A null element, as when the document has no root, gives row 0.
bool CSimWorldReader::Fail(const TiXmlElement* element, const std::string& problem)
{
    m_error = m_name + ":" + std::to_string(element ? element->Row() : 0) + ": " + problem;
    return false;
}

// A missing optional attribute counts as success and leaves *out alone, so a default set
// beforehand survives. An attribute that is present but empty does overwrite it with an empty
// text.
bool CSimWorldReader::Text(const TiXmlElement* e, const char* name, std::string* out, bool required)
{
    const char* value = e->Attribute(name);
    if (!value) {
        if (required)
            return Fail(e, "<" + ElementName(e) + "> lacks the attribute " + name);
        return true;
    }
    *out = value;
    return true;
}

// The name is required and passed through VisibleText at once, so the length checks of the callers
// measure the text that is stored, not the one in the file.
bool CSimWorldReader::Name(const TiXmlElement* e, std::string* out)
{
    if (!Text(e, "Name", out, true))
        return false;
    *out = kavo::VisibleText(*out);
    return true;
}

// Follows the same rule as Text for missing attributes. One that is present must be a whole number
// even where it is optional; a misspelt value is reported and never replaced by the default.
bool CSimWorldReader::Int(const TiXmlElement* e, const char* name, int* out, bool required)
{
    const char* value = e->Attribute(name);
    if (!value) {
        if (required)
            return Fail(e, "<" + ElementName(e) + "> lacks the attribute " + name);
        return true;
    }
    if (!ParseInt(value, out))
        return Fail(e, std::string("attribute ") + name + " of <" + ElementName(e) +
                           "> is not a whole number: \"" + value + "\"");
    return true;
}

// Flags are optional throughout: what *out holds on entry is the default. It is written only after
// the value has proved to be 0 or 1.
bool CSimWorldReader::Flag(const TiXmlElement* e, const char* name, bool* out)
{
    // Seeded with the default because Int leaves the value alone when the attribute is missing.
    int value = *out ? 1 : 0;
    if (!Int(e, name, &value, false))
        return false;
    if (value != 0 && value != 1)
        return Fail(e, std::string("attribute ") + name + " must be 0 or 1");
    *out = value == 1;
    return true;
}

// Reads a required local date and time and gives it as seconds of the system clock's epoch,
// through mktime.
bool CSimWorldReader::Time(const TiXmlElement* e, const char* name, int64_t* out)
{
    std::string text;
    if (!Text(e, name, &text, true))
        return false;
    std::tm when{};
    char tail = 0;
    // The %c at the end catches a character left after the seconds. It would make the count 7, so
    // exactly 6 means that all fields were read and nothing follows them.
    if (std::sscanf(text.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%c", &when.tm_year, &when.tm_mon,
                    &when.tm_mday, &when.tm_hour, &when.tm_min, &when.tm_sec, &tail) != 6)
        return Fail(e, std::string("attribute ") + name + " is not a time YYYY-MM-DD HH:MM:SS: \"" +
                           text + "\"");
    // std::tm counts years from 1900 and months from 0: 2024-03-05 becomes year 124, month 2.
    when.tm_year -= 1900;
    when.tm_mon -= 1;
    // A negative value lets mktime work out whether daylight saving time holds on that date; 0
    // would shift summer times by the saving.
    when.tm_isdst = -1;
    *out = static_cast<int64_t>(std::mktime(&when));
    return true;
}

// Gives seconds since midnight, 0 to 86399: "06:30:00" becomes 6 * 3600 + 30 * 60 = 23400.
bool CSimWorldReader::ClockTime(const TiXmlElement* e, const char* name, int* secondsOfDay)
{
    std::string text;
    if (!Text(e, name, &text, true))
        return false;
    int h = 0, m = 0, s = 0;
    char tail = 0;
    // As in Time, a character after the seconds raises the count, here to 4, and is refused.
    // 24:00:00 is out of range, so the latest time of a day is 23:59:59.
    if (std::sscanf(text.c_str(), "%2d:%2d:%2d%c", &h, &m, &s, &tail) != 3 || h < 0 || h > 23 ||
        m < 0 || m > 59 || s < 0 || s > 59)
        return Fail(e, std::string("attribute ") + name + " is not a time of day HH:MM:SS: \"" +
                           text + "\"");
    *secondsOfDay = h * 3600 + m * 60 + s;
    return true;
}

// "all" or a list of numbers and ranges: "0-3,6".
bool CSimWorldReader::NumberMask(const TiXmlElement* e, const char* name, uint32_t* mask)
{
    // Without the attribute, or with "all", the mask keeps the value it had on entry. A list
    // replaces it whole: "0-3,6" sets bits 0, 1, 2, 3 and 6, which is 0x4F.
    const char* value = e->Attribute(name);
    if (!value || std::strcmp(value, "all") == 0)
        return true;
    uint32_t bits = 0;
    std::stringstream list(value);
    std::string part;
    while (std::getline(list, part, ',')) {
        int first = 0, last = 0;
        size_t dash = part.find('-');
        // A part without a dash is a range of one number, so the comma expression copies first
        // into last. A dash at either end, as in "-3" or "3-", leaves an empty half that ParseInt
        // refuses.
        bool ok = dash == std::string::npos
                      ? ParseInt(part.c_str(), &first) && (last = first, true)
                      : ParseInt(part.substr(0, dash).c_str(), &first) &&
                            ParseInt(part.substr(dash + 1).c_str(), &last);
        // Together the three bounds keep both ends in 0 to 31, which the shift below needs, since
        // shifting a 32-bit value by 32 or more is undefined. A reversed range such as "3-1" is an
        // error, not an empty set.
        if (!ok || first < 0 || last > 31 || first > last)
            return Fail(e, std::string("attribute ") + name + " is not a list of numbers 0-31: \"" + value + "\"");
        for (int n = first; n <= last; ++n)
            bits |= 1u << n;
    }
    *mask = bits;
    return true;
}

// Devices, servers, alarm hosts and iDms units share the one set m_ids, so an id can't be used by
// two of them even if they are of different kinds. A successful call also enters the id, and
// ReadAlarmSchedule later looks its sources up there.
bool CSimWorldReader::UniqueId(const TiXmlElement* e, const std::string& id)
{
    if (id.empty() || id.size() > kIdWidth)
        return Fail(e, "id \"" + id + "\" must have 1 to 31 characters");
    // insert both tests and records: its second member is false when the id was there already.
    if (!m_ids.insert(id).second)
        return Fail(e, "the id \"" + id + "\" is used twice");
    return true;
}

// May be called once per reader, since success moves the gathered lists away. The world is written
// only in the last block, so each earlier return leaves its old content whole.
bool CSimWorldReader::Read(const std::string& xml, CSimWorld& world, std::string* error)
{
    std::string shapeProblem;
    // Runs on the raw text before TinyXML sees it. There is no element yet to take a row from, so
    // the message carries the name alone.
    if (!kavo::CheckXmlShape(xml, &shapeProblem, m_maxBytes, kavo::XmlTextEncoding::Utf8)) {
        if (error)
            *error = m_name + ": " + shapeProblem;
        return false;
    }
    TiXmlDocument doc;
    bool ok = false;
    if (!kavo::ParseXml(doc, xml.c_str(), TIXML_ENCODING_UTF8, nullptr, m_maxBytes)) {
        // TinyXML gives no row for an error at the end of the text: name the last line.
        int row = doc.ErrorRow();
        if (row <= 0)
            row = 1 + static_cast<int>(std::count(xml.begin(), xml.end(), '\n'));
        m_error = m_name + ":" + std::to_string(row) + ": " + doc.ErrorDesc();
    } else if (!doc.RootElement() || ElementName(doc.RootElement()) != "World") {
        Fail(doc.RootElement(), "the root element must be <World>");
    } else {
        ok = true;
        // The loop ends at the first element that fails, and m_error then holds that element's
        // message. Several <Users>, <Department> or <Recordings> elements are allowed and add to
        // the same lists.
        for (const TiXmlElement* e = doc.RootElement()->FirstChildElement(); ok && e;
             e = e->NextSiblingElement()) {
            const std::string name = ElementName(e);
            if (name == "Users")
                ok = ReadUsers(e);
            else if (name == "Department")
                ok = ReadDepartment(e, 0);
            else if (name == "Recordings")
                ok = ReadRecordings(e);
            else if (name == "AlarmSchedule")
                ok = ReadAlarmSchedule(e);
            else if (name == "Update")
                ok = Int(e, "files", &m_updateFiles, true);
            else if (name == "SystemParams")
                ok = Int(e, "Flag", &m_systemParamFlag, true);
            else if (name == "Maps" && !m_mapsElement)
                m_mapsElement = e;
            else
                ok = Fail(e, "unknown element <" + name + "> in <World>");
        }
        // Tested after the loop because <Users> may stand anywhere under the root.
        if (ok && m_users.empty())
            ok = Fail(doc.RootElement(), "the world has no user");
        // Maps refer to devices and alarm hosts that may come later in the text, so the loop only
        // remembers the element and the check waits until all are known. The pointer stays valid
        // because doc lives to the end of this method. A second <Maps> is refused as an unknown
        // element.
        if (ok && m_mapsElement)
            ok = ReadMaps(m_mapsElement);
    }
    if (!ok) {
        if (error)
            *error = m_error;
        return false;
    }
    // Taken exclusively and only now, so other threads can use the old world during the parse. One
    // hold spans all the moves: nobody who takes the lock sees new devices beside old departments.
    std::lock_guard<std::shared_mutex> hold(world.m_lock);
    world.m_users = std::move(m_users);
    world.m_departments = std::move(m_departments);
    world.m_devices = std::move(m_devices);
    world.m_deviceLogins = std::move(m_deviceLogins);
    world.m_servers = std::move(m_servers);
    world.m_hosts = std::move(m_hosts);
    world.m_iDmsUnits = std::move(m_iDmsUnits);
    world.m_recordings = std::move(m_recordings);
    world.m_schedule = std::move(m_schedule);
    world.m_mapsXml = std::move(m_mapsXml);
    // A negative count in the file is taken as 0.
    world.m_updateFiles = m_updateFiles < 0 ? 0 : m_updateFiles;
    world.m_systemParamFlag = m_systemParamFlag;
    // Alarms and paused streams belong to the former content and could name devices that the new
    // world does not have.
    world.m_alarms.clear();
    world.m_pausedStreams.clear();
    // Must follow the move of m_devices, as it works on the new list. It runs with m_lock held and
    // so must not take that lock itself: std::shared_mutex can't be locked twice by one thread.
    world.ReindexDevices();
    return true;
}

// Each user is added only when its grants have all been read; a grant that fails ends the whole
// load.
bool CSimWorldReader::ReadUsers(const TiXmlElement* users)
{
    for (const TiXmlElement* e = users->FirstChildElement(); e; e = e->NextSiblingElement()) {
        if (ElementName(e) != "User")
            return Fail(e, "unknown element <" + ElementName(e) + "> in <Users>");
        tagSimUser user;
        if (!Text(e, "Name", &user.name, true) || !Text(e, "Password", &user.password, false) ||
            !Flag(e, "Admin", &user.admin) || !Flag(e, "Locked", &user.locked))
            return false;
        if (user.name.empty() || user.name.size() > 63)
            return Fail(e, "a user name must have 1 to 63 characters");
        // m_users spans every <Users> element read so far, so a name repeated in a second one is
        // found too. Names are compared exactly: "Admin" and "admin" are two users.
        for (const tagSimUser& other : m_users) {
            if (other.name == user.name)
                return Fail(e, "the user \"" + user.name + "\" is listed twice");
        }
        for (const TiXmlElement* g = e->FirstChildElement(); g; g = g->NextSiblingElement()) {
            if (ElementName(g) != "Grant")
                return Fail(g, "unknown element <" + ElementName(g) + "> in <User>");
            // The device id is kept as text without a lookup, because <Users> may come before the
            // departments, as it does in a generated world.
            tagSimGrant grant;
            if (!Text(g, "Device", &grant.deviceId, true) || !Flag(g, "Live", &grant.live) ||
                !Flag(g, "Playback", &grant.playback) || !Flag(g, "Control", &grant.control) ||
                !NumberMask(g, "Channels", &grant.channels) || !NumberMask(g, "Inputs", &grant.inputs))
                return false;
            user.grants.push_back(grant);
        }
        m_users.push_back(user);
    }
    return true;
}

// Calls itself for nested departments, handing its own id down as the parent. parentId 0 marks a
// department at the top level.
bool CSimWorldReader::ReadDepartment(const TiXmlElement* e, int parentId)
{
    tagSimDepartment department;
    department.parentId = parentId;
    if (!Int(e, "Id", &department.id, true) || !Name(e, &department.name))
        return false;
    // 0 is the parent id of the top level, so a department with that id could not be told from it.
    if (department.id <= 0)
        return Fail(e, "a department id must be above 0");
    if (department.name.size() > kNameWidth)
        return Fail(e, "the department name \"" + department.name + "\" is longer than 31 bytes");
    // The set covers the whole tree, not just the departments under one parent.
    if (!m_departmentIds.insert(department.id).second)
        return Fail(e, "the department id " + std::to_string(department.id) + " is used twice");
    // Added before the children are read, so a parent stands ahead of its descendants in
    // m_departments.
    m_departments.push_back(department);
    for (const TiXmlElement* c = e->FirstChildElement(); c; c = c->NextSiblingElement()) {
        const std::string name = ElementName(c);
        bool ok = false;
        if (name == "Department")
            ok = ReadDepartment(c, department.id);
        else if (name == "Device")
            ok = ReadDevice(c, department.id);
        else if (name == "Server")
            ok = ReadServer(c, department.id);
        else if (name == "AlarmHost")
            ok = ReadAlarmHost(c, department.id);
        else if (name == "IDms")
            ok = ReadIDms(c, department.id);
        else
            ok = Fail(c, "unknown element <" + name + "> in <Department>");
        if (!ok)
            return false;
    }
    return true;
}

// Serves devices and servers alike. The number must be unique within the owner's list given here,
// while the id must be unique among the channels of all devices and servers: two devices may both
// have channel 0, but not both with id 1.
bool CSimWorldReader::ReadChannel(const TiXmlElement* e, std::vector<tagSimChannel>* channels)
{
    tagSimChannel channel;
    if (!Int(e, "Number", &channel.number, true) || !Int(e, "Id", &channel.id, true) ||
        !Name(e, &channel.name) || !Text(e, "Type", &channel.type, false) ||
        !Flag(e, "Talk", &channel.talk))
        return false;
    if (channel.number < 0 || channel.number > kMaxChannelNumber)
        return Fail(e, "a channel number must lie in 0 to " + std::to_string(kMaxChannelNumber));
    if (channel.id <= 0)
        return Fail(e, "a channel id must be above 0");
    if (channel.name.size() > kNameWidth)
        return Fail(e, "the channel name \"" + channel.name + "\" is longer than 31 bytes");
    for (const tagSimChannel& other : *channels) {
        if (other.number == channel.number)
            return Fail(e, "channel number " + std::to_string(channel.number) + " is used twice");
    }
    // The set is shared by the whole world, since a channel id alone must identify one channel.
    if (!m_channelIds.insert(channel.id).second)
        return Fail(e, "the channel id " + std::to_string(channel.id) + " is used twice");
    channels->push_back(channel);
    return true;
}

// Serves the inputs and outputs of devices and the outputs of alarm hosts. Numbers are unique
// within the one list passed in, so input 0 and output 0 can stand side by side on a device.
bool CSimWorldReader::ReadPoint(const TiXmlElement* e, std::vector<tagSimPoint>* points)
{
    tagSimPoint point;
    if (!Int(e, "Number", &point.number, true) || !Name(e, &point.name))
        return false;
    if (point.number < 0 || point.number > kMaxPointNumber)
        return Fail(e, "an alarm point number must lie in 0 to " + std::to_string(kMaxPointNumber));
    for (const tagSimPoint& other : *points) {
        if (other.number == point.number)
            return Fail(e, "alarm point number " + std::to_string(point.number) + " is used twice");
    }
    points->push_back(point);
    return true;
}

// Collects the device with its channels and alarm points in a local record and adds it to the
// reader once it is complete.
bool CSimWorldReader::ReadDevice(const TiXmlElement* e, int departmentId)
{
    tagSimDevice device;
    tagSimDeviceLogin login;
    device.departmentId = departmentId;
    // Stands when the element has no Type; Text leaves it alone then.
    device.type = "DVR";
    // UniqueId comes last in the chain because it needs the id already read, and the short circuit
    // keeps an id from being entered for a device whose attributes are faulty.
    if (!Text(e, "Id", &device.id, true) || !Name(e, &device.name) ||
        !Text(e, "Type", &device.type, false) || !Text(e, "Maker", &device.manufacturer, true) ||
        !Text(e, "Model", &device.model, false) || !Text(e, "Ip", &device.ipAddress, false) ||
        !Int(e, "Port", &device.port, false) || !Text(e, "Description", &device.description, false) ||
        !Text(e, "User", &login.user, false) || !Text(e, "Password", &login.password, false) ||
        !Flag(e, "Online", &device.online) || !Flag(e, "Talk", &device.talk) ||
        !Flag(e, "Download", &device.download) || !UniqueId(e, device.id))
        return false;
    device.description = kavo::VisibleText(device.description);
    if (device.name.size() > kNameWidth)
        return Fail(e, "the device name \"" + device.name + "\" is longer than 31 bytes");
    if (device.port < 0 || device.port > kMaxPort)
        return Fail(e, "a port must lie in 0 to " + std::to_string(kMaxPort));
    for (const TiXmlElement* c = e->FirstChildElement(); c; c = c->NextSiblingElement()) {
        const std::string name = ElementName(c);
        bool ok = false;
        if (name == "Channel")
            ok = ReadChannel(c, &device.channels);
        else if (name == "AlarmIn")
            ok = ReadPoint(c, &device.alarmInputs);
        else if (name == "AlarmOut")
            ok = ReadPoint(c, &device.alarmOutputs);
        else
            ok = Fail(c, "unknown element <" + name + "> in <Device>");
        if (!ok)
            return false;
    }
    // The login is kept apart from the device, in a map by device id, and only when a user or a
    // password is given; a device with neither has no entry.
    if (!login.user.empty() || !login.password.empty())
        m_deviceLogins[device.id] = login;
    // push_back copies the device, so it has to come after the loop: channels and points added to
    // the local record later would be lost.
    m_devices.push_back(device);
    return true;
}

// Channels and TV walls may be mixed in any order. The channels go through ReadChannel, so their
// ids must differ from those of device channels too.
bool CSimWorldReader::ReadServer(const TiXmlElement* e, int departmentId)
{
    tagSimServer server;
    server.departmentId = departmentId;
    server.type = "VMS";
    if (!Text(e, "Id", &server.id, true) || !Name(e, &server.name) ||
        !Text(e, "Type", &server.type, false) || !Text(e, "Ip", &server.ipAddress, false) ||
        !Int(e, "Port", &server.port, false) || !Flag(e, "Online", &server.online) ||
        !Flag(e, "MarksSenders", &server.marksSenders) || !UniqueId(e, server.id))
        return false;
    if (server.port < 0 || server.port > kMaxPort)
        return Fail(e, "a port must lie in 0 to " + std::to_string(kMaxPort));
    for (const TiXmlElement* c = e->FirstChildElement(); c; c = c->NextSiblingElement()) {
        const std::string name = ElementName(c);
        if (name == "Channel") {
            if (!ReadChannel(c, &server.channels))
                return false;
            continue;
        }
        if (name != "TvWall")
            return Fail(c, "unknown element <" + name + "> in <Server>");
        tagSimTvWall wall;
        if (!ReadTvWall(c, &wall))
            return false;
        server.tvWalls.push_back(wall);
    }
    m_servers.push_back(server);
    return true;
}

// A wall without picture fields gets a picture with its screens in rows of
// four; given fields must describe screens inside the picture.
bool CSimWorldReader::ReadTvWall(const TiXmlElement* c, tagSimTvWall* wall)
{
    constexpr int kPerRow = 4;
    if (!Int(c, "Id", &wall->id, true) || !Name(c, &wall->name))
        return false;
    // These defaults are built from the id, so they are set after Id is read and before the
    // optional attributes that may replace them. Wall 3 gets order 3 and the picture tvwall3.bmp.
    wall->order = wall->id;
    wall->picture = "tvwall" + std::to_string(wall->id) + ".bmp";
    if (!Int(c, "Order", &wall->order, false) || !Text(c, "Picture", &wall->picture, false) ||
        !Int(c, "PictureWidth", &wall->pictureWidth, false) || !Int(c, "PictureHeight", &wall->pictureHeight, false))
        return false;
    // Separators, a drive colon and ".." are refused, so the name can't point into another folder.
    if (wall->picture.empty() || wall->picture.size() > 255 ||
        wall->picture.find_first_of("/\\:") != std::string::npos || wall->picture.find("..") != std::string::npos)
        return Fail(c, "the picture of a wall must be a plain file name");
    // Counts every screen, also those with a place of their own, so a screen without X and Y takes
    // the grid cell of its position in the list. right and bottom grow to the farthest edges of
    // the screens.
    int place = 0;
    std::int64_t right = 0;
    std::int64_t bottom = 0;
    for (const TiXmlElement* s = c->FirstChildElement(); s; s = s->NextSiblingElement(), ++place) {
        if (ElementName(s) != "Screen")
            return Fail(s, "unknown element <" + ElementName(s) + "> in <TvWall>");
        tagSimScreen screen;
        // Uses the default size a new screen has, before Width and Height are read. The sixth
        // screen, place 5, goes to column 5 % 4 = 1 and row 5 / 4 = 1.
        screen.x = screen.width * (place % kPerRow);
        screen.y = screen.height * (place / kPerRow);
        if (!Int(s, "Id", &screen.id, true) || !Name(s, &screen.name) || !Int(s, "X", &screen.x, false) ||
            !Int(s, "Y", &screen.y, false) || !Int(s, "Width", &screen.width, false) ||
            !Int(s, "Height", &screen.height, false) || !Flag(s, "Enabled", &screen.enabled))
            return false;
        if (screen.x < 0 || screen.y < 0 || screen.width <= 0 || screen.height <= 0)
            return Fail(s, "a screen needs a place and a size on the wall's picture");
        // Summed wide: a place near the largest int plus a width would wrap
        // round to a small number and pass the picture's bounds.
        right = std::max<std::int64_t>(right, std::int64_t{screen.x} + screen.width);
        bottom = std::max<std::int64_t>(bottom, std::int64_t{screen.y} + screen.height);
        wall->screens.push_back(screen);
    }
    // Both sizes 0 means that none was given: the picture is made just large enough for the
    // screens, but at least 640 by 120. The upper clamp keeps the cast to int from wrapping, and a
    // value that large is then refused by the limit of 4096.
    if (wall->pictureWidth == 0 && wall->pictureHeight == 0) {
        wall->pictureWidth = static_cast<int>(std::clamp<std::int64_t>(right, 160 * kPerRow, INT_MAX));
        wall->pictureHeight = static_cast<int>(std::clamp<std::int64_t>(bottom, 120, INT_MAX));
    }
    // Also catches a wall with only one of the two sizes given, since the other is still 0 here.
    if (wall->pictureWidth <= 0 || wall->pictureHeight <= 0 || wall->pictureWidth > 4096 || wall->pictureHeight > 4096)
        return Fail(c, "a wall's picture must be 1 to 4096 pixels each way");
    // Can fail only for a picture size taken from the file; a derived one reaches the farthest
    // edges by construction.
    if (right > wall->pictureWidth || bottom > wall->pictureHeight)
        return Fail(c, "a screen lies outside the wall's picture");
    return true;
}

// The zones gathered here are what CheckMap searches for an alarm device of type 2, and the host's
// id becomes a valid source for the alarm schedule.
bool CSimWorldReader::ReadAlarmHost(const TiXmlElement* e, int departmentId)
{
    tagSimAlarmHost host;
    host.departmentId = departmentId;
    if (!Text(e, "Id", &host.id, true) || !Name(e, &host.name) ||
        !Flag(e, "Online", &host.online) || !UniqueId(e, host.id))
        return false;
    for (const TiXmlElement* c = e->FirstChildElement(); c; c = c->NextSiblingElement()) {
        const std::string name = ElementName(c);
        if (name == "AlarmOut") {
            if (!ReadPoint(c, &host.outputs))
                return false;
            continue;
        }
        if (name != "Zone")
            return Fail(c, "unknown element <" + name + "> in <AlarmHost>");
        tagSimZone zone;
        if (!Int(c, "Number", &zone.number, true) || !Int(c, "Id", &zone.id, true) ||
            !Name(c, &zone.name) || !Flag(c, "Arm", &zone.arm) || !Flag(c, "Disarm", &zone.disarm) ||
            !Flag(c, "Bypass", &zone.bypass))
            return false;
        if (zone.number < 0 || zone.number > 255)
            return Fail(c, "a zone number must lie in 0 to 255");
        host.zones.push_back(zone);
    }
    m_hosts.push_back(host);
    return true;
}

// Channel ids are texts in these units, so ReadChannel with its whole-number ids does not serve,
// and they are not entered in the set of channel ids.
bool CSimWorldReader::ReadIDms(const TiXmlElement* e, int departmentId)
{
    tagSimIDms unit;
    unit.departmentId = departmentId;
    if (!Text(e, "Id", &unit.id, true) || !Name(e, &unit.name) ||
        !Flag(e, "Online", &unit.online) || !UniqueId(e, unit.id))
        return false;
    for (const TiXmlElement* c = e->FirstChildElement(); c; c = c->NextSiblingElement()) {
        if (ElementName(c) != "Channel")
            return Fail(c, "unknown element <" + ElementName(c) + "> in <IDms>");
        tagSimIDmsChannel channel;
        if (!Int(c, "Number", &channel.number, true) || !Text(c, "Id", &channel.id, true) ||
            !Name(c, &channel.name))
            return false;
        if (channel.number < 0 || channel.number > 1023)
            return Fail(c, "an iDms channel number must lie in 0 to 1023");
        unit.channels.push_back(channel);
    }
    m_iDmsUnits.push_back(unit);
    return true;
}

// <Recording Device Channel Kind Start End/> gives one stretch; <Daily Device
// Channel Kind Days From To/> one stretch a day for the last Days days up to
// today (Channel -1: every channel of the device), so a world keeps a fresh
// week of recordings whenever it is read. Source="centre" with a Maker tag
// makes it a recording copied to the centre as a file of that maker's format.
bool CSimWorldReader::ReadRecordings(const TiXmlElement* recordings)
{
    // Source, Maker, Device, Channel and Kind are read the same way for both elements; the
    // element's name is looked at only after that. The devices must already have been read.
    for (const TiXmlElement* e = recordings->FirstChildElement(); e; e = e->NextSiblingElement()) {
        const std::string name = ElementName(e);
        tagSimRecording recording;
        if (!Text(e, "Device", &recording.deviceId, true) ||
            !Int(e, "Channel", &recording.channel, true) || !Int(e, "Kind", &recording.kind, false))
            return false;
        std::string source = "device";
        if (!Text(e, "Source", &source, false) || !Text(e, "Maker", &recording.maker, false))
            return false;
        if (source == "centre")
            recording.source = 3;
        else if (source != "device")
            return Fail(e, "attribute Source must be \"device\" or \"centre\"");
        // The maker tells the file format of a centre recording, so it can't be left out there;
        // for a device recording it is optional.
        if (recording.source == 3 && recording.maker.empty())
            return Fail(e, "a centre recording needs the attribute Maker");
        // Points into m_devices, which stays valid because no device is added while recordings are
        // read.
        const tagSimDevice* device = nullptr;
        for (const tagSimDevice& d : m_devices) {
            if (d.id == recording.deviceId)
                device = &d;
        }
        if (!device)
            return Fail(e, "recording of an unknown device \"" + recording.deviceId + "\"");
        if (recording.channel < -1 || recording.channel > kMaxChannelNumber)
            return Fail(e, "a recording's channel must lie in -1 to " + std::to_string(kMaxChannelNumber));
        if (name == "Recording") {
            if (!Time(e, "Start", &recording.start) || !Time(e, "End", &recording.end))
                return false;
            if (recording.end <= recording.start)
                return Fail(e, "a recording must end after it starts");
            m_recordings.push_back(recording);
            continue;
        }
        if (name != "Daily")
            return Fail(e, "unknown element <" + name + "> in <Recordings>");
        int days = 7, from = 0, to = 0;
        if (!Int(e, "Days", &days, false) || !ClockTime(e, "From", &from) ||
            !ClockTime(e, "To", &to))
            return false;
        if (days < 1 || days > 366)
            return Fail(e, "attribute Days must lie in 1 to 366");
        // From and To lie on the same day, so a stretch can't run past midnight; 22:00 to 06:00
        // needs two <Daily> elements.
        if (to <= from)
            return Fail(e, "a daily recording must end after it starts");
        std::tm today = SimLocalTime(m_now);
        // Counts down so that the oldest day comes first. Days="7" runs d from 6 to 0, which is
        // six days ago up to and including today.
        for (int d = days - 1; d >= 0; --d) {
            std::tm day = today;
            // May leave the day at zero or below; mktime carries it into the month before. On 3
            // March of a common year, d = 6 gives day -3, which becomes 25 February.
            day.tm_mday -= d;
            day.tm_hour = 0;
            day.tm_min = 0;
            day.tm_sec = 0;
            // Worked out anew for each day, because a change of the clocks may lie between that
            // day and today.
            day.tm_isdst = -1;
            const int64_t midnight = static_cast<int64_t>(std::mktime(&day));
            for (const tagSimChannel& channel : device->channels) {
                // Channel -1 becomes one stretch for each channel, so what is stored always names
                // a real one: a device of 16 channels with 7 days gets 112. A number the device
                // does not have gives no stretch.
                if (recording.channel >= 0 && channel.number != recording.channel)
                    continue;
                tagSimRecording stretch = recording;
                stretch.channel = channel.number;
                stretch.start = midnight + from;
                stretch.end = midnight + to;
                m_recordings.push_back(stretch);
            }
        }
    }
    return true;
}

// <AlarmSchedule><Alarm Source="..." Channel="n" Kind="k" Start="s" Length="s"
// Repeat="s"/><Outage Source="..." Start="s" Length="s" Repeat="s"/><Pause
// Source="..." Channel="n" Start="s" Length="s" Repeat="s"/></AlarmSchedule>:
// the source must be a device, alarm host or iDms unit read before (for a
// pause a device with that channel); a repeating entry ends before it comes
// again.
bool CSimWorldReader::ReadAlarmSchedule(const TiXmlElement* schedule)
{
    // One record type carries all three kinds of entry, told apart by its field what; the flags
    // below decide which attributes each needs.
    for (const TiXmlElement* e = schedule->FirstChildElement(); e; e = e->NextSiblingElement()) {
        const std::string element = ElementName(e);
        tagSimScheduledAlarm alarm;
        if (element == "Alarm")
            alarm.what = SimScheduled::Alarm;
        else if (element == "Outage")
            alarm.what = SimScheduled::Outage;
        else if (element == "Pause")
            alarm.what = SimScheduled::StreamPause;
        else
            return Fail(e, "unknown element <" + element + "> in <AlarmSchedule>");
        const bool outage = alarm.what == SimScheduled::Outage;
        const bool pause = alarm.what == SimScheduled::StreamPause;
        const bool withKind = alarm.what == SimScheduled::Alarm;
        const std::string noun = pause ? "pause" : outage ? "outage" : "alarm";
        // An outage concerns the whole source, so it needs no Channel, and only an alarm needs a
        // Kind.
        if (!Text(e, "Source", &alarm.sourceId, true) || !Int(e, "Channel", &alarm.channel, !outage) ||
            !Int(e, "Kind", &alarm.kind, withKind) || !Int(e, "Start", &alarm.startSeconds, true) ||
            !Int(e, "Length", &alarm.lengthSeconds, true) || !Int(e, "Repeat", &alarm.repeatSeconds, false))
            return false;
        // m_ids holds just what has been read so far, so a source further down in the text counts
        // as unknown.
        if (m_ids.count(alarm.sourceId) == 0)
            return Fail(e, noun + " of an unknown source \"" + alarm.sourceId + "\"");
        // A pause stops the stream of one channel, so a known id is not enough: it must be a
        // device, and one that has the channel.
        if (pause) {
            const auto device = std::find_if(m_devices.begin(), m_devices.end(),
                                             [&](const tagSimDevice& d) { return d.id == alarm.sourceId; });
            // The test against end() has to come first, as the second half reads through the
            // iterator.
            if (device == m_devices.end() ||
                std::none_of(device->channels.begin(), device->channels.end(),
                             [&](const tagSimChannel& c) { return c.number == alarm.channel; }))
                return Fail(e, "pause of no channel " + std::to_string(alarm.channel) + " of a device \"" +
                                   alarm.sourceId + "\"");
        }
        if (withKind && alarm.kind <= 0)
            return Fail(e, "attribute Kind must be above 0");
        if (alarm.startSeconds < 0 || alarm.lengthSeconds <= 0)
            return Fail(e, std::string(pause ? "a pause" : "an alarm") +
                               " must start at 0 or later and last at least one second");
        // Repeat 0 means that the entry comes once, whatever its length. Otherwise the length must
        // be strictly shorter: 60 seconds need a repeat of at least 61, which leaves a gap before
        // the next start.
        if (alarm.repeatSeconds < 0 || (alarm.repeatSeconds > 0 && alarm.lengthSeconds >= alarm.repeatSeconds))
            return Fail(e, "a repeating " + std::string(pause ? "pause" : "alarm") + " must end before it comes again");
        m_schedule.push_back(alarm);
    }
    return true;
}

// Checks the maps against the devices and hosts already gathered, then keeps them as XML text and
// not as records, so attributes that are not checked here are kept as well.
bool CSimWorldReader::ReadMaps(const TiXmlElement* e)
{
    for (const char* name : {"imgRoot", "url1", "url2"}) {
        if (!e->Attribute(name))
            return Fail(e, std::string("<Maps> needs ") + name);
    }
    for (const TiXmlElement* map = e->FirstChildElement(); map; map = map->NextSiblingElement()) {
        if (ElementName(map) != "Map")
            return Fail(map, "unknown element <" + ElementName(map) + "> in <Maps>");
        if (!CheckMap(map))
            return false;
    }
    // Prints just the <Maps> element; the XML declaration is put in front by hand so that the text
    // is a document of its own.
    TiXmlPrinter printer;
    e->Accept(&printer);
    m_mapsXml = std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n") + printer.CStr();
    return true;
}

// A map names its picture inside the picture folder, its cameras are device
// channels (by the channel's platform id) and its alarm devices are device
// inputs or alarm-host zones of this world.
bool CSimWorldReader::CheckMap(const TiXmlElement* e)
{
    // These hold for nested maps too, as each comes through this method again.
    for (const char* name : {"id", "name", "title", "image", "linkPos"}) {
        if (!e->Attribute(name))
            return Fail(e, std::string("<Map> needs ") + name);
    }
    const std::string image = e->Attribute("image");
    if (image.empty() || image.find_first_of("/\\:") != std::string::npos || image.find("..") != std::string::npos)
        return Fail(e, "the map picture \"" + image + "\" must be a plain file name");
    for (const TiXmlElement* c = e->FirstChildElement(); c; c = c->NextSiblingElement()) {
        const std::string kind = ElementName(c);
        if (kind == "Map") {
            if (!CheckMap(c))
                return false;
            continue;
        }
        const char* owner = c->Attribute("deviceid");
        const char* num = c->Attribute("num");
        if (!owner || !num || !c->Attribute("id"))
            return Fail(c, "<" + kind + "> needs id, deviceid and num");
        // Maps count from 1, while channels, inputs and zones are numbered from 0: num="1" means
        // number 0. A num that is no number reads as 0 and becomes -1, which matches nothing.
        const int number = std::atoi(num) - 1;
        if (kind == "Camera") {
            const auto device = std::find_if(m_devices.begin(), m_devices.end(),
                                             [&](const tagSimDevice& d) { return d.id == owner; });
            const int id = std::atoi(c->Attribute("id"));
            // Id and number must belong to the same channel of the named device; two channels that
            // each match one of them do not count.
            const bool known = device != m_devices.end() &&
                               std::any_of(device->channels.begin(), device->channels.end(),
                                           [&](const tagSimChannel& ch) { return ch.id == id && ch.number == number; });
            if (!known)
                return Fail(c, std::string("no channel ") + c->Attribute("id") + " (number " + num + ") on device " +
                                   owner);
        } else if (kind == "AlarmDev") {
            // Type 2 looks among the zones of the alarm host that deviceid names. Any other type,
            // or none, looks among the alarm inputs of a device. An owner that is not found leaves
            // known false and is reported like a missing point.
            const char* type = c->Attribute("type");
            bool known = false;
            if (type && std::atoi(type) == 2) {
                for (const tagSimAlarmHost& host : m_hosts)
                    if (host.id == owner)
                        known = std::any_of(host.zones.begin(), host.zones.end(),
                                            [&](const tagSimZone& z) { return z.number == number; });
            } else {
                for (const tagSimDevice& device : m_devices)
                    if (device.id == owner)
                        known = std::any_of(device.alarmInputs.begin(), device.alarmInputs.end(),
                                            [&](const tagSimPoint& p) { return p.number == number; });
            }
            if (!known)
                return Fail(c, std::string("no alarm point ") + num + " on " + owner);
        } else {
            return Fail(c, "unknown element <" + kind + "> in <Map>");
        }
    }
    return true;
}
