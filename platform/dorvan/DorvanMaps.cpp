/*
 * Serves the two map requests: the description of the maps, handed over in a memory block, and a
 * single picture, written to a file. Pictures are not stored anywhere; a floor plan is drawn from
 * the picture's name when it is asked for. Each request ends with one queued answer and one log
 * line that carry the same outcome, 0 or -1.
 */
#include "platform/dorvan/detail/DorvanModule.h"

#include "platform/dorvan/MemoryBlock.h"
#include "platform/dorvan/detail/ImageFile.h"
#include "platform/win/FileApi.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QString>

#include <cstring>
#include <filesystem>

namespace {

constexpr int kPlanWidth = 1000;
constexpr int kPlanHeight = 700;
constexpr int kFailed = -1;

// A floor plan drawn for a map picture: rooms on a grid, the picture's name.
QImage FloorPlan(const std::string& name)
{
    QImage image(kPlanWidth, kPlanHeight, QImage::Format_RGB32);
    image.fill(QColor(0xe8, 0xe4, 0xd8));
    QPainter p(&image);
    p.setPen(QPen(QColor(0x55, 0x55, 0x60), 6));
    p.drawRect(20, 20, kPlanWidth - 40, kPlanHeight - 40);
    p.setPen(QPen(QColor(0x70, 0x70, 0x80), 3));
    // The name seeds the layout, so within one run of the program a picture asked for again has
    // the same rooms.
    const uint32_t seed = static_cast<uint32_t>(std::hash<std::string>{}(name));
    // The remainder is 0 to 2, which gives 3 to 5 columns.
    const int columns = 3 + static_cast<int>(seed % 3);
    for (int c = 1; c < columns; ++c) {
        // With 4 columns the inner walls stand at x = 260, 500 and 740. Each is drawn in two
        // pieces to leave the corridor open.
        const int x = 20 + c * (kPlanWidth - 40) / columns;
        p.drawLine(x, 20, x, kPlanHeight / 2 - 40);
        p.drawLine(x, kPlanHeight / 2 + 40, x, kPlanHeight - 20);
    }
    // The corridor runs from y = 310 to 390, and the name is centred in that same band below.
    p.drawLine(20, kPlanHeight / 2 - 40, kPlanWidth - 20, kPlanHeight / 2 - 40);
    p.drawLine(20, kPlanHeight / 2 + 40, kPlanWidth - 20, kPlanHeight / 2 + 40);
    p.setPen(QColor(0x40, 0x40, 0x48));
    QFont font = p.font();
    font.setPixelSize(28);
    p.setFont(font);
    p.drawText(QRect(0, kPlanHeight / 2 - 40, kPlanWidth, 80), Qt::AlignCenter, QString::fromStdString(name));
    return image;
}

} // namespace

// 301: the map description in a block; 302: a picture written where the
// client asked (offset 304) when the description names it.
void CDorvan::HandleMapRequest(const tagLogicMsg& request)
{
    if (request.code == DORVAN_MAP_DOWNLOAD_LIST) {
        tagLogicMsg answer = MakeLogicMsg(DORVAN_MAP_DOWNLOAD_LIST);
        const std::string xml = m_world->MapsXml();
        void* block = xml.empty() ? nullptr : NewMemory(static_cast<int>(xml.size() + 1));
        if (block) {
            std::memcpy(block, xml.data(), xml.size());
            // The length counts the text alone, without the extra byte allocated above.
            answer.SetInt(MapField::kLength, static_cast<int32_t>(xml.size()));
            answer.SetInt(MapField::kBlock, static_cast<int32_t>(DorvanBlockHandle(block)));
        } else {
            // An empty description and a failed allocation end alike: a failed result and no block
            // handed over.
            answer.SetInt(MapField::kResult, kFailed);
        }
        QueueEvent(answer);
        Log(DorvanLogOp::MapDownXml, block ? 0 : kFailed, "");
        return;
    }
    const int mapId = request.GetInt(MapField::kMapId);
    const std::string path = request.GetPathText();
    const std::string image = std::filesystem::path(path).filename().string();
    bool ok = !path.empty() && m_world->HasMapImage(image);
    if (ok) {
        // The call also returns an error code when the folder already exists, so its result is not
        // used; a folder that could not be made shows when the picture is saved.
        SHCreateDirectoryExW(HWND(), kavo::WidePath(std::filesystem::path(path).parent_path()), nullptr);
        ok = SaveImageFile(FloorPlan(image), path);
    }
    tagLogicMsg answer = MakeLogicMsg(DORVAN_MAP_DOWNLOAD_PICTURE);
    answer.SetInt(MapField::kMapId, mapId);
    answer.SetInt(MapField::kResult, ok ? 0 : kFailed);
    QueueEvent(answer);
    Log(DorvanLogOp::MapDownPic, ok ? 0 : kFailed, "Num=" + std::to_string(mapId) + "\nFile=" + image);
}
