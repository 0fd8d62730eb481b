/*
 * Fills a send entry and its servers, copying text into fixed-size fields with null taken as
 * empty.
 */
#include "schemes/SchemeSend.h"

#include "platform/win/CodePage.h"

CSchemeSend::CSchemeSend(const char* name, int id, int type, int oper, int time, int tvid)
    : type(type), oper(oper), time(time), tvid(tvid), id(id)
{
    // The parameter hides the field, so a plain sizeof(name) would measure a pointer.
    kavo::CopyNarrowToField(this->name, sizeof(this->name), name ? name : "");
}

CSchemeServer* CSchemeSend::AddServer(const char* serverid, int id, int num)
{
    auto* server = new CSchemeServer;
    kavo::CopyNarrowToField(server->serverid, sizeof(server->serverid), serverid ? serverid : "");
    server->id = id;
    server->num = num;
    m_Servers.Append(server);
    return server;
}
