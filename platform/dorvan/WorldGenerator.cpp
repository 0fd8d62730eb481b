#include "platform/dorvan/WorldGenerator.h"

#include "platform/dorvan/World.h"

#include <cstdio>
#include <sstream>

namespace {

const char* const kMakers[] = {"dahua", "hik", "blue", "axdh", "axhk", "dali", "zl", "xm", "bk", "qy", "tvt"};

// Motion detection, as the device service codes it.
constexpr int kMotionAlarm = 3;

// Devices are numbered from 1 and spread over the departments in turn.
std::string DeviceId(int index)
{
    return std::string("G").append(std::to_string(index + 1));
}

} // namespace

std::string GenerateWorldText(const tagSimWorldShape& shape, const std::vector<tagSimScheduledAlarm>& schedule)
{
    std::ostringstream xml;
    xml << "<World><Users><User Name=\"admin\" Password=\"admin\" Admin=\"1\"/></Users>";
    const int departments = shape.departments > 0 ? shape.departments : 1;
    int channelId = 1;
    for (int d = 0; d < departments; ++d) {
        xml << "<Department Id=\"" << d + 1 << "\" Name=\"Department " << d + 1 << "\">";
        for (int i = d; i < shape.devices; i += departments) {
            const char* maker = kMakers[i % std::size(kMakers)];
            // A camera past those with channels is written short, without
            // channel elements, so that a world of a hundred thousand devices
            // stays within a world file's size.
            if (shape.devicesWithChannels >= 0 && i >= shape.devicesWithChannels) {
                xml << "<Device Id=\"" << DeviceId(i) << "\" Name=\"IPC " << i + 1 << "\" Type=\"IPC\" Maker=\"" << maker
                    << "\"/>";
                continue;
            }
            const bool camera = shape.channelsPerDevice == 1;
            xml << "<Device Id=\"" << DeviceId(i) << "\" Name=\"Device " << i + 1 << "\" Type=\""
                << (camera ? "IPC" : "NVR") << "\" Maker=\"" << maker << "\">";
            for (int c = 0; c < shape.channelsPerDevice; ++c)
                xml << "<Channel Number=\"" << c << "\" Id=\"" << channelId++ << "\" Name=\"Camera " << c + 1
                    << "\"/>";
            for (int a = 0; a < shape.alarmInputsPerDevice; ++a)
                xml << "<AlarmIn Number=\"" << a << "\" Name=\"Input " << a + 1 << "\"/>";
            xml << "</Device>";
        }
        xml << "</Department>";
    }
    if (shape.recordedDevices > 0) {
        xml << "<Recordings>";
        for (int i = 0; i < shape.recordedDevices && i < shape.devices; ++i)
            xml << "<Daily Device=\"" << DeviceId(i)
                << "\" Channel=\"-1\" Kind=\"6\" Days=\"7\" From=\"00:00:00\" To=\"23:59:59\"/>";
        xml << "</Recordings>";
    }
    if (!schedule.empty()) {
        xml << "<AlarmSchedule>";
        for (const tagSimScheduledAlarm& alarm : schedule) {
            xml << "<Alarm Source=\"" << alarm.sourceId << "\" Channel=\"" << alarm.channel << "\" Kind=\""
                << alarm.kind << "\" Start=\"" << alarm.startSeconds << "\" Length=\"" << alarm.lengthSeconds << "\"";
            if (alarm.repeatSeconds > 0)
                xml << " Repeat=\"" << alarm.repeatSeconds << "\"";
            xml << "/>";
        }
        xml << "</AlarmSchedule>";
    }
    xml << "</World>";
    return xml.str();
}

// Built as a document and read like any world file, so a generated world is
// checked by the same reader as the default one.
void GenerateWorld(CSimWorld& world, const tagSimWorldShape& shape)
{
    std::string error;
    if (!world.LoadGeneratedText(GenerateWorldText(shape), "generated world", &error))
        std::fprintf(stderr, "%s\n", error.c_str());
}

std::vector<tagSimScheduledAlarm> StormSchedule(const tagSimWorldShape& shape, const tagSimAlarmStorm& storm)
{
    const int perDevice = shape.channelsPerDevice;
    const int channels = shape.devices * perDevice;
    if (channels <= 0 || storm.fillRate <= 0)
        return {};
    // A channel comes round again every channels / fillRate seconds; its
    // alarm of one second must have ended by then.
    if (storm.fillAlarms > channels && channels / storm.fillRate < 2)
        return {};
    const int fillEnd = storm.fillStart + (storm.fillAlarms + storm.fillRate - 1) / storm.fillRate;
    if (storm.burstAlarms > channels || (storm.burstAlarms > 0 && storm.burstStart <= fillEnd))
        return {};
    std::vector<tagSimScheduledAlarm> schedule;
    auto add = [&](int channelIndex, int start) {
        tagSimScheduledAlarm alarm;
        alarm.sourceId = DeviceId(channelIndex / perDevice);
        alarm.channel = channelIndex % perDevice;
        alarm.kind = kMotionAlarm;
        alarm.startSeconds = start;
        alarm.lengthSeconds = 1;
        schedule.push_back(alarm);
    };
    for (int n = 0; n < storm.fillAlarms; ++n)
        add(n % channels, storm.fillStart + n / storm.fillRate);
    for (int n = 0; n < storm.burstAlarms; ++n)
        add(n, storm.burstStart);
    return schedule;
}
