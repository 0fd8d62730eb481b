/*
 * Reports alarms to CDS servers as tunnel requests and later tells those servers that the alarms
 * were verified. The send command opens a dialog whose callback, SendToCds, takes the selected
 * list rows one by one through SendAlarmToCds and stores the ids it returns in the row's forwards.
 * Confirmation code elsewhere in the class hands that list back to SendAlarmVerify.
 * SendVerifyToAllCds needs no such list: it builds one message from the current filter and walks
 * the directory's server table.
 */
#include "alarm/centre/AlarmDlg.h"

#include "alarm/centre/AlarmForwardRules.h"
#include "core/context/CommonData.h"
#include "core/roles/AlarmLinkSource.h"
#include "core/roles/LiveStripTargets.h"
#include "organisation/model/FLServer.h"
#include "organisation/model/OrgDirectoryPart.h"
#include "organisation/model/OrganizationDirectory.h"
#include "organisation/model/SourceAccess.h"
#include "platform/win/WinApp.h"
#include "tvwall/SendCDSDlg.h"
#include "tvwall/TNLAlarm.h"
#include "tvwall/TunnelRequest.h"

#include <cstdlib>
#include <cstring>

namespace {

COrganizationDirectory* CdsDirectory()
{
    return GetOrgDirectory(CCommonData::PeekInstance());
}

} // namespace

void CAlarmDlg::SendAlarmVerify(const char* deviceId, int channel, int deviceClass, int alarmType, int64_t time,
                                std::vector<int> cdsIds)
{
    COrganizationDirectory* directory = CdsDirectory();
    if (directory == nullptr || cdsIds.empty())
        return;
    CTNLAlarmVerify verify;
    // One message serves all the receivers; if it can't be filled for this source, none of them is
    // told.
    if (!FillTunnelAlarmVerify(verify, *directory, {deviceId, channel, deviceClass, alarmType, time},
                               ReportUserName()))
        return;
    // Availability is checked at the moment of sending, so an id stored when its server was
    // unavailable is still reached if the server has come back.
    for (int cdsId : cdsIds)
        if (IsCdsAvailable(*directory, cdsId))
            SendTunnelRequest(verify, DORVAN_TUNNEL_ALARM_VERIFY, cdsId);
}

void CAlarmDlg::SendVerifyToAllCds()
{
    COrganizationDirectory* directory = CdsDirectory();
    if (directory == nullptr)
        return;
    CTNLAlarmVerify verify;
    FillVerifyAllCds(verify, m_alarmFilter, ReportUserName());
    int count = 0;
    CFLServer* const* table = directory->GetServerTable(&count);
    // The walk covers every slot and skips null entries, so it is bounded by kServerSlots and not
    // by count.
    for (int slot = 0; table != nullptr && slot < COrganizationDirectory::kServerSlots; ++slot) {
        CFLServer* server = table[slot];
        if (server == nullptr || std::strcmp(server->serverType, "CDS") != 0 ||
            !CSourceAccess::Server(*server, SourceUse::See))
            continue;
        SendTunnelRequest(verify, DORVAN_TUNNEL_ALARM_VERIFY, std::atoi(server->serverId));
    }
}

void CAlarmDlg::OnSendCdsCommand()
{
    auto* app = dynamic_cast<ILiveStripApp*>(AfxGetApp());
    if (app == nullptr || !app->IsLoginReady())
        return;
    if (!m_sendCds)
        m_sendCds = std::make_unique<CSendCDSDlg>([this] { SendToCds(); });
    // The dialog object is made once and kept; its window is tested separately, so it is created
    // again whenever the object has none.
    if (m_sendCds->GetSafeHwnd() == nullptr && !m_sendCds->Create(CSendCDSDlg::IDD, this))
        return;
    // The list is rebuilt on each command, also when the dialog is already open.
    m_sendCds->BuildCdsList();
    if (CCommonData* context = CCommonData::PeekInstance())
        context->AddPopup(m_sendCds->GetSafeHwnd());
}

void CAlarmDlg::SendToCds()
{
    for (int item = m_alarmList.GetItemCount() - 1; item >= 0; --item) {
        if ((m_alarmList.GetItemState(item, LVIS_SELECTED) & LVIS_SELECTED) == 0)
            continue;
        const auto found = m_alarms.find(static_cast<int>(m_alarmList.GetItemData(item)));
        if (found == m_alarms.end())
            continue;
        tagAlarmInfo& alarm = found->second;
        std::vector<int> sent;
        SendAlarmToCds(alarm.deviceId, alarm.channel, alarm.sourceClass, alarm.alarmType, alarm.time, sent);
        // The ids of this send take the place of the row's former list.
        alarm.forwards = std::move(sent);
    }
}

void CAlarmDlg::SendAlarmToCds(const char* deviceId, int channel, int deviceClass, int alarmType, int64_t time,
                               std::vector<int>& cdsIds)
{
    COrganizationDirectory* directory = CdsDirectory();
    if (directory == nullptr || !m_sendCds)
        return;
    CCommonData* context = CCommonData::PeekInstance();
    std::vector<tagCentreRelation> relations;
    if (auto* source = dynamic_cast<IAlarmLinkSource*>(context ? context->GetAlarmEngine() : nullptr))
        source->GetCentreRelationsOf(deviceId, relations);
    const tagForwardIndex index = ForwardIndexOf(alarmType, deviceClass);
    // A missing relation doesn't end a manual send: the null is passed on, because the receivers
    // come from the dialog's checked entries and not from the relation.
    const tagCentreRelation* relation = FindForwardRelation(relations, deviceId, channel, deviceClass, index.before);
    CTNLAlarm report;
    if (!FillTunnelAlarm(report, *directory, {deviceId, channel, deviceClass, alarmType, time}, relation,
                         ReportUserName()))
        return;
    std::vector<int> checked;
    m_sendCds->GetCheckedCds(checked);
    for (int cdsId : checked) {
        if (IsCdsAvailable(*directory, cdsId))
            SendTunnelRequest(report, DORVAN_TUNNEL_ALARM, cdsId);
        // The id is recorded even if its server was unavailable and got no report.
        cdsIds.push_back(cdsId);
    }
}
