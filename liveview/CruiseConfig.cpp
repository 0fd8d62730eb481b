/*
 * Keeps the cruises of a channel in memory as ordered lists and turns them into XML text and back.
 * A configuration owns its cruises, so a pointer from an add, find or walk method lasts only until
 * that cruise is deleted or the content is replaced. Walks use cursors stored in the objects, so
 * two walks over the same list with the same cursor disturb each other, and the deleting methods
 * reset a cursor standing on the removed entry. LoadXml empties the configuration first and then
 * rebuilds it through AddCruise and AddPoint.
 */
#include "liveview/CruiseConfig.h"

#include "platform/win/CodePage.h"
#include "platform/win/XmlParse.h"

#include <tinyxml.h>

#include <climits>
#include <cstring>
#include <string>

namespace {

// Leading decimal digits after blanks and a sign; 0 without digits, held
// within int.
int LeadingInt(const char* text)
{
    // Wider than int so that the digits of "-2147483648" fit before the sign is applied.
    long long value = 0;
    bool negative = false;
    while (*text == ' ' || (*text >= '\t' && *text <= '\r'))
        ++text;
    if (*text == '-' || *text == '+')
        negative = *text++ == '-';
    // Digits beyond the limit are skipped over without being added, so value cannot overflow:
    // "99999999999" stops growing at 9999999999 and comes back as INT_MAX.
    for (; *text >= '0' && *text <= '9'; ++text)
        if (value <= static_cast<long long>(INT_MAX) + 1)
            value = value * 10 + (*text - '0');
    if (negative)
        value = -value;
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

// The stored form of a name: its first 31 bytes, not inside a character.
std::string CutName(const char* name)
{
    const std::string_view text(name);
    return std::string(text.substr(0, kavo::CutLength(text, CCruise::kNameBytes - 1)));
}

// Fills values in the order of names and stops at the first attribute the element lacks. The
// pointers belong to the element and must not outlive its document. An attribute that is present
// but empty passes, and LeadingInt then reads it as 0.
bool Attributes(const TiXmlElement* element, const char* const (&names)[3], const char* (&values)[3])
{
    for (int i = 0; i < 3; ++i)
        if (!(values[i] = element->Attribute(names[i])))
            return false;
    return true;
}

} // namespace

// Both cursors take end() of m_points, which relies on m_points being declared, and so
// constructed, before them.
CCruise::CCruise(int id, const char* name) : m_id(id), m_pointCursor(m_points.end()), m_runCursor(m_points.end())
{
    SetName(name);
}

void CCruise::SetName(const char* name)
{
    if (!name)
        return;
    // The cut is a separate copy, so name may point into m_name itself.
    const std::string cut = CutName(name);
    // At most 31 of the 32 bytes are filled afterwards, so clearing them all leaves the closing
    // zero in place.
    std::memset(m_name, 0, sizeof(m_name));
    std::memcpy(m_name, cut.data(), cut.size());
}

// The number is raised before use, so the first point of a fresh cruise gets id 1. List nodes do
// not move, so the returned pointer stays valid while other points come and go.
tagCruisePoint* CCruise::AddPoint(int code, int stay)
{
    ++m_lastPointNumber;
    m_points.push_back({m_lastPointNumber, code, stay});
    return &m_points.back();
}

int CCruise::DeletePoint(int pointId)
{
    for (auto it = m_points.begin(); it != m_points.end(); ++it) {
        if (it->pointId != pointId)
            continue;
        // A cursor left on the erased node would dangle. Set to end(), NextPoint gives null, and
        // NextRunPoint also gives null until FirstRunPoint starts the round again.
        if (m_pointCursor == it)
            m_pointCursor = m_points.end();
        if (m_runCursor == it)
            m_runCursor = m_points.end();
        m_points.erase(it);
        return 0;
    }
    return -1;
}

void CCruise::ClearPoints()
{
    m_points.clear();
    m_pointCursor = m_runCursor = m_points.end();
}

tagCruisePoint* CCruise::FirstPoint()
{
    m_pointCursor = m_points.begin();
    return m_pointCursor == m_points.end() ? nullptr : &*m_pointCursor;
}

tagCruisePoint* CCruise::NextPoint()
{
    // The first test keeps a finished walk from stepping beyond end(), so repeated calls go on
    // giving null.
    if (m_pointCursor == m_points.end() || ++m_pointCursor == m_points.end())
        return nullptr;
    return &*m_pointCursor;
}

tagCruisePoint* CCruise::FirstRunPoint()
{
    m_runCursor = m_points.begin();
    return m_runCursor == m_points.end() ? nullptr : &*m_runCursor;
}

tagCruisePoint* CCruise::NextRunPoint()
{
    if (m_runCursor == m_points.end())
        return nullptr;
    // With a single point the wrap leads straight back to it, so each call gives the same point.
    if (++m_runCursor == m_points.end())
        m_runCursor = m_points.begin();
    return &*m_runCursor;
}

CCruise* CCruiseConfig::AddCruise(const char* name, int id)
{
    if (!name)
        return nullptr;
    m_cruises.push_back(std::make_unique<CCruise>(id, name));
    return m_cruises.back().get();
}

int CCruiseConfig::DeleteCruise(int id)
{
    for (auto it = m_cruises.begin(); it != m_cruises.end(); ++it) {
        if ((*it)->GetId() != id)
            continue;
        // Otherwise the next NextCruise would step from a freed node; from end() it gives null and
        // the walk is over.
        if (m_cursor == it)
            m_cursor = m_cruises.end();
        m_cruises.erase(it);
        return 0;
    }
    return -1;
}

bool CCruiseConfig::HasCruiseId(int id) const
{
    for (const auto& cruise : m_cruises)
        if (cruise->GetId() == id)
            return true;
    return false;
}

CCruise* CCruiseConfig::FindCruiseById(int id)
{
    for (const auto& cruise : m_cruises)
        if (cruise->GetId() == id)
            return cruise.get();
    return nullptr;
}

const CCruise* CCruiseConfig::FindByName(const char* name) const
{
    if (!name)
        return nullptr;
    // Stored names are already cut, so the wanted name is cut the same way; a 40-byte name would
    // otherwise miss the cruise that was made from it. Of several equal names the first in the
    // list is found.
    const std::string cut = CutName(name);
    for (const auto& cruise : m_cruises)
        if (cut == cruise->GetName())
            return cruise.get();
    return nullptr;
}

bool CCruiseConfig::HasCruiseName(const char* name) const
{
    return FindByName(name) != nullptr;
}

CCruise* CCruiseConfig::FindCruiseByName(const char* name)
{
    return const_cast<CCruise*>(FindByName(name));
}

int CCruiseConfig::GetCruiseIdByName(const char* name) const
{
    const CCruise* cruise = FindByName(name);
    return cruise ? cruise->GetId() : -1;
}

void CCruiseConfig::Clear()
{
    m_cruises.clear();
    m_cursor = m_cruises.end();
}

CCruise* CCruiseConfig::FirstCruise()
{
    m_cursor = m_cruises.begin();
    return m_cursor == m_cruises.end() ? nullptr : m_cursor->get();
}

CCruise* CCruiseConfig::NextCruise()
{
    if (m_cursor == m_cruises.end() || ++m_cursor == m_cruises.end())
        return nullptr;
    return m_cursor->get();
}

// Builds the document tree, prints it to memory and copies it only when it fits. The length is
// added to the caller's value, so it must be initialised, and it stays unchanged on an error.
int CCruiseConfig::SaveXml(char* buffer, int& length)
{
    if (!buffer)
        return kErrNoBuffer;
    TiXmlDocument document;
    // LinkEndChild hands each node to its parent, so the local document frees the whole tree on
    // return.
    document.LinkEndChild(new TiXmlDeclaration("1.0", "UTF-8", ""));
    auto* root = new TiXmlElement("CruiseConfig");
    document.LinkEndChild(root);
    for (const auto& cruise : m_cruises) {
        auto* element = new TiXmlElement("Cruise");
        element->SetAttribute("id", cruise->GetId());
        element->SetAttribute("name", cruise->GetName());
        element->SetAttribute("pointId", cruise->GetLastPointNumber());
        // This walk uses the cruise's shared point cursor and leaves it at the end, so saving
        // inside another FirstPoint/NextPoint loop would end that loop. The run cursor is not
        // touched.
        for (tagCruisePoint* point = cruise->FirstPoint(); point; point = cruise->NextPoint()) {
            auto* child = new TiXmlElement("PrePoint");
            child->SetAttribute("id", point->pointId);
            child->SetAttribute("code", point->code);
            child->SetAttribute("stay", point->stay);
            element->LinkEndChild(child);
        }
        root->LinkEndChild(element);
    }
    TiXmlPrinter printer;
    document.Accept(&printer);
    const std::size_t size = printer.Size();
    // The closing zero counts too: 7167 bytes of text still fit into 7168, 7168 do not.
    if (size + 1 > kXmlBufferSize) {
        buffer[0] = '\0';
        return kErrTooLong;
    }
    std::memcpy(buffer, printer.CStr(), size + 1);
    length += static_cast<int>(size);
    return kOk;
}

int CCruiseConfig::LoadXml(const char* text)
{
    static const char* const kCruiseAttributes[3] = {"id", "name", "pointId"};
    static const char* const kPointAttributes[3] = {"id", "code", "stay"};
    // Cleared before parsing, so a text that cannot be parsed leaves an empty configuration, and
    // earlier cruise pointers are invalid whatever the result.
    Clear();
    TiXmlDocument document;
    // Legacy: the names are code-page bytes whatever the declaration says.
    if (!kavo::ParseXml(document, text ? text : "", TIXML_ENCODING_LEGACY))
        return kErrParse;
    const TiXmlElement* root = nullptr;
    // Takes the first top-level element of that name; ToElement gives null for the declaration and
    // for comments, which are passed over.
    for (const TiXmlNode* node = document.FirstChild(); node && !root; node = node->NextSibling())
        if (const TiXmlElement* element = node->ToElement(); element && element->ValueStr() == "CruiseConfig")
            root = element;
    if (!root)
        return kErrNoRoot;
    for (const TiXmlElement* element = root->FirstChildElement("Cruise"); element;
         element = element->NextSiblingElement("Cruise")) {
        const char* values[3];
        if (!Attributes(element, kCruiseAttributes, values))
            return kErrMissingAttribute;
        CCruise* cruise = AddCruise(values[1], LeadingInt(values[0]));
        if (!cruise)
            return kErrAddCruise;
        // Set before the points are added, because AddPoint counts on from this number.
        cruise->SetLastPointNumber(LeadingInt(values[2]));
        for (const TiXmlElement* child = element->FirstChildElement("PrePoint"); child;
             child = child->NextSiblingElement("PrePoint")) {
            const char* point[3];
            if (!Attributes(child, kPointAttributes, point))
                return kErrMissingAttribute;
            tagCruisePoint* added = cruise->AddPoint(LeadingInt(point[1]), LeadingInt(point[2]));
            if (!added)
                return kErrAddPoint;
            // The stored id replaces the one AddPoint has just handed out.
            added->pointId = LeadingInt(point[0]);
        }
    }
    return kOk;
}
