/*
 * Lets one channel at a time hold the sound and remembers its device, channel and owner. Opening
 * closes the previous sound first, and a periodic or event-driven check can close it once the
 * channel no longer plays. The fields are set only after the module has opened the stream and are
 * cleared on each close.
 */
#include "core/context/CommonData.h"

#include "core/roles/SoundOwner.h"

#include <cstring>
#include <vector>

namespace {

bool AnyPlaying(const std::vector<tagPlayInfo>& entries)
{
    for (const tagPlayInfo& entry : entries) {
        if (entry.state == 1)
            return true;
    }
    return false;
}

} // namespace

bool CCommonData::IsSoundOn(const char* deviceId, int channel, int owner) const
{
    return m_soundOn && deviceId != nullptr &&
           std::strncmp(m_soundDeviceId, deviceId, sizeof(m_soundDeviceId)) == 0 && m_soundChannel == channel &&
           m_soundOwner == owner;
}

int CCommonData::OpenSound(int streamKey, const char* deviceId, int channel, int owner)
{
    if (streamKey == 0 || deviceId == nullptr)
        return -1;
    if (IsSoundOn(deviceId, channel, owner))
        return 0;
    // Closing comes before the new open, so a failed open leaves no sound on instead of the
    // previous one.
    CloseSound();
    if (m_dorvan == nullptr)
        return -1;
    const int result = m_dorvan->OpenSound(streamKey);
    if (result == -1)
        return -1;
    std::strncpy(m_soundDeviceId, deviceId, sizeof(m_soundDeviceId) - 1);
    m_soundDeviceId[sizeof(m_soundDeviceId) - 1] = '\0';
    m_soundChannel = channel;
    m_soundOn = 1;
    m_soundOwner = owner;
    return result;
}

void CCommonData::TellSoundOwner()
{
    WindowSlot slot;
    if (m_soundOwner == SOUND_OWNER_PLAYBACK)
        slot = SLOT_PLAYBACK;
    else if (m_soundOwner == SOUND_OWNER_SLICE_ANALYSE)
        slot = SLOT_SLICE_ANALYSE;
    else
        return;
    // The cast yields null for an empty slot or a window without this role, and then nobody is
    // told.
    if (auto* owner = dynamic_cast<ISoundOwner*>(GetWindow(slot)))
        owner->OnSoundClosed(m_soundDeviceId, m_soundChannel);
}

void CCommonData::ClearSoundFields()
{
    std::memset(m_soundDeviceId, 0, sizeof(m_soundDeviceId));
    m_soundChannel = 0;
    m_soundOn = 0;
    m_soundOwner = SOUND_OWNER_NONE;
}

void CCommonData::CloseSound()
{
    // The owner must be told before the fields are cleared, since the notice carries the device
    // and channel held in them.
    if (m_soundOn)
        TellSoundOwner();
    ClearSoundFields();
    if (m_dorvan)
        m_dorvan->CloseSound();
}

void CCommonData::CloseSoundIf(const char* deviceId, int channel, int owner)
{
    if (deviceId == nullptr || !IsSoundOn(deviceId, channel, owner))
        return;
    // The caller names itself as the owner here, so unlike CloseSound this sends no OnSoundClosed.
    if (m_dorvan)
        m_dorvan->CloseSound();
    ClearSoundFields();
}

void CCommonData::CheckSoundChannel()
{
    if (!m_soundOn || m_orgDirectory == nullptr)
        return;
    std::vector<tagPlayInfo> entries;
    m_orgDirectory->GetChannelPlayInfo(m_soundDeviceId, m_soundChannel, 1, entries);
    if (AnyPlaying(entries))
        return;
    // Both selectors are asked, and a playing entry under either keeps the sound.
    entries.clear();
    m_orgDirectory->GetChannelPlayInfo(m_soundDeviceId, m_soundChannel, 0, entries);
    if (AnyPlaying(entries))
        return;
    CloseSound();
}
