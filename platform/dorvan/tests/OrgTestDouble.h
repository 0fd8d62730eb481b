/*
 * Keeps an organisation tree in memory behind the IFL node interfaces. Organization::CreateNode
 * makes nodes by type, and the Add methods hang them under a parent, which from then on owns them
 * and deletes them in its destructor. Children sit in Collections, where a map gives the index
 * order and a cursor carries the position between the First, Next and HasCurrent calls. Node holds
 * the kinds of child that get their index from a counter; the derived classes add those that come
 * with an index from the caller. CollectDevices reads a filled tree without moving a cursor.
 */
#pragma once

// A small stand-in for the system's organisation node classes, enough for the
// device service to fill a tree and for tests to walk it.

#include "platform/dorvan/OrgNode.h"

#include <map>
#include <string>
#include <vector>

namespace orgtest {

// One ordered collection with its cursor and next index.
struct Collection
{
    // The map owns its nodes: whatever is still here at DeleteAll is deleted, while Remove hands
    // the node back to the caller.
    std::map<int, IFLXmlNode*> items;
    // Index of the current item, -1 for none. After a Remove or a direct set it may name an index
    // that is not in the map, so Has and Next look it up first.
    int cursor = -1;
    // Neither Remove nor DeleteAll lowers this, so AddNext does not give an index twice: after 0,
    // 1, 2 and a removal of 2, the next node gets 3.
    int next = 0;

    // The cursor moves to the new item, which is the last one, so a Next straight after an add
    // ends the walk. Call First before walking.
    int AddNext(IFLXmlNode* node)
    {
        const int index = next++;
        items[index] = node;
        cursor = index;
        return index;
    }
    // A taken index gives -1 and keeps the item already there. The counter of AddNext is not
    // moved, so fill a collection through one of the two methods: AddNext would overwrite an item
    // placed at its coming index.
    int AddAt(int index, IFLXmlNode* node)
    {
        if (items.count(index))
            return -1;
        items[index] = node;
        return index;
    }
    int Remove(int index)
    {
        // Only the map entry goes; the node lives on and is the caller's to delete. The cursor
        // stays, so after removing the current item Has is false and Next returns null.
        return items.erase(index) ? index : -1;
    }
    // A hit also makes the item current, so a following Next goes on from there. On a miss the
    // flag decides: devices, servers, alarm hosts and IDms lose their cursor, while departments,
    // channels and alarm points keep it.
    IFLXmlNode* At(int index, bool clearOnMiss)
    {
        auto it = items.find(index);
        if (it == items.end()) {
            if (clearOnMiss)
                cursor = -1;
            return nullptr;
        }
        cursor = index;
        return it->second;
    }
    // With items 0 and 2 and the cursor on 0, the first call returns item 2, the second returns
    // null and sets the cursor to -1. Further calls keep returning null until the cursor is set on
    // an item again.
    IFLXmlNode* Next()
    {
        auto it = items.find(cursor);
        if (it == items.end())
            return nullptr;
        ++it;
        if (it == items.end()) {
            cursor = -1;
            return nullptr;
        }
        cursor = it->first;
        return it->second;
    }
    // Returns the index and not the node: the caller fetches the first item by that index, and
    // Next then gives the second. An empty collection gives -1.
    int First()
    {
        if (items.empty())
            return -1;
        cursor = items.begin()->first;
        return cursor;
    }
    bool Has() const { return items.count(cursor) != 0; }
    // Hands out plain pointers in index order, still owned by the collection, and leaves the
    // cursor alone.
    std::vector<IFLXmlNode*> All() const
    {
        std::vector<IFLXmlNode*> all;
        for (const auto& item : items)
            all.push_back(item.second);
        return all;
    }
    void DeleteAll()
    {
        // Nodes go whatever their reference count says. A child's destructor does not touch its
        // parent's map, so the loop may delete while it iterates.
        for (auto& item : items)
            delete item.second;
        items.clear();
        cursor = -1;
    }
};

// Base of the node kinds: reference count, type, parent link and the children numbered by a
// counter. A derived class passes its FL_NODE type and mixes in the interface for its own kind.
class Node : public IFLXmlNode
{
public:
    explicit Node(int type) : m_type(type) {}
    // Inside a destructor this call reaches Node's own RemoveAll, not an override. Collections
    // declared in a derived class must therefore be emptied by that class's destructor, which runs
    // before this one.
    ~Node() override { RemoveAll(); }

    int AddRef() override { return ++m_refs; }
    int Release() override
    {
        // The count starts at 0, so a node that was not AddRef'd is deleted by its first Release.
        // The parent's collection is not told, so take the node out with Remove before the release
        // that deletes it.
        if (--m_refs <= 0) {
            delete this;
            return 0;
        }
        return m_refs;
    }
    int AddDepartment(int, IFLXmlNode* n) override { return Adopt(m_departments, n); }
    int RemoveDepartment(int i, int) override { return m_departments.Remove(i); }
    int AddDevice(int, IFLXmlNode* n) override { return Adopt(m_devices, n); }
    int RemoveDevice(int i, int) override { return m_devices.Remove(i); }
    int AddServer(int, IFLXmlNode* n) override { return Adopt(m_servers, n); }
    int RemoveServer(int i, int) override { return m_servers.Remove(i); }
    int AddAlarmHost(int, IFLXmlNode* n) override { return Adopt(m_hosts, n); }
    int RemoveAlarmHost(int i, int) override { return m_hosts.Remove(i); }
    int AddIDms(int, IFLXmlNode* n) override { return Adopt(m_iDms, n); }
    int RemoveIDms(int i, int) override { return m_iDms.Remove(i); }
    IFLXmlNode* GetDepartmentAt(int i) override { return m_departments.At(i, false); }
    int GetDepartmentCount() override { return static_cast<int>(m_departments.items.size()); }
    IFLXmlNode* GetNextDepartment() override { return m_departments.Next(); }
    int GetFirstDepartmentIndex() override { return m_departments.First(); }
    bool HasCurrentDepartment() override { return m_departments.Has(); }
    IFLXmlNode* GetDeviceAt(int i) override { return m_devices.At(i, true); }
    int GetDeviceCount() override { return static_cast<int>(m_devices.items.size()); }
    IFLXmlNode* GetNextDevice() override { return m_devices.Next(); }
    int GetFirstDeviceIndex() override { return m_devices.First(); }
    bool HasCurrentDevice() override { return m_devices.Has(); }
    IFLXmlNode* GetServerAt(int i) override { return m_servers.At(i, true); }
    int GetServerCount() override { return static_cast<int>(m_servers.items.size()); }
    IFLXmlNode* GetNextServer() override { return m_servers.Next(); }
    int GetFirstServerIndex() override { return m_servers.First(); }
    bool HasCurrentServer() override { return m_servers.Has(); }
    IFLXmlNode* GetAlarmHostAt(int i) override { return m_hosts.At(i, true); }
    int GetAlarmHostCount() override { return static_cast<int>(m_hosts.items.size()); }
    IFLXmlNode* GetNextAlarmHost() override { return m_hosts.Next(); }
    int GetFirstAlarmHostIndex() override { return m_hosts.First(); }
    bool HasCurrentAlarmHost() override { return m_hosts.Has(); }
    IFLXmlNode* GetIDmsAt(int i) override { return m_iDms.At(i, true); }
    int GetIDmsCount() override { return static_cast<int>(m_iDms.items.size()); }
    IFLXmlNode* GetNextIDms() override { return m_iDms.Next(); }
    int GetFirstIDmsIndex() override { return m_iDms.First(); }
    bool HasCurrentIDms() override { return m_iDms.Has(); }
    int GetNodeType() override { return m_type; }
    int RemoveAll() override
    {
        m_departments.DeleteAll();
        m_devices.DeleteAll();
        m_servers.DeleteAll();
        m_hosts.DeleteAll();
        m_iDms.DeleteAll();
        return 0;
    }
    void CopyTo(IFLXmlNode*) override {}

    // Set when a node is adopted and not owning. Remove does not reset it, so a removed node still
    // points at its former parent.
    IFLXmlNode* parent = nullptr;
    Collection m_departments, m_devices, m_servers, m_hosts, m_iDms;

protected:
    // The node must be non-null and one of this header's classes, since the cast to Node is
    // unchecked.
    int Adopt(Collection& c, IFLXmlNode* n)
    {
        static_cast<Node*>(n)->parent = this;
        return c.AddNext(n);
    }
    int AdoptAt(Collection& c, int index, IFLXmlNode* n)
    {
        const int result = c.AddAt(index, n);
        // The parent is set after the index was accepted. On -1 the node is unchanged and still
        // belongs to the caller, who has to delete it.
        if (result >= 0)
            static_cast<Node*>(n)->parent = this;
        return result;
    }

private:
    int m_type;
    int m_refs = 0;
};

class Department : public Node, public IFLDepartment
{
public:
    Department() : Node(FL_NODE_DEPARTMENT) {}
};

class Channel : public Node, public IFLChannel
{
public:
    Channel() : Node(FL_NODE_CHANNEL) {}
    IFLXmlNode* Clone() override { return new Channel(*this); }
};

class Alarm : public Node, public IFLAlarm
{
public:
    Alarm() : Node(FL_NODE_ALARM) {}
};

class AlarmOut : public Node, public IFLAlarmOut
{
public:
    AlarmOut() : Node(FL_NODE_ALARM_OUT) {}
    IFLXmlNode* Clone() override { return nullptr; }
};

class HostChannel : public Node, public IFLHostChannel
{
public:
    HostChannel() : Node(FL_NODE_HOST_CHANNEL) {}
    IFLXmlNode* Clone() override { return nullptr; }
};

class IDmsChannel : public Node, public IFLiDmsChannel
{
public:
    IDmsChannel() : Node(FL_NODE_IDMS_CHANNEL) {}
    IFLXmlNode* Clone() override { return nullptr; }
};

class Device : public Node, public IFLDevice
{
public:
    Device() : Node(FL_NODE_DEVICE) {}
    // Empties the collections that RemoveAll does not know; ~Node then deletes the inherited ones.
    ~Device() override
    {
        m_channels.DeleteAll();
        m_in.DeleteAll();
        m_out.DeleteAll();
    }
    int AddChannel(int i, IFLXmlNode* n) override { return AdoptAt(m_channels, i, n); }
    int RemoveChannel(int i, int) override { return m_channels.Remove(i); }
    int GetChannelCount() override { return static_cast<int>(m_channels.items.size()); }
    int GetFirstChannelIndex() override { return m_channels.First(); }
    IFLXmlNode* GetNextChannel() override { return m_channels.Next(); }
    IFLXmlNode* GetChannelAt(int i) override { return m_channels.At(i, false); }
    // Sets the position without looking the index up, unlike GetChannelAt. HasCurrentChannel tells
    // afterwards whether a channel is there.
    void SetChannelCursor(int i) override { m_channels.cursor = i; }
    bool HasCurrentChannel() override { return m_channels.Has(); }
    int AddAlarmIn(int i, IFLXmlNode* n) override { return AdoptAt(m_in, i, n); }
    int RemoveAlarmIn(int i, int) override { return m_in.Remove(i); }
    int GetAlarmInCount() override { return static_cast<int>(m_in.items.size()); }
    int GetFirstAlarmInIndex() override { return m_in.First(); }
    IFLXmlNode* GetNextAlarmIn() override { return m_in.Next(); }
    IFLXmlNode* GetAlarmInAt(int i) override { return m_in.At(i, false); }
    void SetAlarmInCursor(int i) override { m_in.cursor = i; }
    bool HasCurrentAlarmIn() override { return m_in.Has(); }
    int AddAlarmOut(int i, IFLXmlNode* n) override { return AdoptAt(m_out, i, n); }
    int RemoveAlarmOut(int i, int) override { return m_out.Remove(i); }
    int GetAlarmOutCount() override { return static_cast<int>(m_out.items.size()); }
    int GetFirstAlarmOutIndex() override { return m_out.First(); }
    IFLXmlNode* GetNextAlarmOut() override { return m_out.Next(); }
    IFLXmlNode* GetAlarmOutAt(int i) override { return m_out.At(i, false); }
    void SetAlarmOutCursor(int i) override { m_out.cursor = i; }
    bool HasCurrentAlarmOut() override { return m_out.Has(); }

    Collection m_channels, m_in, m_out;
};

class Server : public Node, public IFLServer
{
public:
    Server() : Node(FL_NODE_SERVER) {}
    ~Server() override { m_channels.DeleteAll(); }
    int AddChannel(int i, IFLXmlNode* n) override { return AdoptAt(m_channels, i, n); }
    int RemoveChannel(int i, int) override { return m_channels.Remove(i); }
    int GetChannelCount() override { return static_cast<int>(m_channels.items.size()); }
    int GetFirstChannelIndex() override { return m_channels.First(); }

    Collection m_channels;
};

class AlarmHost : public Node, public IFLAlarmHost
{
public:
    AlarmHost() : Node(FL_NODE_ALARM_HOST) {}
    ~AlarmHost() override
    {
        m_channels.DeleteAll();
        m_out.DeleteAll();
    }
    int AddChannel(int i, IFLXmlNode* n) override { return AdoptAt(m_channels, i, n); }
    int RemoveChannel(int i, int) override { return m_channels.Remove(i); }
    int GetChannelCount() override { return static_cast<int>(m_channels.items.size()); }
    int GetFirstChannelIndex() override { return m_channels.First(); }
    void SetChannelCursor(int i) override { m_channels.cursor = i; }
    int AddAlarmOut(int i, IFLXmlNode* n) override { return AdoptAt(m_out, i, n); }
    int RemoveAlarmOut(int i, int) override { return m_out.Remove(i); }
    int GetAlarmOutCount() override { return static_cast<int>(m_out.items.size()); }
    int GetFirstAlarmOutIndex() override { return m_out.First(); }
    void SetAlarmOutCursor(int i) override { m_out.cursor = i; }

    Collection m_channels, m_out;
};

class IDms : public Node, public IFLiDms
{
public:
    IDms() : Node(FL_NODE_IDMS) {}
    ~IDms() override { m_channels.DeleteAll(); }
    int AddChannel(int i, IFLXmlNode* n) override { return AdoptAt(m_channels, i, n); }
    int RemoveChannel(int i, int) override { return m_channels.Remove(i); }
    int GetChannelCount() override { return static_cast<int>(m_channels.items.size()); }
    int GetFirstChannelIndex() override { return m_channels.First(); }
    void SetChannelCursor(int i) override { m_channels.cursor = i; }

    Collection m_channels;
};

class Organization : public Node, public IFLOrganization
{
public:
    Organization() : Node(FL_NODE_ORGANIZATION) {}
    IFLXmlNode* Clone() override { return nullptr; }
    // The new node has no parent and a reference count of 0, and belongs to the caller until an
    // Add method takes it. A type without a case, FL_NODE_ORGANIZATION among them, gives null.
    IFLXmlNode* CreateNode(int type) override
    {
        switch (type) {
        case FL_NODE_DEPARTMENT: return new Department;
        case FL_NODE_DEVICE: return new Device;
        case FL_NODE_CHANNEL: return new Channel;
        case FL_NODE_ALARM: return new Alarm;
        case FL_NODE_SERVER: return new Server;
        case FL_NODE_ALARM_HOST: return new AlarmHost;
        case FL_NODE_HOST_CHANNEL: return new HostChannel;
        case FL_NODE_IDMS: return new IDms;
        case FL_NODE_IDMS_CHANNEL: return new IDmsChannel;
        case FL_NODE_ALARM_OUT: return new AlarmOut;
        default: return nullptr;
        }
    }
};

// Every device of a tree, in walk order.
inline void CollectDevices(Node* node, std::vector<Device*>* out)
{
    // Sub-departments come before the node's own devices: a root with device X and a department
    // holding Y gives Y, then X. The list is appended to, not emptied first.
    for (IFLXmlNode* d : node->m_departments.All())
        CollectDevices(static_cast<Node*>(d), out);
    for (IFLXmlNode* d : node->m_devices.All())
        out->push_back(static_cast<Device*>(d));
}

} // namespace orgtest
