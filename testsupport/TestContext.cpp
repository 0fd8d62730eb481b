#include "testsupport/TestContext.h"

#include "core/events/EventRouting.h"
#include "organisation/model/OrgDirectoryPart.h"
#include "platform/dorvan/DorvanSetup.h"
#include "platform/dorvan/LogicCodes.h"
#include "platform/dorvan/LogicMsg.h"

#include <utility>

namespace {

void UseSteppedDorvan(std::shared_ptr<CSimWorld> world, const std::function<void(tagDorvanSettings&)>& adjust)
{
    tagDorvanSettings settings;
    // Both defaults are set before adjust runs, so a test can override either.
    settings.answerDelayMs = 0;
    settings.manualSteps = true;
    if (adjust)
        adjust(settings);
    DorvanSetSettings(settings);
    DorvanUseWorld(std::move(world));
}

} // namespace

void UseSteppedDorvan(std::shared_ptr<CSimWorld> world)
{
    UseSteppedDorvan(std::move(world), {});
}

CTestContext::CTestContext(std::unique_ptr<CCommonData> context, IDorvan* ownModule)
    : m_context(std::move(context)), m_ownModule(ownModule)
{
}

// The source is left empty, which makes its own reset do nothing, so the context is torn down
// once.
CTestContext::CTestContext(CTestContext&& other) noexcept
    : m_context(std::move(other.m_context)), m_ownModule(std::exchange(other.m_ownModule, nullptr))
{
}

CTestContext& CTestContext::operator=(CTestContext&& other) noexcept
{
    // Without this check, assigning an object to itself would destroy the context it holds.
    if (this != &other) {
        reset();
        m_context = std::move(other.m_context);
        m_ownModule = std::exchange(other.m_ownModule, nullptr);
    }
    return *this;
}

CTestContext::~CTestContext()
{
    reset();
}

void CTestContext::reset()
{
    if (!m_context)
        return;
    // The door is the way in again, the stand-in behind it, so that the
    // context's teardown stops the stand-in, not a double.
    m_context->GetRequestDoor().SetModule(m_ownModule);
    m_context->m_dorvan = m_ownModule ? &m_context->GetRequestDoor() : nullptr;
    // The teardown still runs under the test's settings; the defaults return only after it.
    m_context.reset();
    m_ownModule = nullptr;
    // The next test starts from the stand-in's usual settings.
    DorvanSetSettings(tagDorvanSettings());
}

CTestContextBuilder& CTestContextBuilder::World(std::shared_ptr<CSimWorld> world)
{
    m_world = std::move(world);
    return *this;
}

CTestContextBuilder& CTestContextBuilder::Settings(std::function<void(tagDorvanSettings&)> adjust)
{
    m_adjustSettings = std::move(adjust);
    return *this;
}

CTestContextBuilder& CTestContextBuilder::Directory()
{
    m_parts.createDirectory = [](CCommonData& context) { return CreateOrganizationDirectory(context); };
    return *this;
}

CTestContextBuilder& CTestContextBuilder::Directory(DirectoryCreator create)
{
    m_parts.createDirectory = std::move(create);
    return *this;
}

CTestContextBuilder& CTestContextBuilder::VideoQueue(VideoQueueCreator create)
{
    m_parts.createVideoQueue = std::move(create);
    return *this;
}

std::unique_ptr<IEventRouter> RoutingThatReloadsTheDirectory(CCommonData& context)
{
    tagRouterParts router;
    // Holds the context by reference, so the context must outlive any use of this function by the
    // router.
    router.startReload = [&context] { return StartDirectoryReload(context); };
    return std::make_unique<CEventRouting>(context, std::move(router));
}

CTestContextBuilder& CTestContextBuilder::Routing(RouterCreator create)
{
    m_parts.createRouter = std::move(create);
    return *this;
}

CTestContextBuilder& CTestContextBuilder::Parts(std::function<void(tagContextParts&)> fill)
{
    // Runs at once, unlike the function given to Settings, so later builder calls can overwrite
    // what it set.
    fill(m_parts);
    return *this;
}

CTestContextBuilder& CTestContextBuilder::Module(IDorvan* module)
{
    // Not owned: the double must live until the built context is reset.
    m_module = module;
    return *this;
}

CTestContext CTestContextBuilder::Build()
{
    UseSteppedDorvan(m_world, m_adjustSettings);
    auto context = std::make_unique<CCommonData>(m_parts);
    // Read before the swap, because afterwards the door would give the double.
    IDorvan* own = context->GetRequestDoor().Module();
    // A double stands behind the door, where the stand-in stood.
    if (m_module)
        context->GetRequestDoor().SetModule(m_module);
    return CTestContext(std::move(context), own);
}

void SendLogin(CCommonData& context, const std::string& user, const std::string& password)
{
    tagLogicMsg login = MakeLogicMsg(DORVAN_LOGIN);
    login.SetDeviceId("127.0.0.1");
    // Two texts back to back, each given one byte more than its length: a five-letter user takes 6
    // bytes, so the second text starts at kTextOffset + 6.
    login.SetText(tagLogicMsg::kTextOffset, user.size() + 1, user);
    login.SetText(tagLogicMsg::kTextOffset + user.size() + 1, password.size() + 1, password);
    context.SendLogicCommand(&login);
}

void SendAdminLogin(CCommonData& context)
{
    SendLogin(context, "admin", "admin");
}
