#include "platform/dorvan/detail/DorvanModule.h"

#include "platform/dorvan/MemoryBlock.h"
#include "platform/dorvan/detail/DorvanCodes.h"
#include "platform/dorvan/detail/SimGrants.h"
#include "platform/marlet/VideoSurface.h"

#include <cstring>

// Digital zoom: the zoom pane shows a part of the source pane's stream,
// magnified. Every rectangle block that comes with a request is freed here,
// once, whatever the request says. The request handlers run under the
// module's lock, like every request handler.

namespace {

// Reads and frees the request's rectangle block; false without a whole one.
bool TakeRect(const tagLogicMsg& request, int (&rect)[4])
{
    static_assert(ZoomField::kBlock == PlaybackZoomField::kBlock, "both zooms carry the block at one offset");
    const uint32_t handle = static_cast<uint32_t>(request.GetInt(ZoomField::kBlock));
    void* block = DorvanBlockFromHandle(handle);
    if (!block)
        return false;
    const bool whole = DorvanBlockSize(handle) >= sizeof rect;
    if (whole)
        std::memcpy(rect, block, sizeof rect);
    DeleteMemory(block);
    return whole;
}

} // namespace

bool CDorvan::MayShowPane(int window)
{
    bool may = true;
    for (const tagDorvanStream& stream : m_streams)
        may = may && (stream.window != window || SimMayUse(m_user, stream.deviceId, stream.channel, SimUse::Live));
    for (const tagPlaybackStream& stream : m_playbacks)
        may = may &&
              (stream.window != window || SimMayUse(m_user, stream.deviceId, stream.channel, SimUse::Playback));
    return may;
}

void CDorvan::HandleZoomSwitch(const tagLogicMsg& request)
{
    int rect[4] = {};
    const bool hasRect = TakeRect(request, rect);
    const int source = request.GetInt(ZoomField::kSource);
    const int zoomPane = request.GetInt(ZoomField::kZoomPane);
    if (request.GetInt64(ZoomField::kSwitch) == 0) {
        const auto it = m_zooms.find(zoomPane);
        if (it != m_zooms.end() && it->second.source == source)
            m_zooms.erase(it);
        return;
    }
    if (!hasRect || zoomPane == 0)
        return;
    if (!MayShowPane(source))
        return;
    tagDorvanZoom& zoom = m_zooms[zoomPane];
    zoom.source = source;
    std::memcpy(zoom.rect, rect, sizeof rect);
}

void CDorvan::HandleZoomAgain(const tagLogicMsg& request)
{
    int rect[4] = {};
    if (!TakeRect(request, rect))
        return;
    const int zoomPane = static_cast<int>(request.GetInt64(ZoomField::kAgainPane));
    const int source = request.GetInt(ZoomField::kSource);
    if (!MayShowPane(source))
        return;
    tagDorvanZoom& zoom = m_zooms[zoomPane];
    zoom.source = source;
    std::memcpy(zoom.rect, rect, sizeof rect);
}

void CDorvan::RenderZooms(const std::vector<tagDorvanStream>& streams, const std::vector<tagTestCard>& cards)
{
    std::map<int, tagDorvanZoom> zooms;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        zooms = m_zooms;
    }
    for (const auto& [pane, zoom] : zooms) {
        for (size_t i = 0; i < streams.size(); ++i) {
            if (streams[i].window != zoom.source)
                continue;
            int sourceWidth = 0, sourceHeight = 0, width = 0, height = 0;
            if (!GetVideoSurfaceSize(static_cast<uint32_t>(zoom.source), &sourceWidth, &sourceHeight) ||
                !GetVideoSurfaceSize(static_cast<uint32_t>(pane), &width, &height))
                break;
            const std::vector<uint32_t> pixels =
                RenderZoomedCard(cards[i], sourceWidth, sourceHeight, zoom.rect, width, height);
            if (!pixels.empty())
                PresentVideoFrame(static_cast<uint32_t>(pane), width, height, pixels.data());
            break;
        }
    }
}

// The playback magnifier: 519 on shows a part of a playback pane enlarged in
// the magnifier pane, 519 off ends it when it still shows that pane, 518
// moves the part. Their rectangle blocks are freed here too.
void CDorvan::HandlePlaybackZoom(const tagLogicMsg& request)
{
    int rect[4] = {};
    const bool hasRect = TakeRect(request, rect);
    if (request.code == DORVAN_ZOOM_RECT) {
        // 518 names the channel, not the pane: the pane that plays it is the
        // source (so a magnifier ended by a 519 off shows again).
        const int pane = request.GetInt(PlaybackZoomField::kZoomPane);
        const std::string deviceId = request.GetDeviceId();
        const int channel = request.GetInt(PlaybackZoomField::kChannel);
        int source = 0;
        for (const tagPlaybackStream& s : m_playbacks)
            source = s.deviceId == deviceId && s.channel == channel ? s.window : source;
        const auto it = m_zooms.find(pane);
        if (source == 0 && it != m_zooms.end())
            source = it->second.source;
        if (!hasRect || pane == 0 || source == 0)
            return;
        if (!MayShowPane(source))
            return;
        tagDorvanZoom& zoom = m_zooms[pane];
        zoom.source = source;
        std::memcpy(zoom.rect, rect, sizeof rect);
        return;
    }
    const int source = request.GetInt(PlaybackZoomField::kSource);
    const int pane = request.GetInt(PlaybackZoomField::kMagnifier);
    if (request.GetInt(PlaybackZoomField::kOn) == 0) {
        const auto it = m_zooms.find(pane);
        if (it != m_zooms.end() && it->second.source == source)
            m_zooms.erase(it);
        return;
    }
    if (!hasRect || pane == 0 || source == 0)
        return;
    if (!MayShowPane(source))
        return;
    tagDorvanZoom& zoom = m_zooms[pane];
    zoom.source = source;
    std::memcpy(zoom.rect, rect, sizeof rect);
}

int CDorvan::ZoomSource(int zoomPane)
{
    std::lock_guard<std::mutex> hold(m_lock);
    const auto it = m_zooms.find(zoomPane);
    return it == m_zooms.end() ? 0 : it->second.source;
}

int DorvanZoomSource(IDorvan* dorvan, int zoomPane)
{
    return StandInOf(dorvan)->ZoomSource(zoomPane);
}
