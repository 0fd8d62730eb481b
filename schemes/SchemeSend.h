#pragma once

#include "schemes/SchemeList.h"

// One wall-screen entry of a send set.
struct CSchemeServer
{
    char serverid[32] = {};
    int num = 0;
    int id = 0;
};

// A TV-wall send set ("Model"): settings the TV-wall windows define and a list
// of screen entries.
class CSchemeSend
{
public:
    CSchemeSend(const char* name, int id, int type, int oper, int time, int tvid);

    CSchemeServer* AddServer(const char* serverid, int id, int num);
    void ClearServers() { m_Servers.Clear(); }
    CSchemeServer* GetFirstServer() { return m_Servers.GetFirst(); }
    CSchemeServer* GetNextServer() { return m_Servers.GetNext(); }
    long GetServerCount() const { return m_Servers.Count(); }

    char name[64] = {};
    int type;
    int oper;
    int time;
    int tvid;
    int id;

private:
    CSchemeList<CSchemeServer> m_Servers;
};
