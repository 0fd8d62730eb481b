#include "platform/dorvan/detail/DorvanModule.h"

#include "platform/dorvan/detail/DorvanCodes.h"
#include "platform/dorvan/detail/ImageFile.h"
#include "platform/dorvan/detail/SimGrants.h"
#include "platform/dorvan/detail/SimClock.h"
#include "platform/win/FileApi.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QString>

#include <cctype>
#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

namespace {

constexpr int kFacesPerStart = 3;
constexpr int kFaceWidth = 96;
constexpr int kFaceHeight = 112;
// Fields of events 1101 and 1103.
constexpr size_t kFaceWidthField = 16;
constexpr size_t kFaceHeightField = 20;
constexpr size_t kFaceTimeField = 24;
constexpr size_t kFaceStreamField = 40;
constexpr size_t kFacePathWidth = 256;

// A drawn face with its number, so tiles can be told apart.
bool WriteFacePicture(const std::filesystem::path& path, int number)
{
    QImage image(kFaceWidth, kFaceHeight, QImage::Format_RGB32);
    image.fill(QColor(40, 44, 52));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(224, 180, 150));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QRect(18, 14, 60, 76));
    painter.setBrush(QColor(40, 40, 40));
    painter.drawEllipse(QRect(34, 40, 8, 8));
    painter.drawEllipse(QRect(54, 40, 8, 8));
    painter.setPen(QPen(QColor(120, 60, 60), 3));
    painter.drawArc(QRect(36, 56, 24, 16), 200 * 16, 140 * 16);
    painter.setPen(QColor(230, 230, 230));
    painter.drawText(QRect(0, 92, kFaceWidth, 18), Qt::AlignCenter, QString("#%1").arg(number));
    painter.end();
    return SaveImageFile(image, path.string(), "BMP");
}

std::string FileNamePart(const std::string& text)
{
    std::string part;
    for (char c : text)
        part += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return part;
}

} // namespace

// Request 1101 starts face detection on a pane's stream (pane at 8, channel
// at 12, device id at 48): event 1101 names the stream by the pane at 40,
// then faces come as events 1103 with pictures the module writes beside the
// client's admin folder. Request 1102 stops it: event 1102.
void CDorvan::HandleFaceDetect(const tagLogicMsg& request)
{
    const std::string deviceId = request.GetDeviceId();
    const int pane = request.arg1;
    const int channel = request.arg2;
    if (request.code == DORVAN_FACE_DETECT_OFF) {
        m_faceDetecting.erase({deviceId, channel, pane});
        tagLogicMsg stopped = MakeLogicMsg(DORVAN_FACE_DETECT_OFF);
        stopped.arg2 = channel;
        stopped.SetInt(kFaceStreamField, pane);
        stopped.SetDeviceId(deviceId);
        Log(DorvanLogOp::FaceStop, 0, "DevId=" + deviceId + "\nChl=" + std::to_string(channel));
        QueueEvent(stopped);
        return;
    }
    // Faces are found in the live video: only of a channel the user may watch.
    const bool may = SimMayUse(m_user, deviceId, channel, SimUse::Live);
    tagLogicMsg started = MakeLogicMsg(DORVAN_FACE_DETECT_ON);
    started.arg1 = may ? 0 : kDorvanNoRight;
    started.arg2 = channel;
    started.SetInt(kFaceStreamField, pane);
    started.SetDeviceId(deviceId);
    Log(DorvanLogOp::FaceStart, started.arg1, "DevId=" + deviceId + "\nChl=" + std::to_string(channel));
    QueueEvent(started);
    if (!may)
        return;
    m_faceDetecting.insert({deviceId, channel, pane});

    // Requests are handled under the module's lock, which guards the path.
    const std::string admin = m_adminPath;
    const std::filesystem::path folder =
        admin.empty() ? std::filesystem::temp_directory_path() / ("kavo_faces_" + std::to_string(::getpid()))
                      : std::filesystem::path(admin) / "FacePic";
    SHCreateDirectoryExW(HWND(), kavo::WidePath(folder), nullptr);
    for (int i = 0; i < kFacesPerStart; ++i) {
        const int number = ++m_faceCount;
        const std::filesystem::path path =
            folder / (FileNamePart(deviceId) + "_" + std::to_string(channel) + "_" + std::to_string(number) + ".bmp");
        if (path.string().size() >= kFacePathWidth || !WriteFacePicture(path, number))
            continue;
        tagLogicMsg face = MakeLogicMsg(DORVAN_FACE_FOUND);
        face.arg2 = channel;
        face.SetInt(kFaceWidthField, kFaceWidth);
        face.SetInt(kFaceHeightField, kFaceHeight);
        face.SetInt(kFaceTimeField, static_cast<int32_t>(SimNowSeconds()));
        face.SetInt(kFaceStreamField, pane);
        face.SetDeviceId(deviceId);
        face.SetText(tagLogicMsg::kTextOffset, kFacePathWidth, path.string());
        QueueEvent(face);
    }
}
