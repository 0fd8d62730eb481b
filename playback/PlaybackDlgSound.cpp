/*
 * Turns a level picked on the volume meter into sound for the current pane. SetPaneVolume stores
 * the level before calling OpenPaneSound, which reads it back from the pane to work out the
 * volume. Centre vendors are heard through the local player, other vendors through the context
 * under SOUND_OWNER_PLAYBACK.
 */
#include "playback/PlaybackDlg.h"

#include "core/context/CommonData.h"
#include "core/roles/SoundOwner.h"
#include "platform/dorvan/Dorvan.h"
#include "platform/kavomplayer/KavoMPlayer.h"
#include "playback/PlaybackFollowRules.h"

#include <algorithm>

// The sound of a pane at the level picked on a volume meter: a centre file
// on the player shares the player's sound, a device stream takes the single
// sound channel of the context.

namespace {

// Scales a meter position to 0..65535: level 50 on a meter 100 wide gives 50 * 65535 / 100 =
// 32767. The divisor is at least 1, so a meter of width 0 gives volume 0.
WORD VolumeOf(int level, int meterWidth)
{
    return static_cast<WORD>(std::clamp(level, 0, meterWidth) * 65535 / std::max(1, meterWidth));
}

} // namespace

void CPlaybackDlg::OpenPaneSound(int pane, int meterWidth)
{
    CPlayRecordList& p = m_panes[pane];
    const WORD volume = VolumeOf(p.volumeLevel, meterWidth);
    if (follow_rules::IsCentreVendor(p.vendor)) {
        CKavoMPlayer* player = CKavoMPlayer::Instance(false);
        if (!player || p.playerPort < 0)
            return;
        player->PlaySoundShare(p.playerPort);
        player->SetVolume(p.playerPort, volume);
        // Shared sounds can play side by side, so the other panes' ports are stopped to leave one
        // audible.
        for (int other = 0; other < kPaneCount; ++other) {
            if (other != pane && m_panes[other].playerPort >= 0)
                player->StopSoundShare(m_panes[other].playerPort);
        }
        p.soundOn = 1;
        return;
    }
    CCommonData* context = CCommonData::PeekInstance();
    if (!context)
        return;
    const PaneHandle window = GetPaneWindow(pane);
    context->OpenSound(static_cast<int>(window), p.deviceId, p.channel, SOUND_OWNER_PLAYBACK);
    if (IDorvan* dorvan = context->m_dorvan)
        dorvan->SetVolume(window, volume);
    p.soundOn = 1;
}

// Returns false, changing nothing, unless the current pane is at least PANE_PLAYING. A level of 0
// or less closes the sound.
bool CPlaybackDlg::SetPaneVolume(int level, int meterWidth)
{
    if (m_nCurPane < 0 || m_nCurPane >= kPaneCount || m_panes[m_nCurPane].state < PANE_PLAYING)
        return false;
    CPlayRecordList& pane = m_panes[m_nCurPane];
    pane.volumeLevel = level;
    if (level > 0) {
        OpenPaneSound(m_nCurPane, meterWidth);
    } else if (follow_rules::IsCentreVendor(pane.vendor)) {
        if (CKavoMPlayer* player = CKavoMPlayer::Instance(false); player && pane.playerPort >= 0)
            player->StopSoundShare(pane.playerPort);
        pane.soundOn = 0;
    } else if (CCommonData* context = CCommonData::PeekInstance()) {
        // Names the same device, channel and owner that OpenSound was given.
        context->CloseSoundIf(pane.deviceId, pane.channel, SOUND_OWNER_PLAYBACK);
        pane.soundOn = 0;
    }
    if (GetSafeHwnd())
        InvalidateRect(&kVolumeMeter, FALSE);
    return true;
}
