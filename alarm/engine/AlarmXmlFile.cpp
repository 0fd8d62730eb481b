/*
 * Converts the alarm configuration between four lists in memory (tasks, plans, global settings,
 * relations) and an XML document under one root element. Loading runs from the file's bytes
 * through TinyXML to Parse, whose Read functions fill one record per element and answer the name
 * of a missing attribute. Saving runs the other way: the Build functions make the element tree, it
 * is printed into memory, measured, and only then written. Readers and builders must agree on
 * every tag and attribute name, so a change to one side needs the same change on the other. The
 * byte limit given to the constructor applies in both directions.
 */
#include "alarm/engine/AlarmXmlFile.h"

#include "alarm/engine/AlarmText.h"
#include "platform/win/AtomicFile.h"
#include "platform/win/AwaitedWrites.h"
#include "platform/win/CodePage.h"
#include "platform/win/FileApi.h"
#include "platform/win/RegularFile.h"
#include "platform/win/XmlParse.h"

#include <tinyxml.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Used by both LoadFile and Build; a file with another root element is refused.
constexpr char kRoot[] = "Alarm";
// Bytes of the bank-terminal sub-alarm text; an unarmed one is written as
// character 2, since a 0 would end the text.
constexpr std::size_t kIdmsCount = 25;
constexpr char kIdmsOff = 2;

// Reads one element's attributes; remembers the first required one missing.
class CAttributes
{
public:
    // The number and wide text readers return false when the attribute is absent, so callers can
    // chain them with && and then ask Missing() once. The element must outlive this object, which
    // keeps only a pointer.
    explicit CAttributes(const TiXmlElement* element) : m_element(element) {}

    // Only absence counts as missing. Text that is no number reads as 0 and "12ab" as 12; an
    // absent attribute leaves out unchanged.
    bool Int(const char* name, int32_t& out)
    {
        const char* text = Required(name);
        if (text)
            out = static_cast<int32_t>(std::strtol(text, nullptr, 10));
        return text != nullptr;
    }
    bool Unsigned(const char* name, uint32_t& out)
    {
        const char* text = Required(name);
        if (text)
            out = static_cast<uint32_t>(std::strtoul(text, nullptr, 10));
        return text != nullptr;
    }
    // Times travel as unsigned 32-bit decimals, so 4294967295 reads as that number and not as -1.
    bool Time(const char* name, int64_t& out)
    {
        uint32_t low = 0;
        if (!Unsigned(name, low))
            return false;
        out = static_cast<int64_t>(low);
        return true;
    }
    // Optional text, cut to the field.
    void Text(const char* name, char* field, std::size_t fieldBytes) const
    {
        // Cleared first, so an absent attribute gives an empty text instead of old bytes. Absence
        // is not recorded in m_missing.
        std::memset(field, 0, fieldBytes);
        if (const char* text = m_element->Attribute(name))
            SetAnsiField(field, fieldBytes, text);
    }
    bool WideText(const char* name, wchar_t* field, std::size_t fieldChars)
    {
        const char* text = Required(name);
        if (text)
            SetWideField(field, fieldChars, text);
        return text != nullptr;
    }
    const char* Missing() const { return m_missing; }

private:
    const char* Required(const char* name)
    {
        const char* text = m_element->Attribute(name);
        // Only the first missing name is kept, so later reads of the same element cannot replace
        // it. The pointer is to the literal the caller passed, which is why a reader may return it
        // after its CAttributes is gone.
        if (!text && !m_missing)
            m_missing = name;
        return text;
    }
    const TiXmlElement* m_element;
    const char* m_missing = nullptr;
};

void SetInt(TiXmlElement& element, const char* name, int32_t value)
{
    element.SetAttribute(name, std::to_string(value).c_str());
}

void SetUnsigned(TiXmlElement& element, const char* name, uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof(text), "%lu", static_cast<unsigned long>(value));
    element.SetAttribute(name, text);
}

void SetText(TiXmlElement& element, const char* name, const char* field, std::size_t fieldBytes)
{
    // The std::string copy gives SetAttribute the terminated text it needs, as it takes no length.
    element.SetAttribute(name, std::string(FieldView(field, fieldBytes)).c_str());
}

void SetWideText(TiXmlElement& element, const char* name, const wchar_t* field, std::size_t fieldChars)
{
    element.SetAttribute(name, WideFieldToAnsi(field, fieldChars).c_str());
}

TiXmlElement* AddChild(TiXmlNode& parent, const char* name)
{
    // LinkEndChild hands the new element to the parent, which deletes it. The returned pointer
    // must not be deleted and is valid only as long as the parent.
    return parent.LinkEndChild(new TiXmlElement(name))->ToElement();
}

// Writes both the tasks under the root and the entries of a plan, with the same tag; the position
// in the tree alone tells them apart when read.
void BuildTask(TiXmlNode& parent, const tagAlarmTask& task)
{
    TiXmlElement& element = *AddChild(parent, "Task");
    SetInt(element, "id", task.id);
    SetWideText(element, "name", task.name, 32);
    SetInt(element, "change", task.change);
    SetInt(element, "used", task.used);
    SetInt(element, "show", task.show);
    // Only the low 32 bits of the times are written, matching what CAttributes::Time reads.
    SetUnsigned(element, "start", static_cast<uint32_t>(task.start));
    SetUnsigned(element, "end", static_cast<uint32_t>(task.end));
    for (const tagAlarmParam& source : task.channels) {
        TiXmlElement& channel = *AddChild(element, "Channel");
        SetInt(channel, "id", source.id);
        SetText(channel, "devid", source.devid, sizeof(source.devid));
        SetInt(channel, "chlindex", source.chlindex);
        SetInt(channel, "chlid", source.chlid);
        SetText(channel, "devname", source.devname, sizeof(source.devname));
        SetText(channel, "chlname", source.chlname, sizeof(source.chlname));
        SetInt(channel, "devtype", source.devtype);
        SetInt(channel, "alarmtype", source.alarmtype);
        SetInt(channel, "valid", source.valid);
        // The text has a fixed length of 25 with one character per sub-alarm. Bytes 1, 0, 1 become
        // characters 1, 2, 1, and ReadTask turns the 2 back into 0. TinyXML prints such control
        // characters as numeric character references.
        std::string idms(kIdmsCount, kIdmsOff);
        for (std::size_t i = 0; i < kIdmsCount; ++i)
            if (source.idmsalarm[i] != 0)
                idms[i] = static_cast<char>(source.idmsalarm[i]);
        channel.SetAttribute("idmsalarm", idms.c_str());
    }
}

void BuildPart(TiXmlElement& parent, const char* name, int32_t param1, int32_t param2, const char* third,
               int32_t thirdValue)
{
    TiXmlElement& element = *AddChild(parent, name);
    SetInt(element, "nparam1", param1);
    SetInt(element, "nparam2", param2);
    SetInt(element, third, thirdValue);
}

void BuildGlobal(TiXmlNode& parent, const tagAlarmGlobal& s)
{
    TiXmlElement& element = *AddChild(parent, "Global");
    SetInt(element, "alarmtype", s.alarmtype);
    SetInt(element, "switch", s.actions);
    SetInt(element, "nparam1", s.popupLimit);
    SetInt(element, "nparam2", s.extra);
    SetText(element, "szParam2", s.extraText, sizeof(s.extraText));
    // The entry of type -1 carries the TV screens and no action parts; the others carry the parts
    // and no screens. ReadGlobal does not enforce this split and takes whichever children it
    // finds.
    if (s.alarmtype == -1) {
        for (const tagAlarmTvScreen& screen : s.screens) {
            TiXmlElement& tv = *AddChild(element, "AlarmTv");
            SetInt(tv, "devid", screen.devid);
            SetInt(tv, "chlindex", screen.chlindex);
            SetInt(tv, "wndnum", screen.wndnum);
        }
        return;
    }
    // The tag is spelled this way in ReadGlobal too. Correcting it on one side would drop the
    // sound settings silently, because unknown children are skipped there. BuildPart is not used
    // since the third attribute here is a text, not a number.
    TiXmlElement& sound = *AddChild(element, "Autio");
    SetInt(sound, "nparam1", s.soundDuration);
    SetInt(sound, "nparam2", s.soundOptions);
    SetText(sound, "szParam10", s.soundFile, sizeof(s.soundFile));
    BuildPart(element, "Video", s.videoDuration, s.videoOptions, "nparam10", s.videoExtra);
    BuildPart(element, "Assistant", s.assistDuration, s.assistOptions, "nparam10", s.assistExtra);
    BuildPart(element, "Record", s.recordMinutes, s.recordOptions, "nparam10", s.recordExtra);
}

void BuildRelate(TiXmlNode& parent, const tagAlarmRelate& r)
{
    TiXmlElement& element = *AddChild(parent, "Relate");
    SetInt(element, "id", r.id);
    SetText(element, "devid", r.devid, sizeof(r.devid));
    SetInt(element, "chlindex", r.chlindex);
    SetInt(element, "chlid", r.chlid);
    SetText(element, "devname", r.devname, sizeof(r.devname));
    SetText(element, "chlname", r.chlname, sizeof(r.chlname));
    SetInt(element, "devtype", r.devtype);
    SetInt(element, "alarmtype", r.alarmtype);
    SetInt(element, "nparam2", r.nparam2);
    // Each kind of linked target has its own tag, so the lists share one parent element and the
    // order within each list survives a round trip.
    for (const tagRelateChannel& c : r.channels) {
        TiXmlElement& channel = *AddChild(element, "Channel");
        SetInt(channel, "id", c.id);
        SetText(channel, "devid", c.devid, sizeof(c.devid));
        SetInt(channel, "chlindex", c.chlindex);
        SetInt(channel, "chlid", c.chlid);
        SetText(channel, "devname", c.devname, sizeof(c.devname));
        SetText(channel, "chlname", c.chlname, sizeof(c.chlname));
        SetText(channel, "depname", c.depname, sizeof(c.depname));
        SetText(channel, "point", c.point, sizeof(c.point));
        SetInt(channel, "devtype", c.devtype);
        SetInt(channel, "nparam2", c.nparam2);
    }
    for (int32_t id : r.cds)
        SetInt(*AddChild(element, "Cds"), "id", id);
    for (const tagRelateTts& t : r.tts) {
        TiXmlElement& tts = *AddChild(element, "Tts");
        SetText(tts, "ip", t.ip, sizeof(t.ip));
        SetInt(tts, "port", t.port);
        SetInt(tts, "language", t.language);
    }
    for (const tagRelateSend& s : r.send) {
        TiXmlElement& send = *AddChild(element, "Send");
        SetText(send, "ip", s.ip, sizeof(s.ip));
        SetInt(send, "port", s.port);
        SetText(send, "telephone", s.telephone, sizeof(s.telephone));
    }
    for (const tagRelateTvWall& w : r.tvwall) {
        TiXmlElement& tv = *AddChild(element, "AlarmTv");
        // Unsigned here and in ReadRelate, unlike the "AlarmTv" children of a global setting,
        // whose devid is signed and which also carry a wndnum.
        SetUnsigned(tv, "devid", w.devid);
        SetInt(tv, "chlindex", w.chlindex);
    }
}

// Each reader answers the name of the first missing required attribute, or null.
const char* ReadTask(const TiXmlElement& element, tagAlarmTask& task)
{
    CAttributes a(&element);
    // The chain stops at the first absent attribute. Its result is not needed, since Missing()
    // then holds the name; the fields not reached do not matter because the caller drops the task.
    a.Int("id", task.id) && a.WideText("name", task.name, 32) && a.Int("change", task.change) &&
        a.Int("used", task.used) && a.Int("show", task.show) && a.Time("start", task.start) &&
        a.Time("end", task.end);
    if (a.Missing())
        return a.Missing();
    for (const TiXmlElement* c = element.FirstChildElement("Channel"); c; c = c->NextSiblingElement("Channel")) {
        tagAlarmParam source;
        CAttributes ca(c);
        // The reads are split into several statements because optional texts lie between the
        // required numbers. Reading goes on after a missing id, but that first name is still the
        // one reported.
        ca.Int("id", source.id);
        ca.Text("devid", source.devid, sizeof(source.devid));
        ca.Int("chlindex", source.chlindex) && ca.Int("chlid", source.chlid);
        ca.Text("devname", source.devname, sizeof(source.devname));
        ca.Text("chlname", source.chlname, sizeof(source.chlname));
        ca.Int("devtype", source.devtype) && ca.Int("alarmtype", source.alarmtype) && ca.Int("valid", source.valid);
        if (ca.Missing())
            return ca.Missing();
        if (const char* idms = c->Attribute("idmsalarm")) {
            // Stops at the end of the text, so a shorter one leaves the remaining sub-alarms as a
            // new tagAlarmParam has them. The attribute itself may be absent.
            for (std::size_t i = 0; i < kIdmsCount && idms[i] != '\0'; ++i)
                source.idmsalarm[i] = idms[i] == kIdmsOff ? 0 : static_cast<uint8_t>(idms[i]);
        }
        task.channels.push_back(source);
    }
    return nullptr;
}

const char* ReadPart(const TiXmlElement& element, int32_t& param1, int32_t& param2, const char* third,
                     int32_t* thirdValue)
{
    CAttributes a(&element);
    // A null thirdValue means the part has no numeric third attribute, as with the sound, whose
    // szParam10 the caller reads as text.
    a.Int("nparam1", param1) && a.Int("nparam2", param2) && (!thirdValue || a.Int(third, *thirdValue));
    return a.Missing();
}

const char* ReadGlobal(const TiXmlElement& element, tagAlarmGlobal& s)
{
    CAttributes a(&element);
    a.Int("alarmtype", s.alarmtype) && a.Int("switch", s.actions) && a.Int("nparam1", s.popupLimit) &&
        a.Int("nparam2", s.extra);
    if (a.Missing())
        return a.Missing();
    a.Text("szParam2", s.extraText, sizeof(s.extraText));
    // One pass over all children, chosen by tag. An unknown tag leaves missing null and is passed
    // over, so additional elements do not make the file unreadable.
    for (const TiXmlElement* c = element.FirstChildElement(); c; c = c->NextSiblingElement()) {
        const std::string name = c->Value();
        const char* missing = nullptr;
        if (name == "Autio") {
            missing = ReadPart(*c, s.soundDuration, s.soundOptions, nullptr, nullptr);
            CAttributes(c).Text("szParam10", s.soundFile, sizeof(s.soundFile));
        } else if (name == "Video") {
            missing = ReadPart(*c, s.videoDuration, s.videoOptions, "nparam10", &s.videoExtra);
        } else if (name == "Assistant") {
            missing = ReadPart(*c, s.assistDuration, s.assistOptions, "nparam10", &s.assistExtra);
        } else if (name == "Record") {
            missing = ReadPart(*c, s.recordMinutes, s.recordOptions, "nparam10", &s.recordExtra);
        } else if (name == "AlarmTv") {
            tagAlarmTvScreen screen;
            CAttributes ta(c);
            ta.Int("devid", screen.devid) && ta.Int("chlindex", screen.chlindex) && ta.Int("wndnum", screen.wndnum);
            missing = ta.Missing();
            // The screen is added only when complete; a missing attribute ends the reading of the
            // whole setting just below.
            if (!missing)
                s.screens.push_back(screen);
        }
        if (missing)
            return missing;
    }
    return nullptr;
}

const char* ReadRelate(const TiXmlElement& element, tagAlarmRelate& r)
{
    CAttributes a(&element);
    // Required numbers and optional texts alternate here, so the chains are broken up. An absent
    // devid, devname or chlname gives an empty text, while an absent number fails the relation.
    a.Int("id", r.id);
    a.Text("devid", r.devid, sizeof(r.devid));
    a.Int("chlindex", r.chlindex) && a.Int("chlid", r.chlid);
    a.Text("devname", r.devname, sizeof(r.devname));
    a.Text("chlname", r.chlname, sizeof(r.chlname));
    a.Int("devtype", r.devtype) && a.Int("alarmtype", r.alarmtype) && a.Int("nparam2", r.nparam2);
    if (a.Missing())
        return a.Missing();
    for (const TiXmlElement* c = element.FirstChildElement(); c; c = c->NextSiblingElement()) {
        const std::string name = c->Value();
        CAttributes ca(c);
        if (name == "Channel") {
            tagRelateChannel channel;
            ca.Int("id", channel.id);
            ca.Text("devid", channel.devid, sizeof(channel.devid));
            ca.Int("chlindex", channel.chlindex) && ca.Int("chlid", channel.chlid);
            ca.Text("devname", channel.devname, sizeof(channel.devname));
            ca.Text("chlname", channel.chlname, sizeof(channel.chlname));
            ca.Text("depname", channel.depname, sizeof(channel.depname));
            ca.Text("point", channel.point, sizeof(channel.point));
            ca.Int("devtype", channel.devtype) && ca.Int("nparam2", channel.nparam2);
            // An incomplete child is not added, and the check at the end of the loop body then
            // gives up the whole relation with the name of the attribute.
            if (!ca.Missing())
                r.channels.push_back(channel);
        } else if (name == "Cds") {
            int32_t id = 0;
            if (ca.Int("id", id))
                r.cds.push_back(id);
        } else if (name == "Tts") {
            tagRelateTts tts;
            ca.Text("ip", tts.ip, sizeof(tts.ip));
            ca.Int("port", tts.port) && ca.Int("language", tts.language);
            if (!ca.Missing())
                r.tts.push_back(tts);
        } else if (name == "Send") {
            tagRelateSend send;
            ca.Text("ip", send.ip, sizeof(send.ip));
            ca.Int("port", send.port);
            ca.Text("telephone", send.telephone, sizeof(send.telephone));
            if (!ca.Missing())
                r.send.push_back(send);
        } else if (name == "AlarmTv") {
            tagRelateTvWall wall;
            ca.Unsigned("devid", wall.devid) && ca.Int("chlindex", wall.chlindex);
            if (!ca.Missing())
                r.tvwall.push_back(wall);
        }
        // For a tag none of the branches knows, nothing was read and Missing() is null, so the
        // loop goes on.
        if (ca.Missing())
            return ca.Missing();
    }
    return nullptr;
}

// TinyXML's printing of a document into memory.
bool PrintDocument(const TiXmlDocument& document, std::string& bytes)
{
    char* buffer = nullptr;
    std::size_t size = 0;
    FILE* stream = open_memstream(&buffer, &size);
    if (!stream)
        return false;
    const bool printed = document.SaveFile(stream);
    // The buffer and its size are final only once the stream is flushed or closed, so it is closed
    // before the bytes are copied. Closing can fail too, and counts as a failed printing.
    const bool closed = std::fclose(stream) == 0;
    if (buffer)
        bytes.assign(buffer, size);
    // open_memstream allocates the buffer with malloc and leaves it to the caller, so it is freed
    // here whether or not printing succeeded.
    std::free(buffer);
    return printed && closed;
}

std::filesystem::path FilePath(const char* ansiPath)
{
    // The path arrives in the ANSI code page and is widened before it is made into a native path,
    // so that names outside ASCII are not taken byte by byte.
    return kavo::NativePath(kavo::ToWide(ansiPath, CP_ACP).c_str());
}

} // namespace

CAlarmXmlFile::CAlarmXmlFile(std::size_t maxBytes) : m_maxBytes(maxBytes) {}

void CAlarmXmlFile::SetError(const char* text)
{
    // Passed through "%s" so that percent signs in the text are not read as formats; a text longer
    // than m_szError is cut and still terminated.
    std::snprintf(m_szError, sizeof(m_szError), "%s", text);
}

// Empties the lists but leaves m_szError alone, so the error text tells something only after a
// call that failed.
void CAlarmXmlFile::Clear()
{
    m_mapTask.clear();
    m_mapPlan.clear();
    m_vecGlobal.clear();
    m_vecRelate.clear();
}

int32_t CAlarmXmlFile::LoadFile(const char* path)
{
    // The old lists go before the path is even checked, so a file that cannot be read or has no
    // root leaves the object empty, not with its former content.
    Clear();
    if (path == nullptr || *path == '\0') {
        SetError("Invalid Param");
        return kAlarmXmlInvalidParam;
    }
    std::string text;
    TiXmlDocument document;
    // The limit is given to both the reading and the parsing. The legacy encoding is named
    // explicitly so that TinyXML takes the text as single bytes whatever the declaration says: the
    // fields hold ANSI text.
    if (!kavo::ReadRegularFile(FilePath(path), text, m_maxBytes) ||
        !kavo::ParseXml(document, text.c_str(), TIXML_ENCODING_LEGACY, nullptr, m_maxBytes)) {
        SetError("Load File Failed");
        return kAlarmXmlFileFailed;
    }
    const TiXmlElement* root = document.FirstChildElement(kRoot);
    if (root == nullptr) {
        SetError("Not Found Root Node");
        return kAlarmXmlNoRoot;
    }
    return Parse(root);
}

// Makes one pass for each of the four tags, over direct children of the root only, so the tasks
// inside a plan do not end up in m_mapTask. The first missing attribute stops the current pass and
// all later ones. What was read before it stays in the lists: if the second of three tasks lacks
// "end", only the first is kept and no plan is read. Callers must therefore check the result
// before using the lists.
int32_t CAlarmXmlFile::Parse(const TiXmlElement* root)
{
    Clear();
    if (root == nullptr)
        return kAlarmXmlNoRoot;
    const char* missing = nullptr;
    for (const TiXmlElement* e = root->FirstChildElement("Task"); e && !missing; e = e->NextSiblingElement("Task")) {
        tagAlarmTask task;
        missing = ReadTask(*e, task);
        // A repeated id replaces the earlier task, so the last one in the file counts. Plans
        // behave the same way, while globals and relations are lists that keep duplicates.
        if (!missing)
            m_mapTask[task.id] = std::move(task);
    }
    for (const TiXmlElement* e = root->FirstChildElement("Plan"); e && !missing; e = e->NextSiblingElement("Plan")) {
        tagAlarmPlan plan;
        CAttributes a(e);
        a.Int("id", plan.id) && a.WideText("name", plan.name, 32) && a.Int("change", plan.change) &&
            a.Int("used", plan.used);
        missing = a.Missing();
        // Skipped when the plan's own attributes are incomplete. An incomplete entry fails its
        // plan, which is then not stored at all.
        for (const TiXmlElement* t = e->FirstChildElement("Task"); t && !missing; t = t->NextSiblingElement("Task")) {
            tagAlarmTask entry;
            missing = ReadTask(*t, entry);
            if (!missing)
                plan.entries.push_back(std::move(entry));
        }
        if (!missing)
            m_mapPlan[plan.id] = std::move(plan);
    }
    for (const TiXmlElement* e = root->FirstChildElement("Global"); e && !missing;
         e = e->NextSiblingElement("Global")) {
        tagAlarmGlobal setting;
        missing = ReadGlobal(*e, setting);
        if (!missing)
            m_vecGlobal.push_back(std::move(setting));
    }
    for (const TiXmlElement* e = root->FirstChildElement("Relate"); e && !missing;
         e = e->NextSiblingElement("Relate")) {
        tagAlarmRelate relation;
        missing = ReadRelate(*e, relation);
        if (!missing)
            m_vecRelate.push_back(std::move(relation));
    }
    if (missing) {
        // The text names the attribute but not the element it belongs to; it is cut to m_szError
        // if necessary.
        std::snprintf(m_szError, sizeof(m_szError), "Not Found Attribute=[%s]", missing);
        return kAlarmXmlNoAttribute;
    }
    return kAlarmXmlOk;
}

// The document should come in empty, since the declaration and the root are appended to whatever
// it holds. Tasks and plans come out in the order of their maps, globals and relations in list
// order.
int32_t CAlarmXmlFile::Build(TiXmlDocument& document) const
{
    document.LinkEndChild(new TiXmlDeclaration("1.0", "UTF-8", ""));
    auto* root = new TiXmlElement(kRoot);
    for (const auto& [id, task] : m_mapTask)
        BuildTask(*root, task);
    for (const auto& [id, plan] : m_mapPlan) {
        TiXmlElement& element = *AddChild(*root, "Plan");
        // The id written is the one inside the record, not the map key; on loading it becomes the
        // key again.
        SetInt(element, "id", plan.id);
        SetWideText(element, "name", plan.name, 32);
        SetInt(element, "change", plan.change);
        SetInt(element, "used", plan.used);
        for (const tagAlarmTask& entry : plan.entries)
            BuildTask(element, entry);
    }
    for (const tagAlarmGlobal& setting : m_vecGlobal)
        BuildGlobal(*root, setting);
    for (const tagAlarmRelate& relation : m_vecRelate)
        BuildRelate(*root, relation);
    // From here on the document owns the root and with it all the elements linked below, so
    // nothing is deleted by hand.
    document.LinkEndChild(root);
    return kAlarmXmlOk;
}

// Each step that can fail comes before the file is touched, apart from the write itself: path
// check, building, printing into memory, size check. The lists are not changed, so a failed save
// can be repeated.
int32_t CAlarmXmlFile::SaveFile(const char* path)
{
    if (path == nullptr || *path == '\0') {
        SetError("Invalid Param");
        return kAlarmXmlInvalidParam;
    }
    TiXmlDocument document;
    const int32_t built = Build(document);
    if (built < 0) {
        SetError("Packet XML Failed");
        return built;
    }
    std::string bytes;
    std::string why;
    // Printed into memory first because the size has to be known before anything is written.
    if (!PrintDocument(document, bytes)) {
        SetError("Save File Failed");
        return kAlarmXmlFileFailed;
    }
    // What could not be read back is not written: the file keeps the last
    // configuration that can be.
    if (bytes.size() > m_maxBytes) {
        std::snprintf(m_szError, sizeof(m_szError), "File Too Large (%zu bytes, at most %zu)", bytes.size(),
                      m_maxBytes);
        return kAlarmXmlTooLarge;
    }
    // Saved once on the disk: the engine answers for its document.
    kavo::CAwaitedWrites awaited;
    // Both the write and its completion have to succeed; the second is not asked for when the
    // first fails. The reason collected in why is not passed on: the caller gets the general text.
    if (!kavo::CAtomicFile::Write(FilePath(path), bytes, &why) || !awaited.Succeeded(&why)) {
        SetError("Save File Failed");
        return kAlarmXmlFileFailed;
    }
    return kAlarmXmlOk;
}

// Replaces all four lists with copies, so later changes to the caller's lists do not reach this
// object until it is called again. Nothing is written until SaveFile.
void CAlarmXmlFile::SetLists(const AlarmTaskMap& tasks, const AlarmPlanMap& plans, const AlarmGlobalList& globals,
                             const AlarmRelateList& relations)
{
    m_mapTask = tasks;
    m_mapPlan = plans;
    m_vecGlobal = globals;
    m_vecRelate = relations;
}

// The caller's lists are overwritten, not added to, and receive copies that stay valid after the
// next LoadFile.
void CAlarmXmlFile::GetLists(AlarmTaskMap& tasks, AlarmPlanMap& plans, AlarmGlobalList& globals,
                             AlarmRelateList& relations) const
{
    tasks = m_mapTask;
    plans = m_mapPlan;
    globals = m_vecGlobal;
    relations = m_vecRelate;
}
