#include "platform/brenlo/PortLockHolder.h"

#include "platform/brenlo/detail/PortLock.h"

#include <QLockFile>

#include <optional>

namespace
{

constexpr int kPreviousOwnerMs = 60000;

} // namespace

struct CPortLockHolder::tagState
{
    std::optional<QLockFile> lock;
};

CPortLockHolder::CPortLockHolder(const char* device) : m_state(std::make_unique<tagState>())
{
    const QString path = SerialLockPath(QString::fromLocal8Bit(device));
    if (path.isEmpty())
        return;
    // The lock of the device's previous owner may not be gone yet: it is
    // waited for, up to a bound only a hang reaches.
    m_state->lock.emplace(path);
    if (!m_state->lock->tryLock(kPreviousOwnerMs))
        m_state->lock.reset();
}

CPortLockHolder::~CPortLockHolder()
{
    Release();
}

bool CPortLockHolder::IsHeld() const
{
    return m_state->lock.has_value();
}

void CPortLockHolder::Release()
{
    m_state->lock.reset();
}
