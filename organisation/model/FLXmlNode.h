#pragma once

#include "organisation/model/AddRefAble.h"
#include "organisation/model/ChildMap.h"
#include "platform/dorvan/OrgNode.h"

#include <map>

// A node of the organisation tree with its five child collections. The device
// service fills the tree through the operations of IFLXmlNode (in their fixed
// order); the client reads the same nodes everywhere.
//
// Ownership: a node owns the children in its collections and deletes them
// with itself or in RemoveAll. A child held by a collection is never deleted
// by Release, whatever its count: the tree does not count references, so an
// outside holder's last Release must not pull a node out from under it.
class CFLXmlNode : public IFLXmlNode, public AX_IAddRefAble
{
public:
    using NodeMap = CChildMap<CFLXmlNode>;

    ~CFLXmlNode() override;
    CFLXmlNode& operator=(const CFLXmlNode&) = delete;

    int AddRef() override;
    int Release() override;
    int AddDepartment(int unused, IFLXmlNode* node) override;
    int RemoveDepartment(int index, int unused) override;
    int AddDevice(int unused, IFLXmlNode* node) override;
    int RemoveDevice(int index, int unused) override;
    int AddServer(int unused, IFLXmlNode* node) override;
    int RemoveServer(int index, int unused) override;
    int AddAlarmHost(int unused, IFLXmlNode* node) override;
    int RemoveAlarmHost(int index, int unused) override;
    int AddIDms(int unused, IFLXmlNode* node) override;
    int RemoveIDms(int index, int unused) override;
    IFLXmlNode* GetDepartmentAt(int index) override;
    int GetDepartmentCount() override;
    IFLXmlNode* GetNextDepartment() override;
    int GetFirstDepartmentIndex() override;
    bool HasCurrentDepartment() override;
    IFLXmlNode* GetDeviceAt(int index) override;
    int GetDeviceCount() override;
    IFLXmlNode* GetNextDevice() override;
    int GetFirstDeviceIndex() override;
    bool HasCurrentDevice() override;
    IFLXmlNode* GetServerAt(int index) override;
    int GetServerCount() override;
    IFLXmlNode* GetNextServer() override;
    int GetFirstServerIndex() override;
    bool HasCurrentServer() override;
    IFLXmlNode* GetAlarmHostAt(int index) override;
    int GetAlarmHostCount() override;
    IFLXmlNode* GetNextAlarmHost() override;
    int GetFirstAlarmHostIndex() override;
    bool HasCurrentAlarmHost() override;
    IFLXmlNode* GetIDmsAt(int index) override;
    int GetIDmsCount() override;
    IFLXmlNode* GetNextIDms() override;
    int GetFirstIDmsIndex() override;
    bool HasCurrentIDms() override;
    int GetNodeType() override;
    int RemoveAll() override;
    void CopyTo(IFLXmlNode* target) override;

    // A new node of the same class with every field of this one and a copy of
    // each child; null for the root, which is never copied.
    CFLXmlNode* DeepCopy() const;

    // Set while a collection (or an owner such as the directory for its
    // embedded root) holds the node; a held node outlives its last Release.
    bool IsHeld() const { return m_held; }
    void SetHeld(bool held) { m_held = held; }

    // Used by the collection operations when a child comes and goes.
    void Adopt(CFLXmlNode* child);
    void Disown(CFLXmlNode* child);

    int nodeType;
    int deviceCursor = -1;
    int serverCursor = -1;
    int hostCursor = -1;
    int iDmsCursor = -1;
    int departmentCursor = -1;
    int nextDeviceIndex = 0;
    int nextServerIndex = 0;
    int nextHostIndex = 0;
    int nextIDmsIndex = 0;
    int nextDepartmentIndex = 0;
    CFLXmlNode* parent = nullptr;
    NodeMap devices;
    NodeMap departments;
    NodeMap servers;
    NodeMap alarmHosts;
    NodeMap iDmsUnits;

protected:
    explicit CFLXmlNode(int type);
    // Copies the fields of the node itself (type, cursors, counters, parent),
    // not its children: the subclasses copy those through their add operations.
    CFLXmlNode(const CFLXmlNode& source);

    // Copies the base collections' children into copy through its add
    // operations (numbered from 0), then takes this node's cursors and counters.
    void CopyChildrenInto(CFLXmlNode& copy) const;

private:
    void AddChildCopies(CFLXmlNode& target) const;

    bool m_held = false;
};

// The node behind an interface pointer handed in by the device service; null
// when it is not one of ours.
CFLXmlNode* AsNode(IFLXmlNode* node);
