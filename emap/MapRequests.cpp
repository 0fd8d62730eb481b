/*
 * Builds the messages the map window posts and makes its small choices about names, wheel steps,
 * images and icon numbers. Each builder starts from MakeLogicMsg, fills fields at fixed offsets
 * and returns the record by value; posting it is left to the caller. JoinHostIconNames depends on
 * the numbering made by BuildHostIconIndex, because it uses the numbers as positions.
 */
#include "emap/MapRequests.h"

#include "emap/XMLMaps.h"

#include <cstring>
#include <vector>

namespace {

// Serves both as the family of cameras that fit no other case and as the image for a device state
// other than 0 and 1.
constexpr int kImageOtherCamera = 47;
constexpr size_t kPictureNameLimit = 255;

void AddHostNames(const std::map<int, std::unique_ptr<XMLImage>>& maps, std::map<std::string, int>& index)
{
    for (const auto& [id, map] : maps) {
        for (const auto& [key, dev] : map->AlarmDevs()) {
            if (dev->type == 2 && dev->attribute[0] && !index.count(dev->attribute)) {
                // Taken before the insertion raises the size, so the numbers run from 0 without
                // gaps: the names A, B, A give A = 0 and B = 1.
                const int next = static_cast<int>(index.size());
                index[dev->attribute] = next;
            }
        }
        AddHostNames(map->SubMaps(), index);
    }
}

// Appends text to a field of limit bytes at most.
void Append(std::string& field, const std::string& text, size_t limit)
{
    field += text;
    if (field.size() > limit)
        field.resize(limit);
}

} // namespace

tagLogicMsg MakeMapOpenRequest(uint32_t window, int channel, const std::string& deviceId)
{
    tagLogicMsg request = MakeLogicMsg(DORVAN_OPEN_VIDEO);
    request.SetInt(VideoField::kPriority, 2);
    request.SetInt(VideoField::kWindow, static_cast<int32_t>(window));
    request.SetInt(VideoField::kChannel, channel);
    request.SetInt64(VideoField::kStream, 0);
    request.SetInt(VideoField::kPriority64, 2);
    request.SetInt(VideoField::kPriority64 + 4, 0);
    request.SetDeviceId(deviceId);
    return request;
}

tagLogicMsg MakeMapSendRequest(uint32_t window, int channel, int stream, const std::string& deviceId)
{
    tagLogicMsg request = MakeLogicMsg(DORVAN_OPEN_VIDEO);
    request.SetInt(VideoField::kPriority, 257);
    request.SetInt(VideoField::kWindow, static_cast<int32_t>(window));
    request.SetInt(VideoField::kChannel, channel);
    request.SetInt64(VideoField::kStream, stream);
    request.SetDeviceId(deviceId);
    return request;
}

tagLogicMsg MakeMapPtzRequest(int command, int value, int channel, const std::string& deviceId)
{
    tagLogicMsg request = MakeLogicMsg(DORVAN_PTZ_MOVE);
    request.arg1 = command;
    request.arg2 = channel;
    // Byte 32 carries the command's value here; the lens request puts a fixed 1 there and its
    // steps at byte 40.
    request.SetInt64(32, value);
    request.SetDeviceId(deviceId);
    return request;
}

tagLogicMsg MakeMapLensRequest(int direction, int steps, int channel, const std::string& deviceId)
{
    tagLogicMsg request = MakeLogicMsg(DORVAN_PTZ_LENS);
    request.arg1 = direction;
    request.arg2 = channel;
    request.SetInt64(32, 1);
    request.SetInt64(40, steps);
    request.SetDeviceId(deviceId);
    return request;
}

// The division drops what is short of a notch: -300 gives direction 2 and 2 steps, 60 gives
// direction 1 and 0 steps. A delta of 0 comes out as direction 2 with 0 steps.
void WheelToLens(int delta, int* direction, int* steps)
{
    *direction = delta > 0 ? 1 : 2;
    *steps = (delta < 0 ? -delta : delta) / 120;
}

// With a client width of 1024 the strip covers x from 0 to 623 and y from 0 to 29; a window 400
// pixels wide or less has none.
bool InMapTitleStrip(int x, int y, int clientWidth)
{
    return x >= 0 && y >= 0 && y < 30 && x < clientWidth - 400;
}

tagLogicMsg MakeMapCloseRequest(const tagMapPaneChannel& pane, uint32_t window)
{
    tagLogicMsg request = MakeLogicMsg(DORVAN_CLOSE_VIDEO);
    // strnlen stops at the array's 128 bytes, so an id that fills it without a terminator is not
    // read past its end.
    request.SetText(tagLogicMsg::kDeviceIdOffset, MapField::kPaneDeviceWidth,
                    std::string(pane.deviceId, strnlen(pane.deviceId, sizeof(pane.deviceId))));
    request.SetInt64(VideoField::kStream, pane.stream);
    request.SetInt(VideoField::kChannel, pane.channel);
    request.SetInt(VideoField::kPriority, 2);
    if (window != 0)
        request.SetInt(VideoField::kWindow, static_cast<int32_t>(window));
    return request;
}

bool IsSafePictureName(const std::string& name)
{
    if (name.empty() || name.size() > kPictureNameLimit)
        return false;
    // ".." is refused anywhere, so a name such as "a..b.png" is turned down too.
    if (name.find_first_of("/\\:") != std::string::npos || name.find("..") != std::string::npos)
        return false;
    // Read as unsigned char, so that bytes from 0x80 up, as in UTF-8 names, are not taken for
    // negative values and refused as control characters.
    for (unsigned char c : name)
        if (c < 0x20)
            return false;
    return true;
}

std::optional<tagLogicMsg> MakePictureRequest(int mapId, const std::string& base, const std::string& file,
                                              const std::string& base2, const std::string& pictureFolder)
{
    const std::string local = pictureFolder + "/" + file;
    // A local path that is too long is refused instead of cut; the >= keeps one byte of the field
    // free.
    if (!IsSafePictureName(file) || local.size() >= tagLogicMsg::kTextWidth)
        return std::nullopt;
    tagLogicMsg request = MakeLogicMsg(DORVAN_MAP_DOWNLOAD_PICTURE);
    request.SetInt(MapField::kMapId, mapId);
    request.SetInt(8, 1);
    request.SetInt(12, 10);
    // The field holds both addresses joined by "|": bases "u/" and "v/" with the file "a.png" give
    // "u/a.png|v/a.png". Each Append cuts at the limit, so an overlong text loses the end of the
    // second address first.
    const size_t limit = MapField::kAddressesWidth - 1;
    std::string addresses;
    Append(addresses, base, limit);
    Append(addresses, file, limit);
    Append(addresses, "|", limit);
    Append(addresses, base2, limit);
    Append(addresses, file, limit);
    request.SetText(MapField::kAddresses, MapField::kAddressesWidth, addresses);
    request.SetText(MapField::kLocalPath, tagLogicMsg::kTextWidth, local);
    return request;
}

const wchar_t* MapOpenErrorKey(int number)
{
    switch (number) {
    case 1:
        return L"Failed to open video!";
    case 2:
        return L"You don't have the right to monitor!";
    case 3:
        return L"the channel is not existed!";
    case 4:
        return L"the stream stop as we not except";
    default:
        return nullptr;
    }
}

// The ipc flag is tested first and wins over the camera type.
int CameraImageFamily(int cameraType, bool ipc)
{
    if (ipc)
        return 58;
    if (cameraType == 2)
        return 52;
    if (cameraType == 3)
        return 55;
    return kImageOtherCamera;
}

// Within a family the order is online, playing, offline: family 52 gives 52, 53 and 54. Playing
// has no effect unless the state is 1.
int CameraStateImage(int family, int deviceState, bool playing)
{
    if (deviceState == 1)
        return playing ? family + 1 : family;
    if (deviceState == 0)
        return family + 2;
    return kImageOtherCamera;
}

std::map<std::string, int> BuildHostIconIndex(const XMLMaps& maps)
{
    std::map<std::string, int> index;
    AddHostNames(maps.Maps(), index);
    return index;
}

std::string JoinHostIconNames(const std::map<std::string, int>& index)
{
    // Each number must lie between 0 and size - 1 and occur once, since it is used as a vector
    // position unchecked. A = 1 and B = 0 give "B|A".
    std::vector<std::string> names(index.size());
    for (const auto& [name, i] : index)
        names[static_cast<size_t>(i)] = name;
    std::string joined;
    for (size_t i = 0; i < names.size(); ++i)
        joined += (i ? "|" : "") + names[i];
    return joined;
}
