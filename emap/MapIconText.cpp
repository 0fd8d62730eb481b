/*
 * Answers the map control's text query by looking up an icon's id and number in the organisation
 * directory and writing the result into the control's own char buffer. WriteMapIconText puts one
 * CTipWriter over that buffer, hands kinds 1 to 4 to WriteName and assembles the tips of kinds 5
 * and 6 itself: an optional channel line, then a block of labelled lines. Record text passes
 * through Field, so a fixed-width array need not be terminated, and then through Append, which
 * does the bounding and the termination.
 */
#include "emap/MapIconText.h"

#include "organisation/model/OrganizationDirectory.h"
#include "platform/win/CodePage.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace {

// The limits count bytes of text without the terminator, so a name of 31 bytes takes 32 bytes of
// the buffer.
constexpr size_t kShortName = 31;
constexpr size_t kAddress = 63;
constexpr size_t kFirstLine = 512;
// Applied to the joined block, not to each line: when the block is too long its end goes first, so
// the type line suffers before the name. The line with the alarm count has the same limit.
constexpr size_t kBlock = 256;

// The view points into the record itself, so it may be used only while that record stays in place.
std::string_view Field(const char* text, size_t width)
{
    return std::string_view(text, ::strnlen(text, width));
}

// A bounded writer over the control's buffer: every piece is cut at a
// character boundary to its own limit and to the room left.
class CTipWriter
{
public:
    // A size of zero or less is kept as 0; Append then returns at once and the buffer is never
    // touched.
    CTipWriter(char* buffer, int size) : m_buffer(buffer), m_size(size > 0 ? static_cast<size_t>(size) : 0)
    {
        if (m_size > 0)
            m_buffer[0] = '\0';
    }

    void Append(std::string_view text, size_t limit)
    {
        if (m_size == 0)
            return;
        // One byte is held back for the terminator. m_length never passes m_size - 1, so the
        // unsigned subtraction cannot wrap: with a size of 32 and 20 bytes written, 11 are left.
        const size_t room = m_size - 1 - m_length;
        const size_t n = kavo::CutLength(text, std::min(limit, room));
        std::memcpy(m_buffer + m_length, text.data(), n);
        m_length += n;
        m_buffer[m_length] = '\0';
    }

private:
    char* m_buffer;
    size_t m_size;
    size_t m_length = 0;
};

// The labels bring their own colon and nothing is put between label and value: with the default
// labels and the name "Gate" the first line reads "Device Name:Gate".
std::string Block(const tagMapTipLabels& labels, std::string_view name, std::string_view ip, std::string_view type)
{
    std::string out = labels.name;
    out.append(name).append("\r\n").append(labels.ip).append(ip).append("\r\n");
    out.append(labels.type).append(type).append("\r\n");
    return out;
}

std::string ChannelLine(const tagMapTipLabels& labels, std::string_view name)
{
    return labels.channel + std::string(name) + "\r\n";
}

// The iDms alarm types whose unhandled alarms a tip counts.
int CountIDmsAlarms(const MapAlarmCounter& counter, const char* id, int channel)
{
    int sum = 0;
    auto add = [&](int first, int last) {
        for (int type = first; type <= last; ++type)
            sum += counter(id, channel, type);
    };
    // Both ends of a range count, so the four ranges hold 9 + 12 + 2 + 2 = 25 types and one tip
    // calls the counter 25 times.
    add(100, 108);
    add(200, 211);
    add(300, 301);
    add(400, 401);
    return sum;
}

// True means that a matching record was found, even if its text is empty; on false nothing has
// been appended.
bool WriteName(COrganizationDirectory& directory, const char* id, int kind, int number, CTipWriter& out)
{
    CFLDevice* device = directory.FindDevice(id);
    switch (kind) {
    case 1:
        if (device && std::strcmp(device->deviceType, "IPC") == 0) {
            out.Append(Field(device->deviceName, sizeof(device->deviceName)), kShortName);
            return true;
        }
        // Here the number is a channel's own id, looked up without the device, so a channel can be
        // named even when the device id is unknown. For kind 2 it is looked up within the owner of
        // the id.
        if (CFLChannel* channel = directory.FindChannelById(number)) {
            out.Append(Field(channel->channelName, sizeof(channel->channelName)), kShortName);
            return true;
        }
        return false;
    case 2:
        // The first owner found for the id decides. A device that lacks the channel gives false at
        // once; the alarm hosts and iDms units are not tried after it.
        if (device) {
            CFLChannel* channel = directory.FindChannel(device, number);
            if (channel)
                out.Append(Field(channel->channelName, sizeof(channel->channelName)), kShortName);
            return channel != nullptr;
        }
        if (CFLAlarmHost* host = directory.FindAlarmHost(id)) {
            CFLHostChannel* channel = directory.FindHostChannel(host, number);
            if (channel)
                out.Append(Field(channel->channelName, sizeof(channel->channelName)), kShortName);
            return channel != nullptr;
        }
        if (CFLiDms* unit = directory.FindIDms(id)) {
            CFLiDmsChannel* channel = directory.FindIDmsChannel(unit, number);
            if (channel)
                out.Append(Field(channel->channelName, sizeof(channel->channelName)), kShortName);
            return channel != nullptr;
        }
        return false;
    case 3:
        if (device)
            out.Append(Field(device->ipAddress, sizeof(device->ipAddress)), kAddress);
        return device != nullptr;
    // Reached for kind 4 only, as the caller passes nothing but 1 to 4. Unlike kind 3 it goes on
    // to alarm hosts and iDms units when no device has the id.
    default:
        if (device) {
            out.Append(Field(device->ipAddress, sizeof(device->ipAddress)), kAddress);
            return true;
        }
        if (CFLAlarmHost* host = directory.FindAlarmHost(id)) {
            out.Append(Field(host->auxText2, sizeof(host->auxText2)), kAddress);
            return true;
        }
        if (CFLiDms* unit = directory.FindIDms(id)) {
            out.Append(Field(unit->auxText1, sizeof(unit->auxText1)), kAddress);
            return true;
        }
        return false;
    }
}

} // namespace

bool WriteMapIconText(COrganizationDirectory& directory, const char* id, int kind, int number,
                      const tagMapTipLabels& labels, const MapAlarmCounter& counter, char* buffer, int size)
{
    // Built before the id and kind are checked, so that a rejected query also leaves an empty
    // string behind.
    CTipWriter out(buffer, size);
    if (!id || kind < 1 || kind > 6)
        return false;
    if (kind <= 4)
        return WriteName(directory, id, kind, number, out);
    CFLDevice* device = directory.FindDevice(id);
    if (kind == 5) {
        if (!device)
            return false;
        // An "IPC" device gets no channel line. For the others a channel that is not found only
        // drops that line; the device block still follows and the result is true.
        if (std::strcmp(device->deviceType, "IPC") != 0)
            if (CFLChannel* channel = directory.FindChannelById(number))
                out.Append(ChannelLine(labels, Field(channel->channelName, sizeof(channel->channelName))), kFirstLine);
        out.Append(Block(labels, Field(device->deviceName, sizeof(device->deviceName)),
                         Field(device->ipAddress, sizeof(device->ipAddress)),
                         Field(device->deviceType, sizeof(device->deviceType))),
                   kBlock);
        return true;
    }
    if (device) {
        // An alarm icon on a device stands for one of its alarm inputs, not
        // for the video channel of the same number.
        if (CFLAlarm* input = directory.FindAlarmInput(device, number))
            out.Append(ChannelLine(labels, Field(input->alarmName, sizeof(input->alarmName))), kFirstLine);
        out.Append(Block(labels, Field(device->deviceName, sizeof(device->deviceName)),
                         Field(device->ipAddress, sizeof(device->ipAddress)),
                         Field(device->deviceType, sizeof(device->deviceType))),
                   kBlock);
        return true;
    }
    if (CFLAlarmHost* host = directory.FindAlarmHost(id)) {
        if (CFLHostChannel* channel = directory.FindHostChannel(host, number))
            out.Append(ChannelLine(labels, Field(channel->channelName, sizeof(channel->channelName))), kFirstLine);
        out.Append(Block(labels, Field(host->hostName, sizeof(host->hostName)),
                         Field(host->auxText2, sizeof(host->auxText2)), "HOST"),
                   kBlock);
        return true;
    }
    if (CFLiDms* unit = directory.FindIDms(id)) {
        if (CFLiDmsChannel* channel = directory.FindIDmsChannel(unit, number)) {
            out.Append(ChannelLine(labels, Field(channel->channelName, sizeof(channel->channelName))), kFirstLine);
            // Calling an empty std::function throws, so the count line is left out when there is
            // no counter. Without a matching channel there is no count either.
            if (counter)
                out.Append(labels.unhandled + std::to_string(CountIDmsAlarms(counter, id, number)) + "\r\n", kBlock);
        }
        out.Append(Block(labels, Field(unit->iDmsName, sizeof(unit->iDmsName)),
                         Field(unit->auxText1, sizeof(unit->auxText1)), "IDMS"),
                   kBlock);
        return true;
    }
    return false;
}
