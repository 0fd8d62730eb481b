#pragma once

// The context of the system as the system's tests build it: the stand-in
// device service on a world of the test's, answering at once and only when
// the test steps it, the services the test names, and, when given, a test
// double of the device service in place of the stand-in. Test code only.

#include "core/context/CommonData.h"
#include "core/context/ContextParts.h"
#include "platform/dorvan/DorvanSetup.h"
#include "platform/dorvan/World.h"

#include <functional>
#include <memory>

// The device-service stand-in behind the context's request door: what its
// test API (DorvanTest.h) acts on.
inline IDorvan* StandIn(const CCommonData& context)
{
    return context.GetRequestDoor().Module();
}

// The stand-in device service on world for a test: no answer delay, and
// answers only when the test steps it (manualSteps).
void UseSteppedDorvan(std::shared_ptr<CSimWorld> world = std::make_shared<CSimWorld>());

// A built context. Going away (or reset) gives the context back its own
// module first, so that its teardown stops the stand-in, not the double.
class CTestContext
{
public:
    CTestContext() = default;
    CTestContext(std::unique_ptr<CCommonData> context, IDorvan* ownModule);
    CTestContext(CTestContext&& other) noexcept;
    CTestContext& operator=(CTestContext&& other) noexcept;
    ~CTestContext();

    CCommonData* get() const { return m_context.get(); }
    CCommonData* operator->() const { return m_context.get(); }
    CCommonData& operator*() const { return *m_context; }
    explicit operator bool() const { return m_context != nullptr; }
    void reset();

private:
    std::unique_ptr<CCommonData> m_context;
    IDorvan* m_ownModule = nullptr;
};

// The program's event routing, an organisation reload going to the context's
// directory.
std::unique_ptr<IEventRouter> RoutingThatReloadsTheDirectory(CCommonData& context);

// Sends the login of a user at 127.0.0.1 to the context's device service;
// the caller runs the answer's events its own way.
void SendLogin(CCommonData& context, const std::string& user, const std::string& password);
// The login of admin/admin.
void SendAdminLogin(CCommonData& context);

class CTestContextBuilder
{
public:
    using DirectoryCreator = std::function<std::unique_ptr<IOrgDirectoryService>(CCommonData&)>;
    using VideoQueueCreator = std::function<std::unique_ptr<IVideoQueueService>(CCommonData&)>;
    using RouterCreator = std::function<std::unique_ptr<IEventRouter>(CCommonData&)>;

    // The stand-in's world (an empty one unless set).
    CTestContextBuilder& World(std::shared_ptr<CSimWorld> world);
    // Changes to the stand-in's settings beyond answering at once and only when stepped.
    CTestContextBuilder& Settings(std::function<void(tagDorvanSettings&)> adjust);
    // The organisation directory of the program, over the context's module.
    CTestContextBuilder& Directory();
    CTestContextBuilder& Directory(DirectoryCreator create);
    CTestContextBuilder& VideoQueue(VideoQueueCreator create);
    CTestContextBuilder& Routing(RouterCreator create);
    // Any other part (the recording service, the alarm engine...).
    CTestContextBuilder& Parts(std::function<void(tagContextParts&)> fill);
    // The device-service double the context speaks to in place of the stand-in.
    CTestContextBuilder& Module(IDorvan* module);

    CTestContext Build();

private:
    std::shared_ptr<CSimWorld> m_world = std::make_shared<CSimWorld>();
    std::function<void(tagDorvanSettings&)> m_adjustSettings;
    tagContextParts m_parts;
    IDorvan* m_module = nullptr;
};
