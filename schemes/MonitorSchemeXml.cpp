/*
 * Moves the scheme document between its in-memory lists and a TinyXML tree. Loading empties all
 * four lists, parses the file and hands the root to ParseScheme, which runs one parser per section
 * and stops at the first one that fails; saving builds the whole tree from the lists before
 * anything goes to disk. Tasks and configurations share one reader and one writer for their
 * windows and channels, with a flag that tells whether titles take part. A missing attribute is
 * reported both by the returned code and by a text kept in m_szLastError.
 */
#include "schemes/MonitorScheme.h"

#include "organisation/favourites/XmlFileText.h"
#include "platform/win/AtomicFile.h"
#include "platform/win/CodePage.h"
#include "platform/win/XmlParse.h"

#include <tinyxml.h>

#include <cstdint>
#include <cstdio>
#include <string>

namespace {

constexpr const char* kRoot = "MonitorScheme";

// "%lu": the 32-bit value as unsigned decimal (-1 is "4294967295").
std::string Unsigned(int value)
{
    return std::to_string(static_cast<uint32_t>(value));
}

void SetUnsigned(TiXmlElement* element, const char* name, int value)
{
    element->SetAttribute(name, Unsigned(value).c_str());
}

// A preset is written "%lu", so "no preset" (-1) stands as "4294967295":
// a value of the unsigned 32-bit range reads back as the int it was written
// from, so a file read and written again keeps it. Others read as numbers do.
int PresetFromText(const char* text)
{
    // Leading blanks, the control characters from tab to carriage return and one plus sign are
    // skipped, so that they do not hide a large value from the range test below.
    const char* digits = text;
    while (*digits == ' ' || (*digits >= '\t' && *digits <= '\r'))
        ++digits;
    if (*digits == '+')
        ++digits;
    uint64_t value = 0;
    const char* end = digits;
    // The loop stops as soon as the value passes the 32-bit range. The largest value it can reach
    // is therefore 4294967295 * 10 + 9, far inside 64 bits, however many digits the text has.
    for (; *end >= '0' && *end <= '9' && value <= UINT32_MAX; ++end)
        value = value * 10 + static_cast<uint64_t>(*end - '0');
    // Only values from 2147483648 to 4294967295 are handled here. "7" is small enough for the
    // ordinary reader, "-1" has no digit at this point, and "4294967296" is past the range; all
    // three go to XmlLeadingInt with the untouched text.
    if (end == digits || value <= INT32_MAX || value > UINT32_MAX)
        return kavo::XmlLeadingInt(text);
    // Through uint32_t the bit pattern is kept: "4294967295" becomes -1 and "4294967294" becomes
    // -2.
    return static_cast<int>(static_cast<uint32_t>(value));
}

void SetSigned(TiXmlElement* element, const char* name, int value)
{
    element->SetAttribute(name, std::to_string(value).c_str());
}

// LinkEndChild hands the new element to the parent, which deletes it with the tree. The returned
// pointer is for filling in only and must not be deleted or used after the document is gone.
TiXmlElement* AddChild(TiXmlNode* parent, const char* name)
{
    auto* child = new TiXmlElement(name);
    parent->LinkEndChild(child);
    return child;
}

// Channels of one window; configurations carry no titles.
void BuildChannels(TiXmlElement* windowElement, CSchemeWindow& window, bool titles)
{
    // The walk moves the window's own channel cursor, which is why saving needs a window that is
    // not const.
    for (XMLChannel* channel = window.GetFirstChannel(); channel; channel = window.GetNextChannel()) {
        TiXmlElement* element = AddChild(windowElement, "Channel");
        SetUnsigned(element, "id", channel->id);
        SetSigned(element, "subStream", channel->subStream);
        SetUnsigned(element, "timeSpan", channel->timeSpan);
        SetUnsigned(element, "presetPos", channel->presetPos);
        // From here on attributes are optional: an empty text, a no of -1 and a devType of 0 are
        // left out, and ParseWindows accepts their absence. The four attributes above are written
        // each time because ParseWindows refuses a channel that lacks one.
        if (channel->deviceId[0])
            element->SetAttribute("deviceId", channel->deviceId);
        if (channel->no != -1)
            SetSigned(element, "no", channel->no);
        if (channel->devType != 0)
            SetSigned(element, "devType", channel->devType);
        if (titles && channel->chlTitle[0])
            element->SetAttribute("chlTitle", channel->chlTitle);
    }
}

// Slots 0 to windows-1 (never past the last slot) that hold a window, empty
// ones too.
void BuildWindows(TiXmlElement* layoutElement, CSchemeLayout& layout, bool titles)
{
    for (int i = 0; i < layout.windows && i < kSchemeWindowSlots; ++i) {
        if (!layout.m_Windows[i])
            continue;
        TiXmlElement* element = AddChild(layoutElement, "Window");
        // Files number windows from 1, slots from 0: index 0 is written as "1", and ParseWindows
        // takes the 1 off again to find the slot.
        SetSigned(element, "wndNO", layout.m_Windows[i]->index + 1);
        BuildChannels(element, *layout.m_Windows[i], titles);
    }
}

} // namespace

// Sets the text and returns the code in one step, so that a parser can leave with a single return.
// The text names the attribute but not the element it was missing from.
int CMonitorScheme::MissingAttribute(const char* name)
{
    std::snprintf(m_szLastError, sizeof(m_szLastError), "Not Found Attribute=[%s]", name);
    return MONITORSCHEME_NO_ATTRIBUTE;
}

int CMonitorScheme::LoadFile(const char* path)
{
    // A null path is refused before the lists are cleared, so the document keeps its contents in
    // this case alone.
    if (!path) {
        SetLastError("Invalid Param");
        return MONITORSCHEME_INVALID_PARAM;
    }
    // From here the old contents are gone whatever happens next. An unreadable file or one without
    // the root leaves the document empty; a parse error leaves what was read up to that point. A
    // caller that must keep the old scheme has to load into another object.
    ClearPlans();
    ClearTasks();
    ClearSends();
    ClearConfigs();
    // Texts are code-page bytes under a UTF-8 declaration, so they are read
    // byte by byte; only a file marked UTF-8 by a byte-order mark is read as
    // UTF-8.
    std::string text;
    TiXmlDocument document;
    const bool readable = kavo::ReadXmlFileText(path, text);
    // compare copes with a text shorter than three bytes: it is then simply unequal, and the file
    // is read byte by byte.
    const bool bom = text.compare(0, 3, "\xEF\xBB\xBF") == 0;
    if (!readable || !kavo::ParseXml(document, text.c_str(), bom ? TIXML_ENCODING_UTF8 : TIXML_ENCODING_LEGACY)) {
        SetLastError("Load File Failed");
        return MONITORSCHEME_FILE_FAILED;
    }
    TiXmlElement* root = document.FirstChildElement(kRoot);
    if (!root) {
        SetLastError("Not Found Root Node");
        return MONITORSCHEME_NO_ROOT;
    }
    return ParseScheme(root);
}

// Adds to the lists without clearing them, so a caller that passes its own root clears first
// unless it wants to merge. Sections are looked up by name, so their order in the file does not
// matter; of several sections with one name only the first is read. A null root returns its code
// without setting an error text.
int CMonitorScheme::ParseScheme(TiXmlElement* root)
{
    if (!root)
        return MONITORSCHEME_NO_ROOT;
    int result = ParseTasks(root);
    if (result == MONITORSCHEME_OK)
        result = ParsePlans(root);
    if (result == MONITORSCHEME_OK)
        result = ParseSends(root);
    if (result == MONITORSCHEME_OK)
        result = ParseConfigs(root);
    return result;
}

// Fills windows that already exist: the caller must have called SetWindowCount on the layout, or
// every Window element is skipped. On a missing attribute it returns at once, and the channels
// added before stay in the layout.
int CMonitorScheme::ParseWindows(TiXmlElement* layoutElement, CSchemeLayout& layout, bool titles)
{
    for (TiXmlElement* windowElement = layoutElement->FirstChildElement("Window"); windowElement;
         windowElement = windowElement->NextSiblingElement("Window")) {
        const char* wndNO = windowElement->Attribute("wndNO");
        if (!wndNO)
            return MissingAttribute("wndNO");
        const int number = kavo::XmlLeadingInt(wndNO);
        // A number outside the slots, or one whose slot holds no window, is passed over without an
        // error. A layout with 4 windows thus drops the channels of a wndNO of 5 if slot 4 is
        // empty, and the rest still loads.
        if (number < 1 || number > kSchemeWindowSlots || !layout.m_Windows[number - 1])
            continue;
        CSchemeWindow& window = *layout.m_Windows[number - 1];
        for (TiXmlElement* element = windowElement->FirstChildElement("Channel"); element;
             element = element->NextSiblingElement("Channel")) {
            // The order of the names is the order of AddChannel's arguments. Index 3 is the
            // preset, the one value that needs PresetFromText. All four are read before the
            // channel is added, so a missing one leaves no half-filled channel behind.
            int values[4] = {};
            const char* const names[4] = {"id", "subStream", "timeSpan", "presetPos"};
            for (int i = 0; i < 4; ++i) {
                const char* value = element->Attribute(names[i]);
                if (!value)
                    return MissingAttribute(names[i]);
                values[i] = i == 3 ? PresetFromText(value) : kavo::XmlLeadingInt(value);
            }
            XMLChannel* channel = window.AddChannel(values[0], values[1], values[2], values[3], 0);
            if (const char* deviceId = element->Attribute("deviceId"))
                channel->SetDeviceId(deviceId);
            if (const char* no = element->Attribute("no"))
                channel->no = kavo::XmlLeadingInt(no);
            if (const char* devType = element->Attribute("devType"))
                channel->devType = kavo::XmlLeadingInt(devType);
            // For configurations a chlTitle in the file is ignored, matching the writer, which
            // leaves it out.
            if (titles)
                if (const char* title = element->Attribute("chlTitle"))
                    channel->SetChlTitle(title);
        }
    }
    return MONITORSCHEME_OK;
}

int CMonitorScheme::ParseTasks(TiXmlElement* root)
{
    TiXmlElement* section = root->FirstChildElement("Tasks");
    // A file without the section is valid and yields an empty list, which is also how BuildScheme
    // writes one. Once the section is there, its idCreator is required, even if no task follows.
    if (!section)
        return MONITORSCHEME_OK;
    const char* creator = section->Attribute("idCreator");
    if (!creator)
        return MissingAttribute("idCreator");
    m_nTaskIdCreator = kavo::XmlLeadingInt(creator);
    for (TiXmlElement* element = section->FirstChildElement("Task"); element;
         element = element->NextSiblingElement("Task")) {
        const char* id = element->Attribute("id");
        if (!id)
            return MissingAttribute("id");
        const char* windows = element->Attribute("windows");
        if (!windows)
            return MissingAttribute("windows");
        const char* name = element->Attribute("name");
        if (!name)
            return MissingAttribute("name");
        // Task ids are kept: plans and the start-up task name tasks by id.
        auto* task = new CSchemeTask(name, kavo::XmlLeadingInt(id), kavo::XmlLeadingInt(windows));
        // Appended before its windows are read, so that the document owns the task when
        // ParseWindows fails and returns early. AddTask is not used because it would give the task
        // a new id.
        m_Tasks.Append(task);
        // Makes the window slots that ParseWindows fills; it has to come first.
        task->SetWindowCount(task->windows);
        if (const int result = ParseWindows(element, *task, true); result != MONITORSCHEME_OK)
            return result;
    }
    return MONITORSCHEME_OK;
}

int CMonitorScheme::ParsePlans(TiXmlElement* root)
{
    TiXmlElement* section = root->FirstChildElement("Projects");
    if (!section)
        return MONITORSCHEME_OK;
    const char* creator = section->Attribute("idCreator");
    if (!creator)
        return MissingAttribute("idCreator");
    m_nPlanIdCreator = kavo::XmlLeadingInt(creator);
    for (TiXmlElement* element = section->FirstChildElement("Project"); element;
         element = element->NextSiblingElement("Project")) {
        // The id must be present but its value is not used. Loaded by LoadFile into an empty list,
        // projects with the ids 4 and 7 become plans 1 and 2.
        if (!element->Attribute("id"))
            return MissingAttribute("id");
        const char* name = element->Attribute("name");
        if (!name)
            return MissingAttribute("name");
        // Plans are numbered afresh; their items keep naming tasks by id.
        CSchemePlan* plan = AddPlan(name);
        for (TiXmlElement* item = element->FirstChildElement("ITask"); item;
             item = item->NextSiblingElement("ITask")) {
            int values[3] = {};
            const char* const names[3] = {"id", "beginTime", "endTime"};
            for (int i = 0; i < 3; ++i) {
                const char* value = item->Attribute(names[i]);
                if (!value)
                    return MissingAttribute(names[i]);
                values[i] = i == 3 ? PresetFromText(value) : kavo::XmlLeadingInt(value);
            }
            // The task id is taken as it stands, without a look at the task list, so an item can
            // name a task that does not exist. Code that follows it must expect FindTaskById to
            // find nothing.
            plan->AddItem(values[0], values[1], values[2]);
        }
    }
    return MONITORSCHEME_OK;
}

int CMonitorScheme::ParseSends(TiXmlElement* root)
{
    TiXmlElement* section = root->FirstChildElement("Servers");
    if (!section)
        return MONITORSCHEME_OK;
    const char* creator = section->Attribute("idCreator");
    if (!creator)
        return MissingAttribute("idCreator");
    m_nSendIdCreator = kavo::XmlLeadingInt(creator);
    for (TiXmlElement* element = section->FirstChildElement("Send"); element;
         element = element->NextSiblingElement("Send")) {
        // As with plans, the id is only required to exist; AddSend numbers the set afresh. The ids
        // of the Server elements below are kept.
        if (!element->Attribute("id"))
            return MissingAttribute("id");
        const char* name = element->Attribute("name");
        if (!name)
            return MissingAttribute("name");
        int values[4] = {};
        const char* const names[4] = {"type", "oper", "time", "tvid"};
        for (int i = 0; i < 4; ++i) {
            const char* value = element->Attribute(names[i]);
            if (!value)
                return MissingAttribute(names[i]);
            values[i] = kavo::XmlLeadingInt(value);
        }
        // The values are complete before the set is made, but its servers come after: a Server
        // element with a missing attribute ends the load and leaves the set in the list with the
        // servers read so far.
        CSchemeSend* send = AddSend(name, values[0], values[1], values[2], values[3]);
        for (TiXmlElement* server = element->FirstChildElement("Server"); server;
             server = server->NextSiblingElement("Server")) {
            const char* id = server->Attribute("id");
            if (!id)
                return MissingAttribute("id");
            const char* serverid = server->Attribute("serverid");
            if (!serverid)
                return MissingAttribute("serverid");
            const char* num = server->Attribute("num");
            if (!num)
                return MissingAttribute("num");
            send->AddServer(serverid, kavo::XmlLeadingInt(id), kavo::XmlLeadingInt(num));
        }
    }
    return MONITORSCHEME_OK;
}

int CMonitorScheme::ParseConfigs(TiXmlElement* root)
{
    TiXmlElement* section = root->FirstChildElement("Configs");
    if (!section)
        return MONITORSCHEME_OK;
    const char* creator = section->Attribute("idCreator");
    if (!creator)
        return MissingAttribute("idCreator");
    m_nConfigIdCreator = kavo::XmlLeadingInt(creator);
    for (TiXmlElement* element = section->FirstChildElement("Config"); element;
         element = element->NextSiblingElement("Config")) {
        const char* id = element->Attribute("id");
        if (!id)
            return MissingAttribute("id");
        const char* name = element->Attribute("name");
        if (!name)
            return MissingAttribute("name");
        int values[4] = {};
        // windows stands last here but is AddConfig's second argument, so the call below picks the
        // values by index; a change to this list must be carried over there.
        const char* const names[4] = {"type", "wndNO", "num", "windows"};
        for (int i = 0; i < 4; ++i) {
            const char* value = element->Attribute(names[i]);
            if (!value)
                return MissingAttribute(names[i]);
            values[i] = kavo::XmlLeadingInt(value);
        }
        // The file's id is kept unless it reads as 0, which makes AddConfig choose a free one. No
        // test is made for an id that is already taken.
        CSchemeConfig* config =
            AddConfig(name, values[3], kavo::XmlLeadingInt(id), values[0], values[1], values[2]);
        config->SetWindowCount(values[3]);
        if (const int result = ParseWindows(element, *config, false); result != MONITORSCHEME_OK)
            return result;
    }
    return MONITORSCHEME_OK;
}

int CMonitorScheme::SaveFile(const char* path)
{
    if (!path) {
        SetLastError("Invalid Param");
        return MONITORSCHEME_INVALID_PARAM;
    }
    TiXmlDocument document;
    BuildScheme(document);
    std::string bytes;
    // The write is attempted only if the tree could be printed, so a printing failure does not
    // reach the file. Both failures give the same code and text.
    if (!kavo::PrintXmlDocument(document, bytes) || !kavo::CAtomicFile::Write(kavo::XmlFilePath(path), bytes)) {
        SetLastError("Save File Failed");
        return MONITORSCHEME_FILE_FAILED;
    }
    return MONITORSCHEME_OK;
}

// Expects an empty document, since it appends the declaration and the root. The element and
// attribute names must match those the parsers look for, and each attribute they require has to be
// written here.
void CMonitorScheme::BuildScheme(TiXmlDocument& document)
{
    document.LinkEndChild(new TiXmlDeclaration("1.0", "UTF-8", ""));
    TiXmlElement* root = AddChild(&document, kRoot);
    // An empty list writes no section and so no idCreator either: a counter of 12 with no tasks
    // comes back as 0 after LoadFile, because ClearTasks reset it.
    if (m_Tasks.Count() > 0) {
        TiXmlElement* section = AddChild(root, "Tasks");
        SetUnsigned(section, "idCreator", m_nTaskIdCreator);
        for (CSchemeTask* task : m_Tasks.Items()) {
            TiXmlElement* element = AddChild(section, "Task");
            SetUnsigned(element, "id", task->id);
            element->SetAttribute("name", task->name);
            SetSigned(element, "windows", task->windows);
            BuildWindows(element, *task, true);
        }
    }
    if (m_Plans.Count() > 0) {
        TiXmlElement* section = AddChild(root, "Projects");
        SetUnsigned(section, "idCreator", m_nPlanIdCreator);
        for (CSchemePlan* plan : m_Plans.Items()) {
            TiXmlElement* element = AddChild(section, "Project");
            SetUnsigned(element, "id", plan->id);
            element->SetAttribute("name", plan->name);
            // The outer loops go over Items(), but plan items, servers and channels are walked
            // with their owner's cursor, so saving in the middle of such a walk elsewhere disturbs
            // it.
            for (CSchemePlanItem* item = plan->GetFirstItem(); item; item = plan->GetNextItem()) {
                TiXmlElement* itemElement = AddChild(element, "ITask");
                SetUnsigned(itemElement, "id", item->taskId);
                SetUnsigned(itemElement, "beginTime", item->beginTime);
                SetUnsigned(itemElement, "endTime", item->endTime);
            }
        }
    }
    if (m_Sends.Count() > 0) {
        TiXmlElement* section = AddChild(root, "Servers");
        SetUnsigned(section, "idCreator", m_nSendIdCreator);
        for (CSchemeSend* send : m_Sends.Items()) {
            TiXmlElement* element = AddChild(section, "Send");
            SetUnsigned(element, "id", send->id);
            element->SetAttribute("name", send->name);
            SetSigned(element, "type", send->type);
            SetSigned(element, "oper", send->oper);
            SetSigned(element, "time", send->time);
            SetSigned(element, "tvid", send->tvid);
            for (CSchemeServer* server = send->GetFirstServer(); server; server = send->GetNextServer()) {
                TiXmlElement* serverElement = AddChild(element, "Server");
                SetUnsigned(serverElement, "id", server->id);
                serverElement->SetAttribute("serverid", server->serverid);
                SetSigned(serverElement, "num", server->num);
            }
        }
    }
    if (m_Configs.Count() > 0) {
        TiXmlElement* section = AddChild(root, "Configs");
        SetUnsigned(section, "idCreator", m_nConfigIdCreator);
        for (CSchemeConfig* config : m_Configs.Items()) {
            TiXmlElement* element = AddChild(section, "Config");
            // This id is read back and kept, unlike those of plans and send sets, which are
            // written but replaced on loading.
            SetUnsigned(element, "id", config->id);
            element->SetAttribute("name", config->name);
            SetSigned(element, "windows", config->windows);
            SetSigned(element, "type", config->type);
            SetSigned(element, "wndNO", config->wndNO);
            SetSigned(element, "num", config->num);
            BuildWindows(element, *config, false);
        }
    }
}
