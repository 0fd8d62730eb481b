/*
 * Implements the tree node that the other node classes build on: five collections of children,
 * each with a cursor for walking and a counter that numbers new children. Adding a child makes
 * this node its parent and owner, and the held flag then keeps Release from deleting it. Copying
 * is recursive: DeepCopy picks the class by nodeType, that class's copy constructor calls
 * CopyChildrenInto, and this calls DeepCopy again for each child. The order in which counters and
 * children are copied decides how the copies are numbered.
 */
#include "organisation/model/FLXmlNode.h"

#include "organisation/model/FLAlarm.h"
#include "organisation/model/FLAlarmHost.h"
#include "organisation/model/FLAlarmOut.h"
#include "organisation/model/FLChannel.h"
#include "organisation/model/FLDepartment.h"
#include "organisation/model/FLDevice.h"
#include "organisation/model/FLHostChannel.h"
#include "organisation/model/FLServer.h"
#include "organisation/model/FLiDms.h"
#include "organisation/model/FLiDmsChannel.h"
#include "organisation/model/NodeMap.h"

CFLXmlNode* AsNode(IFLXmlNode* node)
{
    return dynamic_cast<CFLXmlNode*>(node);
}

// The type has to fit the class being built, since DeepCopy chooses the class by it and returns
// null when the two disagree.
CFLXmlNode::CFLXmlNode(int type) : nodeType(type)
{
}

// Of this class's own fields just the type and the parent are taken over. Cursors and counters
// start at their defaults, so that copied children can be numbered from 0, and the held flag
// starts false because no collection holds the copy yet.
CFLXmlNode::CFLXmlNode(const CFLXmlNode& source)
    : IFLXmlNode(), AX_IAddRefAble(source), nodeType(source.nodeType), parent(source.parent)
{
}

CFLXmlNode::~CFLXmlNode()
{
    // By now the subclass destructor has finished, so this call runs the version of this class and
    // deals with the five base collections.
    RemoveAll();
}

int CFLXmlNode::AddRef()
{
    return AX_IAddRefAble::AddRef();
}

int CFLXmlNode::Release()
{
    // When a count of 1 drops to 0, a node outside the tree deletes itself, while a held one lives
    // on with its count at 0. No member may be touched after the delete.
    const int count = DropRef();
    if (count > 0)
        return count;
    if (!m_held)
        delete this;
    return 0;
}

void CFLXmlNode::Adopt(CFLXmlNode* child)
{
    // This replaces the parent that a copied node took over from its source.
    child->parent = this;
    child->m_held = true;
}

void CFLXmlNode::Disown(CFLXmlNode* child)
{
    // The parent pointer is left as it is; from here on the last Release deletes the child.
    child->m_held = false;
}

int CFLXmlNode::AddDepartment(int, IFLXmlNode* node)
{
    // The caller's index is ignored: the number comes from this collection's own counter. A node
    // that is not a CFLXmlNode reaches AddNext as null.
    return orgnode::AddNext(this, departments, departmentCursor, nextDepartmentIndex, AsNode(node));
}

int CFLXmlNode::RemoveDepartment(int index, int)
{
    // A failed removal leaves the cursor alone. A successful one moves it to the index just
    // removed, so removing 2 returns 2 with the cursor at 2; the other four collections do the
    // same.
    if (orgnode::Remove(this, departments, index) < 0)
        return -1;
    departmentCursor = index;
    return index;
}

int CFLXmlNode::AddDevice(int, IFLXmlNode* node)
{
    return orgnode::AddNext(this, devices, deviceCursor, nextDeviceIndex, AsNode(node));
}

int CFLXmlNode::RemoveDevice(int index, int)
{
    if (orgnode::Remove(this, devices, index) < 0)
        return -1;
    deviceCursor = index;
    return index;
}

int CFLXmlNode::AddServer(int, IFLXmlNode* node)
{
    return orgnode::AddNext(this, servers, serverCursor, nextServerIndex, AsNode(node));
}

int CFLXmlNode::RemoveServer(int index, int)
{
    if (orgnode::Remove(this, servers, index) < 0)
        return -1;
    serverCursor = index;
    return index;
}

int CFLXmlNode::AddAlarmHost(int, IFLXmlNode* node)
{
    return orgnode::AddNext(this, alarmHosts, hostCursor, nextHostIndex, AsNode(node));
}

int CFLXmlNode::RemoveAlarmHost(int index, int)
{
    if (orgnode::Remove(this, alarmHosts, index) < 0)
        return -1;
    hostCursor = index;
    return index;
}

int CFLXmlNode::AddIDms(int, IFLXmlNode* node)
{
    return orgnode::AddNext(this, iDmsUnits, iDmsCursor, nextIDmsIndex, AsNode(node));
}

int CFLXmlNode::RemoveIDms(int index, int)
{
    if (orgnode::Remove(this, iDmsUnits, index) < 0)
        return -1;
    iDmsCursor = index;
    return index;
}

// A miss keeps the department cursor but clears the other four.
IFLXmlNode* CFLXmlNode::GetDepartmentAt(int index)
{
    return orgnode::At(departments, departmentCursor, index, false);
}

int CFLXmlNode::GetDepartmentCount()
{
    return static_cast<int>(departments.size());
}

IFLXmlNode* CFLXmlNode::GetNextDepartment()
{
    return orgnode::Next(departments, departmentCursor);
}

int CFLXmlNode::GetFirstDepartmentIndex()
{
    return orgnode::First(departments, departmentCursor);
}

bool CFLXmlNode::HasCurrentDepartment()
{
    return orgnode::HasCurrent(departments, departmentCursor);
}

IFLXmlNode* CFLXmlNode::GetDeviceAt(int index)
{
    // The last argument makes a miss clear the cursor, so a failed lookup also loses the place of
    // a walk in progress.
    return orgnode::At(devices, deviceCursor, index, true);
}

int CFLXmlNode::GetDeviceCount()
{
    return static_cast<int>(devices.size());
}

IFLXmlNode* CFLXmlNode::GetNextDevice()
{
    return orgnode::Next(devices, deviceCursor);
}

int CFLXmlNode::GetFirstDeviceIndex()
{
    return orgnode::First(devices, deviceCursor);
}

bool CFLXmlNode::HasCurrentDevice()
{
    return orgnode::HasCurrent(devices, deviceCursor);
}

IFLXmlNode* CFLXmlNode::GetServerAt(int index)
{
    return orgnode::At(servers, serverCursor, index, true);
}

int CFLXmlNode::GetServerCount()
{
    return static_cast<int>(servers.size());
}

IFLXmlNode* CFLXmlNode::GetNextServer()
{
    return orgnode::Next(servers, serverCursor);
}

int CFLXmlNode::GetFirstServerIndex()
{
    return orgnode::First(servers, serverCursor);
}

bool CFLXmlNode::HasCurrentServer()
{
    return orgnode::HasCurrent(servers, serverCursor);
}

IFLXmlNode* CFLXmlNode::GetAlarmHostAt(int index)
{
    return orgnode::At(alarmHosts, hostCursor, index, true);
}

int CFLXmlNode::GetAlarmHostCount()
{
    return static_cast<int>(alarmHosts.size());
}

IFLXmlNode* CFLXmlNode::GetNextAlarmHost()
{
    return orgnode::Next(alarmHosts, hostCursor);
}

int CFLXmlNode::GetFirstAlarmHostIndex()
{
    return orgnode::First(alarmHosts, hostCursor);
}

bool CFLXmlNode::HasCurrentAlarmHost()
{
    return orgnode::HasCurrent(alarmHosts, hostCursor);
}

IFLXmlNode* CFLXmlNode::GetIDmsAt(int index)
{
    return orgnode::At(iDmsUnits, iDmsCursor, index, true);
}

int CFLXmlNode::GetIDmsCount()
{
    return static_cast<int>(iDmsUnits.size());
}

IFLXmlNode* CFLXmlNode::GetNextIDms()
{
    return orgnode::Next(iDmsUnits, iDmsCursor);
}

int CFLXmlNode::GetFirstIDmsIndex()
{
    return orgnode::First(iDmsUnits, iDmsCursor);
}

bool CFLXmlNode::HasCurrentIDms()
{
    return orgnode::HasCurrent(iDmsUnits, iDmsCursor);
}

int CFLXmlNode::GetNodeType()
{
    return nodeType;
}

// The counters stay: an index is never handed out twice in a node's life.
int CFLXmlNode::RemoveAll()
{
    // Maps that a subclass adds, such as a device's channels, are not touched here.
    orgnode::DeleteAll(departments);
    orgnode::DeleteAll(devices);
    orgnode::DeleteAll(servers);
    orgnode::DeleteAll(alarmHosts);
    orgnode::DeleteAll(iDmsUnits);
    deviceCursor = -1;
    serverCursor = -1;
    hostCursor = -1;
    iDmsCursor = -1;
    departmentCursor = -1;
    return 0;
}

void CFLXmlNode::CopyTo(IFLXmlNode* target)
{
    CFLXmlNode* node = AsNode(target);
    // Copying a node into itself would add to the maps while they are being walked, so that case
    // ends here along with null and foreign targets.
    if (node == nullptr || node == this)
        return;
    // With the counters set before the children are added, the copies are numbered on from this
    // node's counters: if nextDeviceIndex is 3, the first copied device gets 3, not 0.
    node->nextDeviceIndex = nextDeviceIndex;
    node->nextServerIndex = nextServerIndex;
    node->nextHostIndex = nextHostIndex;
    node->nextIDmsIndex = nextIDmsIndex;
    node->nextDepartmentIndex = nextDepartmentIndex;
    AddChildCopies(*node);
}

void CFLXmlNode::AddChildCopies(CFLXmlNode& target) const
{
    auto copyInto = [](const NodeMap& children, auto add) {
        for (const auto& entry : children) {
            // A child that DeepCopy cannot copy is skipped without notice, and a copy that the
            // target refuses is deleted because it has no owner yet.
            if (CFLXmlNode* child = entry.second->DeepCopy(); child && add(child) < 0)
                delete child;
        }
    };
    // The 0 is a placeholder that the add operations ignore. Each collection has its own counter,
    // so the order of these five calls does not affect the numbering.
    copyInto(devices, [&target](CFLXmlNode* c) { return target.AddDevice(0, c); });
    copyInto(departments, [&target](CFLXmlNode* c) { return target.AddDepartment(0, c); });
    copyInto(servers, [&target](CFLXmlNode* c) { return target.AddServer(0, c); });
    copyInto(alarmHosts, [&target](CFLXmlNode* c) { return target.AddAlarmHost(0, c); });
    copyInto(iDmsUnits, [&target](CFLXmlNode* c) { return target.AddIDms(0, c); });
}

void CFLXmlNode::CopyChildrenInto(CFLXmlNode& copy) const
{
    // The children go in while the new node's counters are still 0, so devices at 2, 5 and 9
    // become 0, 1 and 2. Setting the counters first would number them from the source's counter
    // instead. The add operations also work on the cursors, so those are set afterwards too.
    AddChildCopies(copy);
    copy.deviceCursor = deviceCursor;
    copy.serverCursor = serverCursor;
    copy.hostCursor = hostCursor;
    copy.iDmsCursor = iDmsCursor;
    copy.departmentCursor = departmentCursor;
    copy.nextDeviceIndex = nextDeviceIndex;
    copy.nextServerIndex = nextServerIndex;
    copy.nextHostIndex = nextHostIndex;
    copy.nextIDmsIndex = nextIDmsIndex;
    copy.nextDepartmentIndex = nextDepartmentIndex;
}

namespace {

template <class T>
CFLXmlNode* CopyOf(const CFLXmlNode& node)
{
    // nodeType is a public field and could differ from the real class; the checked cast then gives
    // null and not a copy made as the wrong class.
    const T* typed = dynamic_cast<const T*>(&node);
    return typed ? new T(*typed) : nullptr;
}

} // namespace

CFLXmlNode* CFLXmlNode::DeepCopy() const
{
    // A new node class needs a case here, or AddChildCopies will drop its nodes from each copied
    // tree. The root's type falls to the default.
    switch (nodeType) {
    case FL_NODE_DEPARTMENT:
        return CopyOf<CFLDepartment>(*this);
    case FL_NODE_DEVICE:
        return CopyOf<CFLDevice>(*this);
    case FL_NODE_CHANNEL:
        return CopyOf<CFLChannel>(*this);
    case FL_NODE_ALARM:
        return CopyOf<CFLAlarm>(*this);
    case FL_NODE_SERVER:
        return CopyOf<CFLServer>(*this);
    case FL_NODE_ALARM_HOST:
        return CopyOf<CFLAlarmHost>(*this);
    case FL_NODE_HOST_CHANNEL:
        return CopyOf<CFLHostChannel>(*this);
    case FL_NODE_IDMS:
        return CopyOf<CFLiDms>(*this);
    case FL_NODE_IDMS_CHANNEL:
        return CopyOf<CFLiDmsChannel>(*this);
    case FL_NODE_ALARM_OUT:
        return CopyOf<CFLAlarmOut>(*this);
    default:
        return nullptr;
    }
}
