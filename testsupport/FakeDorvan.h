/*
 * Answers the device-service interface from public fields that a test sets beforehand and reads
 * afterwards. State questions, stream rates and play lists come from those fields, while a posted
 * request is only stored and sets nothing in motion. Calls with no field behind them return a
 * fixed value. One mutex covers the request log and the play-table lookups, so requests may be
 * posted on one thread while the test reads them on another. Fill the tables before the asking
 * code runs, since writing to them directly takes no lock.
 */
#pragma once

// A device service for tests: it fills the organisation with what a test
// builds, answers the state and play-table questions from tables the test
// sets, and records every request. Play lists are handed out in NewMemory
// blocks, as the module does.

#include "platform/dorvan/Dorvan.h"

#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

class CFakeDorvan : public IDorvan
{
public:
    // Runs inside FillOrganization, on the root the caller passed. Left empty, nothing is added
    // and the call still returns 0.
    std::function<void(IFLXmlNode* root)> fill;
    bool ready = true;
    int stateAnswer = 1;
    // Counts device, server, alarm host and IDms state questions together: one of each makes 4.
    int stateQuestions = 0;
    int recordState = 0;
    // What CanTalk, GetStreamRate (with the channel asked last) and IsFaceDetectOn answer.
    bool canTalk = false;
    int streamRate = -1;
    int rateChannel = -1;
    int faceDetect = 0;
    // Keyed by window number; the table below is keyed by device id and channel. A missing key and
    // an empty list get the same answer.
    std::map<int, std::vector<tagPlayInfo>> windows;
    std::map<std::pair<std::string, int>, std::vector<tagPlayInfo>> channels;

    // Returns a copy taken under the lock, so a test can walk it while further requests arrive.
    std::vector<tagLogicMsg> Requests()
    {
        std::lock_guard<std::mutex> hold(m_lock);
        return m_requests;
    }
    void ClearRequests()
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_requests.clear();
    }

    static tagPlayInfo Entry(const char* deviceId, int channel, int window, int state, int priority)
    {
        // Zeroing the whole entry first matters twice: fields not set here are 0, and since at
        // most size - 1 characters are copied, the last byte stays a terminator. A longer id is
        // cut short.
        tagPlayInfo entry{};
        std::strncpy(entry.deviceId, deviceId, sizeof(entry.deviceId) - 1);
        entry.channel = channel;
        entry.window = window;
        entry.state = state;
        entry.priority = priority;
        return entry;
    }

    // The callback is dropped, so no answer comes back through it; a test has to deliver events
    // itself.
    int SetMsgCallback(DorvanMsgCallback, void*) override { return 0; }
    void Stop() override {}
    int PostRequest(const tagLogicMsg* record) override
    {
        std::lock_guard<std::mutex> hold(m_lock);
        // Stores a copy, so the record need not outlive the call.
        m_requests.push_back(*record);
        return 0;
    }
    bool IsOrganizationReady() override { return ready; }
    int IsBusy() override { return 0; }
    int FillOrganization(IFLXmlNode* root) override
    {
        if (fill)
            fill(root);
        return 0;
    }
    int GetDeviceState(const char*, int* state) override { return Answer(state); }
    int GetServerState(const char*, int* state) override { return Answer(state); }
    int GetAlarmHostState(const char*, int* state) override { return Answer(state); }
    int GetIDmsState(const char*, int, int* state) override { return Answer(state); }
    int GetWndPlayInfo(int window, tagPlayInfo** list, int* count) override
    {
        std::lock_guard<std::mutex> hold(m_lock);
        auto it = windows.find(window);
        return HandOut(it == windows.end() ? std::vector<tagPlayInfo>() : it->second, list, count);
    }
    int GetChannelPlayInfo(const char* deviceId, int channel, int, tagPlayInfo** list, int* count) override
    {
        std::lock_guard<std::mutex> hold(m_lock);
        // The id becomes a std::string for the key, so it must not be null. The unnamed number
        // after the channel plays no part in the lookup.
        auto it = channels.find({deviceId, channel});
        return HandOut(it == channels.end() ? std::vector<tagPlayInfo>() : it->second, list, count);
    }
    int GetAllPlayInfo(tagPlayInfo**, int* count) override { return *count = 0; }
    int GetStreamRate(const char*, int channel, int, int* value) override
    {
        // Noted even when value is null, so a test can still tell which channel was asked.
        rateChannel = channel;
        if (value)
            *value = streamRate;
        return 0;
    }
    int GetRecordState(const char*, int, int) override { return recordState; }
    int SetTransferMode(int) override { return 0; }
    int GetTransferMode() override { return 0; }
    double GetNetUsage() override { return 0; }
    int OpenSound(int) override { return 0; }
    int CloseSound() override { return 0; }
    int SetVolume(int, int) override { return 0; }
    int PlayFast(int) override { return 0; }
    int PlaySlow(int) override { return 0; }
    int PlayNormal(int) override { return 0; }
    int PlayStep(int, int) override { return 0; }
    int CapturePicture(int, const char*) override { return 0; }
    int ResetArming() override { return 0; }
    int SetArming(const TreeArmRecord*, int) override { return 0; }
    int GetAlarmState(const char*, int, int, char*, int) override { return 0; }
    int GetChannelAlarmState(const char*, int, int, char*, int) override { return 0; }
    int SetDefend(const TreeArmRecord*, int) override { return 0; }
    int GetAnyAlarmState(const char*, int, int, char*) override { return 0; }
    int SetVideoColor(const char*, int, int, int, int, int) override { return 0; }
    int GetVideoColor(const char*, int, int*, int*, int*, int*) override { return 0; }
    int ClearAlarmHost(const char*) override { return 0; }
    int AlarmCentreCall(const char*, int, int) override { return 0; }
    bool CanTalk(const char*, int, int) override { return canTalk; }
    bool IsDeviceRebooting(const char*) override { return false; }
    int SetAdminPath(const char*) override { return 0; }
    int SetLoginUserInfo(const unsigned char*, int, int, int, int) override { return 0; }
    int SetSystemParam(const char*, int, int, int, int, int) override { return 0; }
    bool RequestDeviceState(const char*) override { return false; }
    bool IsDeviceLoggedIn(const char*) override { return false; }
    int LoginDevice(const char*, int) override { return 0; }
    int SetLocalConfig(const char*, int, const char*, const char*, const char*, const char*, int, int, int,
                       int) override
    {
        return 0;
    }
    int IsTalking(const char*) override { return 0; }
    int GetDeviceCount(const char*) override { return 0; }
    int GetDeviceList(const char*, tagDorvanDeviceInfo*, int) override { return 0; }
    int StartRecord(const char*, int, int, tagRecordStatus*) override { return 0; }
    int AlarmLinkageCall(const char*, int, int, int64_t) override { return 7; }
    int GetRecordStatus(const char*, int, int, tagRecordStatus*) override { return 0; }
    int IsFaceDetectOn(const char*, int, int) override { return faceDetect; }

private:
    int Answer(int* state)
    {
        ++stateQuestions;
        *state = stateAnswer;
        return 0;
    }
    static int HandOut(const std::vector<tagPlayInfo>& entries, tagPlayInfo** list, int* count)
    {
        // With nothing to hand out, list and count stay as the caller set them, so the caller has
        // to start them at null and 0.
        if (entries.empty())
            return 0;
        // Two entries give a block of 2 * sizeof(tagPlayInfo) bytes and a count of 2. No pointer
        // to it is kept here, so releasing it falls to the caller. The raw byte copy needs
        // tagPlayInfo to stay trivially copyable.
        auto* block = static_cast<tagPlayInfo*>(NewMemory(static_cast<int>(entries.size() * sizeof(tagPlayInfo))));
        std::memcpy(block, entries.data(), entries.size() * sizeof(tagPlayInfo));
        *list = block;
        *count = static_cast<int>(entries.size());
        return 0;
    }

    // Not recursive: HandOut runs while it is held and must not take it again.
    std::mutex m_lock;
    std::vector<tagLogicMsg> m_requests;
};
