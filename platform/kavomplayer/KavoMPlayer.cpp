/*
 * Holds the process's single player object and its table of numbered ports, and forwards the calls
 * made on a number to the CPlayerPort behind it. A port is created first, used by its number and
 * then deleted, after which the number is free again. Port looks it up under m_lock but returns a
 * shared pointer, so the forwarded call runs without that lock and the port lives until the call
 * returns, even if it is deleted meanwhile. Calls on an unknown number return FALSE, zero or -1.
 */
#include "platform/kavomplayer/KavoMPlayer.h"

#include "platform/kavomplayer/detail/PlayerPort.h"

#include <utility>
#include <vector>

namespace {

// Guards both the pointer and the user count, which must change together.
std::mutex g_instanceLock;
CKavoMPlayer* g_instance = nullptr;
// Windows that took the object with create true and have not let it go yet.
int g_users = 0;

} // namespace

// Each call with create true needs a matching unInstance. A pointer obtained with false adds no
// user, so it lasts only as long as the others keep the object.
CKavoMPlayer* CKavoMPlayer::Instance(bool create)
{
    std::lock_guard<std::mutex> hold(g_instanceLock);
    if (!create)
        return g_instance;
    if (!g_instance)
        g_instance = new CKavoMPlayer();
    ++g_users;
    return g_instance;
}

void CKavoMPlayer::unInstance()
{
    CKavoMPlayer* instance = nullptr;
    {
        std::lock_guard<std::mutex> hold(g_instanceLock);
        // Another window still plays with it.
        if (g_users > 1)
        {
            --g_users;
            return;
        }
        // Set rather than decremented, so a surplus call cannot make the count negative; it then
        // finds a null pointer, and deleting that does nothing.
        g_users = 0;
        // The pointer is taken out under the lock and deleted after it, so a port's thread can
        // still call Instance while it is being joined.
        std::swap(instance, g_instance);
    }
    // Ports stop their threads as they go.
    delete instance;
}

std::shared_ptr<CPlayerPort> CKavoMPlayer::Port(int port)
{
    std::lock_guard<std::mutex> hold(m_lock);
    const auto it = m_ports.find(port);
    return it == m_ports.end() ? nullptr : it->second;
}

// Hands out the lowest free number from 0 to 63: with 0 and 2 in use the next is 1. The result is
// -1 when all are taken.
int CKavoMPlayer::CreateKavoDChannel(KavoPlay_Dev_Type family, KavoDecCallBack decode, void* user, int)
{
    std::lock_guard<std::mutex> hold(m_lock);
    for (int port = 0; port < kMaxPorts; ++port) {
        if (m_ports.count(port) == 0) {
            m_ports[port] = std::make_shared<CPlayerPort>(port, static_cast<int>(family), decode, user);
            return port;
        }
    }
    return -1;
}

BOOL CKavoMPlayer::DelKavoDChannel(int port)
{
    std::shared_ptr<CPlayerPort> gone;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        const auto it = m_ports.find(port);
        if (it == m_ports.end())
            return FALSE;
        // Moving the pointer out keeps the port from being destroyed by the erase while the lock
        // is held.
        gone = std::move(it->second);
        m_ports.erase(it);
    }
    // Its thread is joined here, outside the table's lock, so a callback
    // running on it may still call the player.
    gone.reset();
    return TRUE;
}

// Declares p and returns, so it must be the last statement of a method. The call is evaluated only
// when the port exists, and p keeps it alive meanwhile.
#define KAVO_PORT_CALL(port, call, none)      \
    const auto p = Port(port);                \
    return p ? (call) : (none)

BOOL CKavoMPlayer::OpenFile(int port, const char* path, KavoFileIndexCallBack index, void* indexUser,
                            KavoFileEndCallBack end, void* endUser)
{
    // Checked here because the port takes a std::string, which cannot be built from null.
    if (!path)
        return FALSE;
    KAVO_PORT_CALL(port, p->OpenFile(path, index, indexUser, end, endUser), FALSE);
}

BOOL CKavoMPlayer::StartPlay(int port, HWND window)
{
    KAVO_PORT_CALL(port, p->StartPlay(window), FALSE);
}

BOOL CKavoMPlayer::StopPlay(int port)
{
    KAVO_PORT_CALL(port, p->StopPlay(), FALSE);
}

BOOL CKavoMPlayer::CloseFile(int port)
{
    KAVO_PORT_CALL(port, p->Close(), FALSE);
}

BOOL CKavoMPlayer::Pause(int port, DWORD pause)
{
    KAVO_PORT_CALL(port, p->Pause(pause != 0), FALSE);
}

// FALSE can mean an unknown port as well as the top speed. With an unknown port, state is left
// unwritten.
BOOL CKavoMPlayer::Fast(int port, int* state)
{
    KAVO_PORT_CALL(port, p->Faster(state), FALSE);
}

BOOL CKavoMPlayer::Slow(int port, int* state)
{
    KAVO_PORT_CALL(port, p->Slower(state), FALSE);
}

BOOL CKavoMPlayer::PlayOneByOne(int port)
{
    KAVO_PORT_CALL(port, p->StepForward(), FALSE);
}

BOOL CKavoMPlayer::PlayOneByOneBack(int port)
{
    KAVO_PORT_CALL(port, p->StepBack(), FALSE);
}

// The position is a fraction of the file, where 0.5 is the middle; values above 1 count as 1 and
// negative ones are refused.
BOOL CKavoMPlayer::SetPlayPos(int port, float position)
{
    KAVO_PORT_CALL(port, p->SetPosition(position), FALSE);
}

// Zero also comes back for an open port whose duration is unknown, such as a stream.
float CKavoMPlayer::GetPlayPos(int port)
{
    KAVO_PORT_CALL(port, p->Position(), 0.0f);
}

DWORD CKavoMPlayer::GetPlayedTime(int port)
{
    KAVO_PORT_CALL(port, p->PlayedSeconds(), 0u);
}

DWORD CKavoMPlayer::GetFileTime(int port)
{
    KAVO_PORT_CALL(port, p->FileSeconds(), 0u);
}

DWORD CKavoMPlayer::GetCurrentFrameNum(int port)
{
    KAVO_PORT_CALL(port, p->CurrentFrame(), 0u);
}

DWORD CKavoMPlayer::GetFileTotalFrames(int port)
{
    KAVO_PORT_CALL(port, p->TotalFrames(), 0u);
}

BOOL CKavoMPlayer::PlaySoundShare(int port)
{
    KAVO_PORT_CALL(port, p->SetSound(true), FALSE);
}

BOOL CKavoMPlayer::StopSoundShare(int port)
{
    KAVO_PORT_CALL(port, p->SetSound(false), FALSE);
}

BOOL CKavoMPlayer::SetVolume(int port, WORD volume)
{
    KAVO_PORT_CALL(port, p->SetVolume(volume), FALSE);
}

BOOL CKavoMPlayer::IsSoundShared(int port)
{
    KAVO_PORT_CALL(port, p->SoundOn(), FALSE);
}

WORD CKavoMPlayer::GetVolume(int port)
{
    KAVO_PORT_CALL(port, p->Volume(), WORD{0});
}

BOOL CKavoMPlayer::CapturePicture(int port, const char* path, int)
{
    if (!path)
        return FALSE;
    KAVO_PORT_CALL(port, p->Capture(path), FALSE);
}

// A null window or region is passed on deliberately, as the port takes it as the request to end
// the enlarged display.
BOOL CKavoMPlayer::SetWndRect(int port, HWND window, const RECT* source, BOOL flag)
{
    KAVO_PORT_CALL(port, p->SetZoom(window, source, flag != FALSE), FALSE);
}

BOOL CKavoMPlayer::OpenStream(int port, int, DWORD bufferSize)
{
    KAVO_PORT_CALL(port, p->OpenStream(bufferSize), FALSE);
}

// FALSE also means that the data did not fit in the stream buffer. Nothing was taken then, and the
// same block can be offered again.
BOOL CKavoMPlayer::InputData(int port, const BYTE* data, DWORD length)
{
    KAVO_PORT_CALL(port, p->InputData(data, length), FALSE);
}

BOOL CKavoMPlayer::CloseStream(int port)
{
    KAVO_PORT_CALL(port, p->CloseStream(), FALSE);
}

// A width or height of zero or less selects the AVI writer's default for that side.
BOOL CKavoMPlayer::StartAVIResizeConvert(int port, const char* target, int width, int height)
{
    if (!target)
        return FALSE;
    KAVO_PORT_CALL(port, p->StartConvert(target, width, height), FALSE);
}

BOOL CKavoMPlayer::StopAVIResizeConvert(int port)
{
    KAVO_PORT_CALL(port, p->StopConvert(), FALSE);
}

int CKavoMPlayer::GetPortFamily(int port)
{
    KAVO_PORT_CALL(port, p->Family(), -1);
}

BOOL CKavoMPlayer::IsStreamDecoded(int port)
{
    KAVO_PORT_CALL(port, p->StreamDecoded() ? TRUE : FALSE, FALSE);
}

int64_t CKavoMPlayer::GetDecodedFrames(int port)
{
    KAVO_PORT_CALL(port, p->DecodedFrames(), int64_t{0});
}
