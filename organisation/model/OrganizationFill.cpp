#include "organisation/model/OrganizationFill.h"

#include "core/context/ContextServices.h"
#include "organisation/model/OrganizationDirectory.h"

COrganizationFill::COrganizationFill(COrganizationDirectory& directory)
    : m_directory(directory), m_fresh(directory.PrepareFill())
{
    m_thread = std::thread([this] {
        m_fillResult = m_directory.Fill(*m_fresh);
        m_ended.store(true);
    });
}

COrganizationFill::~COrganizationFill()
{
    if (m_thread.joinable())
        m_thread.join();
}

int COrganizationFill::Adopt()
{
    if (m_thread.joinable())
        m_thread.join();
    if (m_adopted)
        return kOrganisationFillFailed;
    m_adopted = true;
    return m_directory.Adopt(*m_fresh, m_fillResult);
}
