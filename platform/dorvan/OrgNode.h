/*
 * Describes the tree of organisation nodes to a service that cannot see the classes behind it.
 * IFLXmlNode carries what the kinds share, the facets add each kind's fields and operations, and
 * the rights classes sit by value inside the device, server, alarm host and iDms facets. A caller
 * moves from node to facet by a cross-cast, since no facet derives from IFLXmlNode, and goes back
 * to IFLXmlNode pointers whenever it links nodes together.
 */
#pragma once

#include <cstdint>

// The organisation nodes as the device service sees them. The node classes are
// the system's own (CFLXmlNode and its subclasses in organisation/); the
// service reaches them only through these interfaces, so this library never
// depends on the system's code. The virtual operations keep their fixed order.
//
// A system node class derives from CFLXmlNode (which implements IFLXmlNode)
// and from the facet of its kind below, which holds the kind's fields in their
// order and declares its added operations in their order. The service gets a
// node's facet with dynamic_cast from IFLXmlNode.

// Node type numbers, as GetNodeType answers them.
enum FLNodeType
{
    // Zero is a real type, the root, so a zeroed or unset type number cannot stand for "no node".
    FL_NODE_ORGANIZATION = 0,
    FL_NODE_DEPARTMENT = 1,
    FL_NODE_DEVICE = 2,
    FL_NODE_CHANNEL = 3,
    FL_NODE_ALARM = 4,
    FL_NODE_SERVER = 5,
    FL_NODE_ALARM_HOST = 6,
    FL_NODE_HOST_CHANNEL = 7,
    FL_NODE_IDMS = 8,
    FL_NODE_IDMS_CHANNEL = 9,
    // The numbers do not follow the order of the facets below: alarm outputs come last here,
    // though their facet stands next to the alarm's. Pick a type by its name, not by its position.
    FL_NODE_ALARM_OUT = 10,
};

// Rights of the logged-in user on a device or a server. Byte arrays hold one
// byte per channel or input number 0-31 (non-zero = granted).
class CFLRights
{
public:
    // This gives the object a hidden table pointer, so clearing it with memset would destroy that
    // pointer. Assign a fresh CFLRights to reset it; the defaults below are all zero and grant
    // nothing.
    virtual ~CFLRights() = default;

    int32_t listed = 0;
    int32_t rightValue2 = 0;
    int32_t liveViewRight = 0;
    int32_t rightValue4 = 0;
    int32_t thirdRight = 0;
    int32_t playbackRight = 0;
    int32_t rightValue7 = 0;
    int32_t rightValue8 = 0;
    int32_t rightValue9 = 0;
    int32_t serverListed = 0;
    int32_t rightValue11 = 0;
    int32_t rightValue12 = 0;
    // The channel number is the index itself, with no offset: channel 5 is byte 5, and 31 is the
    // last one. Nothing here checks the range, so a number of 32 or more must be turned away
    // before the lookup.
    unsigned char channelLiveView[32] = {};
    unsigned char channelPlayback[32] = {};
    unsigned char rightArray3[32] = {};
    unsigned char channelThirdRight[32] = {};
    unsigned char alarmInputRight[32] = {};
    unsigned char serverChannelRight[32] = {};
    unsigned char rightArray7[32] = {};
};

// Rights of the logged-in user on an alarm host.
class CFLHostRights
{
public:
    virtual ~CFLHostRights() = default;

    int32_t listed = 0;
    int32_t rightValue2 = 0;
    // Each of the five arrays takes indexes 0 to 255, eight times the range of those in CFLRights,
    // so a limit of 32 must not be carried over from there.
    unsigned char hostRightArray1[256] = {};
    unsigned char hostRightArray2[256] = {};
    unsigned char hostRightArray3[256] = {};
    unsigned char hostRightArray4[256] = {};
    unsigned char hostRightArray5[256] = {};
};

// Rights of the logged-in user on an iDms unit, by iDms channel number; a
// channel is usable when any of its three bytes is set.
class CFLiDmsRights
{
public:
    virtual ~CFLiDmsRights() = default;

    int32_t listed = 0;
    // No single array settles whether a channel is usable. For channel 700, read byte 700 of all
    // three and accept any non-zero one; the highest index is 1023.
    unsigned char iDmsRightArray1[1024] = {};
    unsigned char iDmsRightArray2[1024] = {};
    unsigned char iDmsRightArray3[1024] = {};
};

// Operations every node has, in their fixed order (slot 0 is the destructor).
class IFLXmlNode
{
public:
    // The virtual destructor also makes the type polymorphic, which dynamic_cast needs in order to
    // get from here to a facet.
    virtual ~IFLXmlNode() = default;                                   // 0
    virtual int AddRef() = 0;                                          // 1
    virtual int Release() = 0;                                         // 2
    // Slots 3 to 12 are add and remove pairs in the order department, device, server, alarm host,
    // iDms. The same order returns in the reading operations from slot 13 on.
    virtual int AddDepartment(int unused, IFLXmlNode* node) = 0;       // 3
    // Both parameters are int, so swapped arguments still compile: RemoveDepartment(0, 3) names
    // index 0, not 3.
    virtual int RemoveDepartment(int index, int unused) = 0;           // 4
    virtual int AddDevice(int unused, IFLXmlNode* node) = 0;           // 5
    virtual int RemoveDevice(int index, int unused) = 0;               // 6
    virtual int AddServer(int unused, IFLXmlNode* node) = 0;           // 7
    virtual int RemoveServer(int index, int unused) = 0;               // 8
    virtual int AddAlarmHost(int unused, IFLXmlNode* node) = 0;        // 9
    virtual int RemoveAlarmHost(int index, int unused) = 0;            // 10
    virtual int AddIDms(int unused, IFLXmlNode* node) = 0;             // 11
    virtual int RemoveIDms(int index, int unused) = 0;                 // 12
    // Five kinds with five operations each fill slots 13 to 37, always as item, count, next, first
    // index, has-current. With kinds counted from 0, the slot is 13 + 5 * kind + operation: the
    // device count is 13 + 5 + 1 = 19. An operation inserted inside a group would shift every
    // later slot.
    virtual IFLXmlNode* GetDepartmentAt(int index) = 0;                // 13
    virtual int GetDepartmentCount() = 0;                              // 14
    // The caller passes no position, so nested walks over the same node's departments cannot each
    // keep their own place through this call. GetDepartmentAt takes the index from the caller
    // instead.
    virtual IFLXmlNode* GetNextDepartment() = 0;                       // 15
    virtual int GetFirstDepartmentIndex() = 0;                         // 16
    virtual bool HasCurrentDepartment() = 0;                           // 17
    virtual IFLXmlNode* GetDeviceAt(int index) = 0;                    // 18
    virtual int GetDeviceCount() = 0;                                  // 19
    virtual IFLXmlNode* GetNextDevice() = 0;                           // 20
    virtual int GetFirstDeviceIndex() = 0;                             // 21
    virtual bool HasCurrentDevice() = 0;                               // 22
    virtual IFLXmlNode* GetServerAt(int index) = 0;                    // 23
    virtual int GetServerCount() = 0;                                  // 24
    virtual IFLXmlNode* GetNextServer() = 0;                           // 25
    virtual int GetFirstServerIndex() = 0;                             // 26
    virtual bool HasCurrentServer() = 0;                               // 27
    virtual IFLXmlNode* GetAlarmHostAt(int index) = 0;                 // 28
    virtual int GetAlarmHostCount() = 0;                               // 29
    virtual IFLXmlNode* GetNextAlarmHost() = 0;                        // 30
    virtual int GetFirstAlarmHostIndex() = 0;                          // 31
    virtual bool HasCurrentAlarmHost() = 0;                            // 32
    virtual IFLXmlNode* GetIDmsAt(int index) = 0;                      // 33
    virtual int GetIDmsCount() = 0;                                    // 34
    virtual IFLXmlNode* GetNextIDms() = 0;                             // 35
    virtual int GetFirstIDmsIndex() = 0;                               // 36
    virtual bool HasCurrentIDms() = 0;                                 // 37
    // Answers a plain int to compare with FLNodeType, which tells a caller which facet to cast to.
    virtual int GetNodeType() = 0;                                     // 38
    virtual int RemoveAll() = 0;                                       // 39
    // Needs a target node that already exists, and being void it reports no failure. Clone, which
    // returns a node instead, is declared only on some of the facets.
    virtual void CopyTo(IFLXmlNode* target) = 0;                       // 40
};

// The root. Besides its clone (which answers null) it hands out new nodes:
// the service cannot construct the system's classes itself, so it asks the
// root for an empty node of a type and links it in with the add operations.
class IFLOrganization
{
public:
    virtual IFLXmlNode* Clone() = 0;                                   // 41
    // The result is the common interface, so filling in the new node's fields takes a dynamic_cast
    // to the facet that matches nodeType.
    virtual IFLXmlNode* CreateNode(int nodeType) = 0;                  // 42

protected:
    // Protected and non-virtual here and in the other facets: deleting a node through a facet
    // pointer does not compile, so its lifetime has to be handled through IFLXmlNode.
    ~IFLOrganization() = default;
};

// Has no virtual operations, so it is not polymorphic. A dynamic_cast from IFLXmlNode to it works,
// but one starting from an IFLDepartment pointer does not compile; keep the node pointer beside
// the facet pointer.
class IFLDepartment
{
public:
    int32_t departmentId = 0;
    char auxText[32] = {};
    char departmentName[32] = {};

protected:
    ~IFLDepartment() = default;
};

class IFLDevice
{
public:
    // Channels, alarm inputs and alarm outputs each take eight slots in one order, so a
    // counterpart lies 8 further on: GetChannelAt is 46, GetAlarmInAt 54, GetAlarmOutAt 62. The
    // order differs from that of IFLXmlNode, and the first parameter of the add operations is an
    // index here, not an unused value.
    virtual int AddChannel(int index, IFLXmlNode* node) = 0;           // 41
    virtual int RemoveChannel(int index, int unused) = 0;              // 42
    virtual int GetChannelCount() = 0;                                 // 43
    virtual int GetFirstChannelIndex() = 0;                            // 44
    virtual IFLXmlNode* GetNextChannel() = 0;                          // 45
    virtual IFLXmlNode* GetChannelAt(int index) = 0;                   // 46
    virtual void SetChannelCursor(int index) = 0;                      // 47
    virtual bool HasCurrentChannel() = 0;                              // 48
    virtual int AddAlarmIn(int index, IFLXmlNode* node) = 0;           // 49
    virtual int RemoveAlarmIn(int index, int unused) = 0;              // 50
    virtual int GetAlarmInCount() = 0;                                 // 51
    virtual int GetFirstAlarmInIndex() = 0;                            // 52
    virtual IFLXmlNode* GetNextAlarmIn() = 0;                          // 53
    virtual IFLXmlNode* GetAlarmInAt(int index) = 0;                   // 54
    virtual void SetAlarmInCursor(int index) = 0;                      // 55
    virtual bool HasCurrentAlarmIn() = 0;                              // 56
    virtual int AddAlarmOut(int index, IFLXmlNode* node) = 0;          // 57
    virtual int RemoveAlarmOut(int index, int unused) = 0;             // 58
    virtual int GetAlarmOutCount() = 0;                                // 59
    virtual int GetFirstAlarmOutIndex() = 0;                           // 60
    virtual IFLXmlNode* GetNextAlarmOut() = 0;                         // 61
    virtual IFLXmlNode* GetAlarmOutAt(int index) = 0;                  // 62
    virtual void SetAlarmOutCursor(int index) = 0;                     // 63
    virtual bool HasCurrentAlarmOut() = 0;                             // 64

    // As wide as the deviceId field of tagLogicMsg: 31 bytes of text and the terminating zero.
    char deviceId[32] = {};
    char deviceType[32] = {};
    char deviceName[32] = {};
    char description[256] = {};
    int32_t auxValue1 = 0;
    char manufacturer[64] = {};
    char model[32] = {};
    char ipAddress[64] = {};
    int32_t auxValue2 = 0;
    int32_t auxValue3 = 0;
    char auxText1[64] = {};   // the device's login name
    char auxText2[32] = {};   // the device's login password
    int32_t auxValue4 = 0;
    // Held by value, so each device has its own set, with nothing granted until it is filled in.
    CFLRights rights;

protected:
    ~IFLDevice() = default;
};

class IFLChannel
{
public:
    // Returns the common interface, not this facet, so reaching the copy's fields takes another
    // dynamic_cast.
    virtual IFLXmlNode* Clone() = 0;                                   // 41

    int32_t channelNumber = 0;
    char channelName[32] = {};
    int32_t channelId = 0;
    char channelType[32] = {};
    int32_t auxValue = 0;

protected:
    ~IFLChannel() = default;
};

// Like IFLDepartment it has fields only, so a cast can lead to it but dynamic_cast cannot start
// from it.
class IFLAlarm
{
public:
    int32_t alarmNumber = 0;
    char alarmName[32] = {};

protected:
    ~IFLAlarm() = default;
};

class IFLAlarmOut
{
public:
    virtual IFLXmlNode* Clone() = 0;                                   // 41

    int32_t alarmNumber = 0;
    char alarmName[32] = {};
    int32_t auxValue = 0;
    char auxText[32] = {};

protected:
    ~IFLAlarmOut() = default;
};

class IFLServer
{
public:
    // The channel operations here yield numbers, not nodes: unlike IFLDevice, this facet has no
    // call that returns a channel node.
    virtual int AddChannel(int index, IFLXmlNode* node) = 0;           // 41
    virtual int RemoveChannel(int index, int unused) = 0;              // 42
    virtual int GetChannelCount() = 0;                                 // 43
    virtual int GetFirstChannelIndex() = 0;                            // 44

    char serverId[32] = {};
    char auxText1[32] = {};
    char serverName[32] = {};
    char auxText2[256] = {};
    char serverType[32] = {};
    // The same class as on a device, so its per-channel arrays again end at index 31.
    CFLRights rights;

protected:
    ~IFLServer() = default;
};

class IFLAlarmHost
{
public:
    // Two groups of five, channels at 41 to 45 and alarm outputs at 46 to 50, both in the order
    // add, remove, count, first index, cursor. The slots after 44 therefore differ from those of
    // IFLDevice, where 45 is GetNextChannel.
    virtual int AddChannel(int index, IFLXmlNode* node) = 0;           // 41
    virtual int RemoveChannel(int index, int unused) = 0;              // 42
    virtual int GetChannelCount() = 0;                                 // 43
    virtual int GetFirstChannelIndex() = 0;                            // 44
    virtual void SetChannelCursor(int index) = 0;                      // 45
    virtual int AddAlarmOut(int index, IFLXmlNode* node) = 0;          // 46
    virtual int RemoveAlarmOut(int index, int unused) = 0;             // 47
    virtual int GetAlarmOutCount() = 0;                                // 48
    virtual int GetFirstAlarmOutIndex() = 0;                           // 49
    virtual void SetAlarmOutCursor(int index) = 0;                     // 50

    char hostId[32] = {};
    char hostName[32] = {};
    char auxText1[256] = {};
    int32_t auxValue1 = 0;
    char auxText2[64] = {};
    int32_t auxValue2 = 0;
    int32_t auxValue3 = 0;
    CFLHostRights rights;

protected:
    ~IFLAlarmHost() = default;
};

class IFLHostChannel
{
public:
    virtual IFLXmlNode* Clone() = 0;                                   // 41

    int32_t channelNumber = 0;
    char channelName[32] = {};
    int32_t channelId = 0;
    int32_t auxValue = 0;
    char auxText[256] = {};

protected:
    ~IFLHostChannel() = default;
};

class IFLiDms
{
public:
    virtual int AddChannel(int index, IFLXmlNode* node) = 0;           // 41
    virtual int RemoveChannel(int index, int unused) = 0;              // 42
    virtual int GetChannelCount() = 0;                                 // 43
    virtual int GetFirstChannelIndex() = 0;                            // 44
    virtual void SetChannelCursor(int index) = 0;                      // 45

    char iDmsId[32] = {};
    char iDmsName[32] = {};
    int32_t auxValue = 0;
    // The one text in these facets that does not start empty; the bytes after the word are zero,
    // so a longer type of up to 63 bytes can replace it.
    char iDmsType[64] = "iDms";
    char auxText1[64] = {};
    char auxText2[256] = {};
    CFLiDmsRights rights;

protected:
    ~IFLiDms() = default;
};

class IFLiDmsChannel
{
public:
    virtual IFLXmlNode* Clone() = 0;                                   // 41

    int32_t channelNumber = 0;
    char channelName[32] = {};
    // Text here, whereas channelId in IFLChannel and IFLHostChannel is a 32-bit integer, so code
    // that handles those ids cannot be reused unchanged.
    char channelId[32] = {};
    int32_t auxValue1 = 0;
    char auxText[64] = {};
    int32_t auxValue2 = 0;

protected:
    ~IFLiDmsChannel() = default;
};
