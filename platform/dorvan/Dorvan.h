#pragma once

#include "platform/dorvan/DorvanRecords.h"
#include "platform/dorvan/LogicMsg.h"
#include "platform/dorvan/OrgNode.h"

#include <cstdint>

// The device-service module: every device, stream and platform operation of
// the client. Here it acts on the simulated platform of World.h.

// Receives every event record, on the module's own thread. The record is the
// module's: the callback copies what it keeps before it returns.
typedef void (*DorvanMsgCallback)(const tagLogicMsg* record, void* user);
// Receives each raw log line (narrow, zero-terminated), on the module's thread.
typedef void (*DorvanLogCallback)(void* context, const char* line, void* user);

// Virtual operations in their fixed order; the comment gives each one's slot.
class IDorvan
{
public:
    virtual ~IDorvan() = default;                                                          // 0
    virtual int SetMsgCallback(DorvanMsgCallback callback, void* user) = 0;                // 1
    // Ends every callback before it returns; later requests are dropped.
    virtual void Stop() = 0;                                                               // 2
    // Copies the record and returns at once; the answer comes later as events.
    virtual int PostRequest(const tagLogicMsg* record) = 0;                                // 3
    virtual bool IsOrganizationReady() = 0;                                                // 4
    virtual int IsBusy() = 0;                                                              // 5
    // Fills an empty root with the logged-in user's organisation, on the caller's thread.
    virtual int FillOrganization(IFLXmlNode* root) = 0;                                    // 6
    virtual int GetDeviceState(const char* deviceId, int* state) = 0;                      // 7
    virtual int GetServerState(const char* serverId, int* state) = 0;                      // 9
    virtual int GetAlarmHostState(const char* hostId, int* state) = 0;                     // 11
    virtual int GetIDmsState(const char* iDmsId, int channel, int* state) = 0;             // 13
    // The three play tables: 0 on success; the list is freed with DeleteMemory.
    virtual int GetWndPlayInfo(int window, tagPlayInfo** list, int* count) = 0;            // 16
    virtual int GetChannelPlayInfo(const char* deviceId, int channel, int streamClass,
                                   tagPlayInfo** list, int* count) = 0;                    // 17
    virtual int GetAllPlayInfo(tagPlayInfo** list, int* count) = 0;                        // 18
    virtual int GetStreamRate(const char* deviceId, int channel, int streamClass,
                              int* value) = 0;                                             // 19
    virtual int GetRecordState(const char* deviceId, int channel, int streamClass) = 0;    // 23
    virtual int SetTransferMode(int mode) = 0;                                             // 24
    virtual int GetTransferMode() = 0;                                                     // 25
    virtual double GetNetUsage() = 0;                                                      // 26
    virtual int OpenSound(int window) = 0;                                                 // 29
    virtual int CloseSound() = 0;                                                          // 30
    virtual int SetVolume(int window, int volume) = 0;                                     // 32
    virtual int PlayFast(int window) = 0;                                                  // 33
    virtual int PlaySlow(int window) = 0;                                                  // 34
    virtual int PlayNormal(int window) = 0;                                                // 35
    virtual int PlayStep(int window, int direction) = 0;                                   // 36
    virtual int CapturePicture(int window, const char* path) = 0;                          // 38
    virtual int ResetArming() = 0;                                                         // 39
    virtual int SetArming(const TreeArmRecord* record, int flag) = 0;                      // 41
    virtual int GetAlarmState(const char* id, int channel, int alarmType, char* state,
                              int deviceClass) = 0;                                        // 42
    virtual int GetChannelAlarmState(const char* id, int channel, int alarmType, char* state,
                                     int deviceClass) = 0;                                 // 44
    virtual int SetDefend(const TreeArmRecord* record, int flag) = 0;                      // 46
    virtual int GetAnyAlarmState(const char* id, int channel, int alarmType, char* state) = 0; // 47
    virtual int SetVideoColor(const char* deviceId, int channel, int brightness, int contrast,
                              int saturation, int hue) = 0;                                // 48
    virtual int GetVideoColor(const char* deviceId, int channel, int* brightness, int* contrast,
                              int* saturation, int* hue) = 0;                              // 49
    virtual int ClearAlarmHost(const char* hostId) = 0;                                    // 50
    virtual int AlarmCentreCall(const char* deviceId, int channel, int alarmType) = 0;     // 51
    virtual bool CanTalk(const char* deviceId, int channel, int mode) = 0;                 // 52
    virtual bool IsDeviceRebooting(const char* deviceId) = 0;                              // 56
    virtual int SetAdminPath(const char* path) = 0;                                        // 57
    virtual int SetLoginUserInfo(const unsigned char* entry, int index, int lastIndex,
                                 int flag1, int flag2) = 0;                                // 58
    virtual int SetSystemParam(const char* text, int value1, int value2, int index,
                               int count, int flag) = 0;                                   // 59
    // Asks for state reports (events 421) of one device, or of all with null.
    virtual bool RequestDeviceState(const char* deviceId) = 0;                             // 60
    virtual bool IsDeviceLoggedIn(const char* deviceId) = 0;                               // 61
    virtual int LoginDevice(const char* deviceId, int login) = 0;                          // 62
    virtual int SetLocalConfig(const char* address, int port, const char* name,
                               const char* user, const char* password, const char* path,
                               int largestFace, int smallestFace, int faceConfidence,
                               int eyeConfidence) = 0;                                     // 63
    virtual int IsTalking(const char* deviceId) = 0;                                       // 64
    virtual int GetDeviceCount(const char* vendor) = 0;                                    // 65
    // Fills up to count 196-byte records; answers the number filled.
    virtual int GetDeviceList(const char* vendor, tagDorvanDeviceInfo* buffer, int count) = 0; // 66
    virtual int StartRecord(const char* deviceId, int channel, int streamClass,
                            tagRecordStatus* status) = 0;                                  // 67
    virtual int AlarmLinkageCall(const char* deviceId, int channel, int value,
                                 int64_t time) = 0;                                        // 68
    // Operations the client calls whose slots are not numbered: after the others.
    virtual int GetRecordStatus(const char* deviceId, int channel, int streamClass,
                                tagRecordStatus* status) = 0;
    virtual int IsFaceDetectOn(const char* deviceId, int channel, int window) = 0;
};

// Exports of the module.
int InitDorvan();
IDorvan* CreateDorvan();
void DeleteDorvan(IDorvan* dorvan);
void UnInitDorvan();
// A zeroed block of size bytes, or null; records carry it as its 32-bit handle.
void* NewMemory(int size);
// Frees a block of NewMemory; null and unknown blocks are ignored.
void DeleteMemory(void* block);
void SetLogCallbackFunc(DorvanLogCallback callback, void* user);
