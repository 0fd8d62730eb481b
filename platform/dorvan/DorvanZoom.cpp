#include "platform/dorvan/detail/DorvanModule.h"

#include "platform/dorvan/MemoryBlock.h"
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
    tagDorvanZoom& zoom = m_zooms[zoomPane];
    zoom.source = request.GetInt(ZoomField::kSource);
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
