#pragma once

#include "core/events/OrganisationFill.h"

#include <atomic>
#include <memory>
#include <thread>

class CFLOrganization;
class COrganizationDirectory;

// The directory's reload with the module's fill on a thread of its own,
// started with the object. The directory must outlive the object.
class COrganizationFill final : public IOrganisationFill
{
public:
    explicit COrganizationFill(COrganizationDirectory& directory);
    // A fill never adopted still ends before its tree goes.
    ~COrganizationFill() override;
    COrganizationFill(const COrganizationFill&) = delete;
    COrganizationFill& operator=(const COrganizationFill&) = delete;

    bool Ended() const override { return m_ended.load(); }
    int Adopt() override;

private:
    COrganizationDirectory& m_directory;
    std::unique_ptr<CFLOrganization> m_fresh;
    int m_fillResult = 0;
    std::atomic<bool> m_ended{false};
    bool m_adopted = false;
    std::thread m_thread;
};
