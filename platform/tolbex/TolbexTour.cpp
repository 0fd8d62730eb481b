/*
 * Turns the text of a tour-plan file into tasks and picks what a screen shows at a given second of
 * the day. Parsing checks the root and each task's times, and the first bad time refuses the whole
 * text, so no partly read tour gets out. The lookup works on the parsed tour alone and keeps no
 * state between calls.
 */
#include "platform/tolbex/TolbexTour.h"

#include "platform/win/XmlParse.h"

#include <tinyxml.h>

#include <cstdio>

namespace {

// "hh:mm:ss" as seconds of the day; -1 when it is not such a time.
int SecondOfDay(const char* text)
{
    int hours = 0;
    int minutes = 0;
    int seconds = 0;
    char tail = 0;
    // The trailing %c catches leftovers: "08:30:00x" converts four items and "08:30" two, so both
    // are refused.
    if (!text || std::sscanf(text, "%d:%d:%d%c", &hours, &minutes, &seconds, &tail) != 3)
        return -1;
    if (hours < 0 || hours > 23 || minutes < 0 || minutes > 59 || seconds < 0 || seconds > 59)
        return -1;
    return hours * 3600 + minutes * 60 + seconds;
}

} // namespace

std::optional<tagTolbexTour> ParseTolbexTour(const std::string& text, std::string* error)
{
    auto fail = [error](const std::string& reason) -> std::optional<tagTolbexTour> {
        if (error)
            *error = reason;
        return std::nullopt;
    };
    TiXmlDocument document;
    if (!kavo::ParseXml(document, text.c_str()))
        return fail("not XML");
    const TiXmlElement* root = document.RootElement();
    if (!root || root->ValueStr() != "MonitorScheme")
        return fail("no MonitorScheme root");
    tagTolbexTour tour;
    const TiXmlElement* vms = root->FirstChildElement("VMS");
    const TiXmlElement* tasks = vms ? vms->FirstChildElement("Tasks") : nullptr;
    // A right root without VMS or Tasks is a valid tour with no tasks, not an error.
    if (!tasks)
        return tour;
    for (const TiXmlElement* task = tasks->FirstChildElement("Task"); task; task = task->NextSiblingElement("Task")) {
        tagTolbexTourTask kept;
        task->QueryIntAttribute("id", &kept.id);
        task->QueryIntAttribute("screenId", &kept.screen);
        kept.startSecond = SecondOfDay(task->Attribute("startTime"));
        kept.endSecond = SecondOfDay(task->Attribute("endTime"));
        if (kept.startSecond < 0 || kept.endSecond < 0)
            return fail("task " + std::to_string(kept.id) + " has a bad time");
        for (const TiXmlElement* window = task->FirstChildElement("Window"); window;
             window = window->NextSiblingElement("Window"))
            for (const TiXmlElement* link = window->FirstChildElement("linkChannel"); link;
                 link = link->NextSiblingElement("linkChannel")) {
                int device = 0;
                int channel = 0;
                tagSimScreenChannel shown;
                link->QueryIntAttribute("devId", &device);
                link->QueryIntAttribute("channel", &channel);
                link->QueryIntAttribute("elapseTime", &shown.dwellSeconds);
                // The file counts channels from 1, the screens from 0: devId 2009 with channel 2
                // becomes "2009:1".
                shown.channel = std::to_string(device) + ":" + std::to_string(channel - 1);
                kept.channels.push_back(std::move(shown));
            }
        tour.tasks.push_back(std::move(kept));
    }
    return tour;
}

std::vector<tagSimScreenChannel> TolbexTourChannels(const tagTolbexTour& tour, int screen, int secondOfDay)
{
    // File order decides between overlapping tasks. Both ends are inclusive, so a second shared by
    // two tasks of one screen goes to the earlier one.
    for (const tagTolbexTourTask& task : tour.tasks)
        if (task.screen == screen && task.startSecond <= secondOfDay && secondOfDay <= task.endSecond)
            return task.channels;
    return {};
}
