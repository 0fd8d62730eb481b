#pragma once

// What the playback fixtures share of the device-service stand-in: its
// events collected as they come (any thread), and the admin login that opens
// a session on it. Test code only.

#include "platform/dorvan/Dorvan.h"
#include "platform/dorvan/DorvanTest.h"
#include "platform/dorvan/LogicCodes.h"
#include "platform/dorvan/LogicMsg.h"

#include <mutex>
#include <string>
#include <vector>

class CStandInEvents
{
protected:
    // Every event of the module from now on goes to m_events.
    void Listen(IDorvan* module) { module->SetMsgCallback(&CStandInEvents::OnEvent, this); }

    // Logs in as admin and forgets the login's events.
    void LoginAsAdmin(IDorvan* module)
    {
        const std::string user = "admin";
        tagLogicMsg request = MakeLogicMsg(DORVAN_LOGIN);
        request.SetText(LoginField::kServer, LoginField::kServerWidth, "127.0.0.1");
        request.SetText(LoginField::kCredentials, LoginField::kCredentialsWidth, user);
        request.SetText(LoginField::kCredentials + user.size() + 1, LoginField::kCredentialsWidth - user.size() - 1,
                        "admin");
        module->PostRequest(&request);
        DorvanRunPending(module);
        std::lock_guard<std::mutex> hold(m_lock);
        m_events.clear();
    }

    std::mutex m_lock;
    std::vector<tagLogicMsg> m_events;

private:
    static void OnEvent(const tagLogicMsg* record, void* user)
    {
        auto* self = static_cast<CStandInEvents*>(user);
        std::lock_guard<std::mutex> hold(self->m_lock);
        self->m_events.push_back(*record);
    }
};
