/*
 * Turns the TV-wall XML into a list of walls, each with its own list of screens. LoadFile and
 * Parse differ only in where the text comes from: both empty the list, parse into a local document
 * and pass its "Root" element to ReadRoot, which appends walls and screens as it goes. Failures
 * return through Fail or MissingAttribute, which store the error text and hand back the result
 * code.
 */
#include "tvwall/XMLTvWallList.h"

#include "organisation/favourites/XmlFileText.h"
#include "platform/win/CodePage.h"
#include "platform/win/XmlParse.h"

#include <tinyxml.h>

#include <cstdio>
#include <string>

namespace {

// The size is a parameter because a char pointer no longer knows its array; callers pass the
// sizeof of the same field. Null is stored as empty text.
void CopyText(char* field, std::size_t fieldBytes, const char* text)
{
    kavo::CopyNarrowToField(field, fieldBytes, text ? text : "");
}

} // namespace

XMLVmsChannel* XMLTvWall::AddVmsChannel(const char* sid, int num, const char* name, const char* type,
                                        const char* pos, int width, int height, int order)
{
    auto* channel = new XMLVmsChannel;
    CopyText(channel->sid, sizeof(channel->sid), sid);
    channel->num = num;
    CopyText(channel->name, sizeof(channel->name), name);
    CopyText(channel->type, sizeof(channel->type), type);
    CopyText(channel->pos, sizeof(channel->pos), pos);
    channel->width = width;
    channel->height = height;
    channel->order = order;
    m_Channels.Append(channel);
    return channel;
}

// The wall is appended without screens; ReadRoot adds them through the returned pointer.
XMLTvWall* XMLTvWallList::AddTvWall(int id, const char* title, const char* pic, int picWidth, int picHeight,
                                    int order)
{
    auto* wall = new XMLTvWall;
    wall->id = id;
    CopyText(wall->title, sizeof(wall->title), title);
    CopyText(wall->pic, sizeof(wall->pic), pic);
    wall->pic_width = picWidth;
    wall->pic_height = picHeight;
    wall->order = order;
    m_Walls.Append(wall);
    return wall;
}

// Returns the code it was given, so a caller can set the text and leave in one statement.
int XMLTvWallList::Fail(int result, const char* text)
{
    std::snprintf(m_szError, sizeof(m_szError), "%s", text);
    return result;
}

// A wall without "pic" gives "Not Found Attribute=[pic]" and -202.
int XMLTvWallList::MissingAttribute(const char* name)
{
    std::snprintf(m_szError, sizeof(m_szError), "Not Found Attribute=[%s]", name);
    return TVWALLLIST_NO_ATTRIBUTE;
}

int XMLTvWallList::LoadFile(const char* path)
{
    if (!path)
        return Fail(TVWALLLIST_INVALID_PARAM, "Invalid Param");
    // Comes after the null test, so a null path keeps the old list, while any later failure has
    // already emptied it.
    RemoveAll();
    std::string text;
    TiXmlDocument document;
    // Text that cannot be read is not parsed, and both failures give -102.
    if (!kavo::ReadXmlFileText(path, text) || !kavo::ParseXml(document, text.c_str()))
        return Fail(TVWALLLIST_LOAD_FAILED, "Load File Failed");
    return ReadRoot(document.FirstChildElement("Root"));
}

int XMLTvWallList::Parse(const char* text)
{
    if (!text)
        return Fail(TVWALLLIST_INVALID_PARAM, "Invalid Param");
    RemoveAll();
    // The attribute texts point into this document, so ReadRoot must copy them before it goes out
    // of scope.
    TiXmlDocument document;
    if (!kavo::ParseXml(document, text))
        return Fail(TVWALLLIST_LOAD_FAILED, "Document Parse Data Failed, Maybe Invalid XML Format");
    return ReadRoot(document.FirstChildElement("Root"));
}

// A null root is allowed and gives -201.
int XMLTvWallList::ReadRoot(TiXmlElement* root)
{
    if (!root)
        return Fail(TVWALLLIST_NO_ROOT, "Not Found Root Node");
    const char* url = root->Attribute("serverurl");
    if (!url)
        return MissingAttribute("serverurl");
    // The attribute is looked up under exactly this spelling. Both addresses are tested before
    // either is copied, so if one is missing, both members keep their former values.
    const char* url2 = root->Attribute("serverur2");
    if (!url2)
        return MissingAttribute("serverur2");
    CopyText(serverurl, sizeof(serverurl), url);
    CopyText(serverur2, sizeof(serverur2), url2);
    for (TiXmlElement* wallElement = root->FirstChildElement("TvWall"); wallElement;
         wallElement = wallElement->NextSiblingElement("TvWall")) {
        // The order here fixes the indexes used below: 0 is the id, 1 and 2 are texts, 3 to 5 are
        // numbers.
        const char* const wallNames[6] = {"id", "title", "pic", "pic_width", "pic_height", "order"};
        const char* wallValues[6] = {};
        // All six are checked before AddTvWall, so a wall lacking one is not appended. An empty
        // value counts as present.
        for (int i = 0; i < 6; ++i)
            if (!(wallValues[i] = wallElement->Attribute(wallNames[i])))
                return MissingAttribute(wallNames[i]);
        XMLTvWall* wall = AddTvWall(kavo::XmlLeadingInt(wallValues[0]), wallValues[1], wallValues[2],
                                    kavo::XmlLeadingInt(wallValues[3]), kavo::XmlLeadingInt(wallValues[4]),
                                    kavo::XmlLeadingInt(wallValues[5]));
        // The wall is already in the list by now. If its third screen lacks "pos", the result is
        // -202 and the wall stays with two screens.
        for (TiXmlElement* element = wallElement->FirstChildElement("VmsChannel"); element;
             element = element->NextSiblingElement("VmsChannel")) {
            const char* const names[8] = {"sid", "num", "name", "type", "pos", "width", "height", "order"};
            const char* values[8] = {};
            for (int i = 0; i < 8; ++i)
                if (!(values[i] = element->Attribute(names[i])))
                    return MissingAttribute(names[i]);
            wall->AddVmsChannel(values[0], kavo::XmlLeadingInt(values[1]), values[2], values[3], values[4],
                                kavo::XmlLeadingInt(values[5]), kavo::XmlLeadingInt(values[6]),
                                kavo::XmlLeadingInt(values[7]));
        }
    }
    // A root without walls also ends here, with an empty list. The error text is not reset, so it
    // has meaning only after a failing result.
    return TVWALLLIST_OK;
}
