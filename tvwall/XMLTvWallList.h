#pragma once

#include "schemes/SchemeList.h"

class TiXmlElement;

// Results of reading the TV-wall list.
enum TvWallListResult : int
{
    TVWALLLIST_OK = 0,
    TVWALLLIST_INVALID_PARAM = -101,
    TVWALLLIST_LOAD_FAILED = -102,
    TVWALLLIST_NO_ROOT = -201,
    TVWALLLIST_NO_ATTRIBUTE = -202,
};

// One screen of a TV wall.
class XMLVmsChannel
{
public:
    char sid[32] = {};
    // Counted from 1: the screen index is num - 1.
    int num = 0;
    char name[64] = {};
    char type[32] = {};
    // Top-left corner on the wall picture: "x:y".
    char pos[16] = {};
    int width = 0;
    int height = 0;
    int order = 0;
};

// One TV wall: its picture and its screens in document order.
class XMLTvWall
{
public:
    XMLVmsChannel* AddVmsChannel(const char* sid, int num, const char* name, const char* type, const char* pos,
                                 int width, int height, int order);
    XMLVmsChannel* GetFirstVmsChannel() { return m_Channels.GetFirst(); }
    XMLVmsChannel* GetNextVmsChannel() { return m_Channels.GetNext(); }
    long GetVmsChannelCount() const { return m_Channels.Count(); }

    char title[32] = {};
    char pic[256] = {};
    int pic_width = 0;
    int pic_height = 0;
    int id = 0;
    int order = 0;

private:
    CSchemeList<XMLVmsChannel> m_Channels;
};

// The TV-wall list the platform sends ("vms.xml"): two base addresses of the
// wall pictures and the walls with their screens. The client only reads it.
// Texts are kept as their bytes, cut to their widths. Interface thread only.
class XMLTvWallList
{
public:
    XMLTvWallList() = default;
    XMLTvWallList(const XMLTvWallList&) = delete;
    XMLTvWallList& operator=(const XMLTvWallList&) = delete;
    ~XMLTvWallList() { RemoveAll(); }

    // 0, or -101/-102/-201/-202 with the error text set; a read that stops at
    // a missing attribute keeps what it appended before.
    int LoadFile(const char* path);
    int Parse(const char* text);

    XMLTvWall* AddTvWall(int id, const char* title, const char* pic, int picWidth, int picHeight, int order);
    XMLTvWall* GetFirstTvWall() { return m_Walls.GetFirst(); }
    XMLTvWall* GetNextTvWall() { return m_Walls.GetNext(); }
    long GetTvWallCount() const { return m_Walls.Count(); }
    void RemoveAll() { m_Walls.Clear(); }
    const char* GetErrorText() const { return m_szError; }

    char serverurl[256] = {};
    char serverur2[256] = {};

private:
    int Fail(int result, const char* text);
    int MissingAttribute(const char* name);
    int ReadRoot(TiXmlElement* root);

    char m_szError[1024] = {};
    CSchemeList<XMLTvWall> m_Walls;
};
