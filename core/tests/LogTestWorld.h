/*
 * Builds a fixed organisation tree in memory for tests that need devices, channels and alarm
 * inputs to look up. The constructor installs the fill routine in the fake module and then reloads
 * the directory, whose provider hands out that module. The routine makes nodes with the root's own
 * factory, writes their fields through typed interfaces and hangs them under a single department.
 * Tests reach the result through the directory pointer, which is valid as long as the world object
 * lives.
 */
#pragma once

// A small organisation for the log tests: recorder D1 "Gate" (channels 0-2,
// alarm input 4), IP camera D2 "Lobby", alarm host H1 "Host" (zone 2), iDms
// unit I1 "Bank" (channel 1) and server S1 "Wall", in one department, filled
// through the node factory as the device service fills it.

#include "organisation/model/OrganizationDirectory.h"
#include "testsupport/FakeDorvan.h"

#include <cstdio>
#include <stdexcept>
#include <string>

class CLogTestWorld
{
public:
    CLogTestWorld()
    {
        // The hook has to be in place before Reload, which is expected to read the tree through
        // it.
        m_module.fill = [](IFLXmlNode* root) { Fill(root); };
        m_directory.Reload();
    }

    COrganizationDirectory* Directory() { return &m_directory; }

private:
    // Crosses from the generic node to the interface that carries its fields. A node of another
    // kind throws, so a mistake in the setup ends the test there instead of writing through a null
    // pointer.
    template <class T>
    static T& Facet(IFLXmlNode* node)
    {
        T* facet = dynamic_cast<T*>(node);
        if (facet == nullptr)
            throw std::logic_error("wrong node kind");
        return *facet;
    }
    // N is deduced from the array, so a text that is too long is cut to N - 1 characters and still
    // ends with a zero.
    template <size_t N>
    static void Set(char (&field)[N], const char* text)
    {
        std::snprintf(field, N, "%s", text);
    }

    static void Fill(IFLXmlNode* root)
    {
        auto* factory = dynamic_cast<IFLOrganization*>(root);
        IFLXmlNode* department = factory->CreateNode(FL_NODE_DEPARTMENT);
        Facet<IFLDepartment>(department).departmentId = 1;
        root->AddDepartment(0, department);

        IFLXmlNode* recorder = factory->CreateNode(FL_NODE_DEVICE);
        IFLDevice& d1 = Facet<IFLDevice>(recorder);
        Set(d1.deviceId, "D1");
        Set(d1.deviceType, "DVR");
        Set(d1.deviceName, "Gate");
        for (int n = 0; n < 3; ++n) {
            IFLXmlNode* node = factory->CreateNode(FL_NODE_CHANNEL);
            // The number and the id differ on purpose: channel 2 has id 102 and the name "Gate 2",
            // so a lookup that mixes them up finds nothing.
            Facet<IFLChannel>(node).channelNumber = n;
            Facet<IFLChannel>(node).channelId = 100 + n;
            // The temporary string lives until the end of this statement, by which time Set has
            // copied its text.
            Set(Facet<IFLChannel>(node).channelName, ("Gate " + std::to_string(n)).c_str());
            d1.AddChannel(n, node);
        }
        IFLXmlNode* input = factory->CreateNode(FL_NODE_ALARM);
        Facet<IFLAlarm>(input).alarmNumber = 4;
        Set(Facet<IFLAlarm>(input).alarmName, "Door");
        d1.AddAlarmIn(4, input);
        department->AddDevice(0, recorder);

        IFLXmlNode* camera = factory->CreateNode(FL_NODE_DEVICE);
        IFLDevice& d2 = Facet<IFLDevice>(camera);
        Set(d2.deviceId, "D2");
        Set(d2.deviceType, "IPC");
        Set(d2.deviceName, "Lobby");
        department->AddDevice(0, camera);

        IFLXmlNode* host = factory->CreateNode(FL_NODE_ALARM_HOST);
        Set(Facet<IFLAlarmHost>(host).hostId, "H1");
        Set(Facet<IFLAlarmHost>(host).hostName, "Host");
        IFLXmlNode* zone = factory->CreateNode(FL_NODE_HOST_CHANNEL);
        Facet<IFLHostChannel>(zone).channelNumber = 2;
        Facet<IFLHostChannel>(zone).channelId = 300;
        Set(Facet<IFLHostChannel>(zone).channelName, "Window");
        Facet<IFLAlarmHost>(host).AddChannel(2, zone);
        department->AddAlarmHost(0, host);

        IFLXmlNode* unit = factory->CreateNode(FL_NODE_IDMS);
        Set(Facet<IFLiDms>(unit).iDmsId, "I1");
        Set(Facet<IFLiDms>(unit).iDmsName, "Bank");
        IFLXmlNode* atm = factory->CreateNode(FL_NODE_IDMS_CHANNEL);
        Facet<IFLiDmsChannel>(atm).channelNumber = 1;
        // This channel id is text, unlike the numeric ids of the recorder channels and the host
        // zone.
        Set(Facet<IFLiDmsChannel>(atm).channelId, "I1-1");
        Set(Facet<IFLiDmsChannel>(atm).channelName, "ATM");
        Facet<IFLiDms>(unit).AddChannel(1, atm);
        department->AddIDms(0, unit);

        IFLXmlNode* server = factory->CreateNode(FL_NODE_SERVER);
        Set(Facet<IFLServer>(server).serverId, "S1");
        Set(Facet<IFLServer>(server).serverName, "Wall");
        department->AddServer(0, server);
    }

    // Declared before the directory, so it is built first and destroyed last; the directory's
    // provider returns its address.
    CFakeDorvan m_module;
    COrganizationDirectory m_directory{[this] { return &m_module; }};
};
