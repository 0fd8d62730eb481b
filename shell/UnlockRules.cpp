/*
 * Judges one unlock entry and keeps the growing wait that follows wrong ones. A first unlock
 * password is set on a separate path, taken before the wait is looked at; other entries are
 * compared only once the wait has run out. The caller passes in the tick, so no clock is read
 * here.
 */
#include "shell/UnlockRules.h"

#include <algorithm>
#include <iterator>

DWORD CUnlockDelay::RemainingMs(DWORD now) const
{
    if (m_nWaitMs == 0)
        return 0;
    // Unsigned, so it holds across the tick count's wrap: from 0xFFFFFF00 to 0x100 is 512 ms.
    const DWORD passed = now - m_nSince;
    return passed >= m_nWaitMs ? 0 : m_nWaitMs - passed;
}

void CUnlockDelay::OnWrongEntry(DWORD now)
{
    // The wait's length is kept after it runs out, so the next wrong entry still doubles it: 1, 2,
    // 4, 8, 16, then 30 s, as 32 is cut.
    m_nWaitMs = m_nWaitMs == 0 ? kFirstWaitMs : std::min<DWORD>(m_nWaitMs * 2, kLongestWaitMs);
    m_nSince = now;
}

void CUnlockDelay::OnRightEntry()
{
    m_nWaitMs = 0;
}

namespace {

tagUnlockReply Wait(DWORD remainingMs)
{
    tagUnlockReply reply;
    reply.messageKey = CUnlockCheck::kWait;
    // Rounded up, so 1 ms left reads as 1 second and not as 0.
    reply.waitSeconds = static_cast<int>((remainingMs + 999) / 1000);
    return reply;
}

tagUnlockReply Reply(UnlockOutcome outcome, LPCTSTR key)
{
    tagUnlockReply reply;
    reply.outcome = outcome;
    reply.messageKey = key;
    return reply;
}

} // namespace

tagUnlockReply CUnlockCheck::Check(int mode, const CString& entry, const tagUnlockAccount& account,
                                   CUnlockDelay& delay, DWORD now)
{
    const bool settingFirst = mode == 1 && account.unlockPassword && account.unlockPassword->IsEmpty();
    if (settingFirst)
        return SetFirstPassword(entry, account);

    if (const DWORD remaining = delay.RemainingMs(now))
        return Wait(remaining);
    const CString* expected = mode == 1 ? account.unlockPassword : account.loginPassword;
    if (expected && entry == *expected) {
        delay.OnRightEntry();
        return Reply(UNLOCK_CLOSE_OK, kWrong);
    }
    delay.OnWrongEntry(now);
    tagUnlockReply reply = Wait(delay.CurrentWaitMs());
    return reply;
}

bool MaySetFirstUnlockPassword(const tagUnlockAccount& account)
{
    if (account.userType == 0)
        return true;
    // Without a rights record the answer is no.
    return account.rights && std::all_of(std::begin(account.rights->bytes), std::end(account.rights->bytes),
                                         [](BYTE granted) { return granted == 1; });
}

tagUnlockReply CUnlockCheck::SetFirstPassword(const CString& entry, const tagUnlockAccount& account)
{
    if (!MaySetFirstUnlockPassword(account)) {
        Leave();
        return Reply(UNLOCK_STAY, kFirstRefused);
    }
    if (!m_bConfirm) {
        if (entry.IsEmpty())
            return Reply(UNLOCK_STAY, kEmpty);
        m_strFirstEntry = entry;
        m_bConfirm = true;
        return Reply(UNLOCK_STAY, kConfirm);
    }
    // The first entry is kept after a mismatch, so only the second has to be typed again.
    if (entry != m_strFirstEntry)
        return Reply(UNLOCK_STAY, kWrong);
    *account.unlockPassword = entry;
    Leave();
    return Reply(UNLOCK_CLOSE_OK, kWrong);
}

void CUnlockCheck::Leave()
{
    m_strFirstEntry.Empty();
    m_bConfirm = false;
}
