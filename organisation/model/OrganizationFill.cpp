#include "organisation/model/OrganizationFill.h"

#include "core/context/ContextServices.h"
#include "core/context/OrgFlags.h"
#include "organisation/model/OrganizationDirectory.h"

COrganizationFill::COrganizationFill(COrganizationDirectory& directory)
    : m_directory(directory), m_state(std::make_shared<tagState>())
{
    m_state->fresh = directory.PrepareFill();
    // Taken here: the thread may run on past the end of the directory and
    // the context, and reads neither.
    IDorvan* module = directory.Module();
    ++organisationFillsRunning;
    m_thread = std::thread([state = m_state, module] {
        state->fillResult = COrganizationDirectory::Fill(module, *state->fresh);
        --organisationFillsRunning;
        state->ended.store(true);
    });
}

COrganizationFill::~COrganizationFill()
{
    if (!m_thread.joinable())
        return;
    if (m_state->ended.load())
        m_thread.join();
    else
        m_thread.detach();
}

int COrganizationFill::Adopt()
{
    if (m_thread.joinable())
        m_thread.join();
    if (m_adopted)
        return kOrganisationFillFailed;
    m_adopted = true;
    return m_directory.Adopt(*m_state->fresh, m_state->fillResult);
}
