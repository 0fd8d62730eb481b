/*
 * Forwards an alarm to the CDS servers of its relation and posts the talk and message texts that
 * the relation asks for. ForwardAlarm has two conditions, the global output flag for the kind of
 * alarm and a relation for its source; without either it returns no ids. The reports go out first
 * and the texts after them, so a failure in the texts leaves the returned ids intact.
 * ReportUserName supplies the user name for these reports as well as for manual sends and
 * verifications.
 */
#include "alarm/centre/AlarmDlg.h"

#include "alarm/centre/AlarmForwardRules.h"
#include "alarm/centre/AlarmVideoItems.h"
#include "core/context/CommonData.h"
#include "core/language/InitLanguage.h"
#include "core/roles/AlarmLinkSource.h"
#include "core/roles/BottomToolTargets.h"
#include "organisation/model/OrgDirectoryPart.h"
#include "organisation/model/OrganizationDirectory.h"
#include "platform/dorvan/Dorvan.h"
#include "platform/win/CodePage.h"
#include "platform/win/Time.h"
#include "platform/win/WinApp.h"
#include "tvwall/TNLAlarm.h"
#include "tvwall/TunnelRequest.h"

namespace {

IAlarmLinkSource* ForwardLinkSource()
{
    CCommonData* context = CCommonData::PeekInstance();
    return dynamic_cast<IAlarmLinkSource*>(context ? context->GetAlarmEngine() : nullptr);
}

// Without a context or its m_dorvan the request is dropped and the caller isn't told.
void PostTextRequest(const tagLogicMsg& request)
{
    CCommonData* context = CCommonData::PeekInstance();
    if (context != nullptr && context->m_dorvan != nullptr)
        context->m_dorvan->PostRequest(&request);
}

} // namespace

std::string CAlarmDlg::ReportUserName()
{
    auto* app = dynamic_cast<IBottomToolApp*>(AfxGetApp());
    // An application object without this role yields an empty name, and the reports are still
    // sent.
    if (app == nullptr)
        return {};
    const CString user = app->GetLoginUser();
    return kavo::ToNarrow(std::wstring_view(user.GetString(), user.GetLength()));
}

std::vector<int> CAlarmDlg::ForwardAlarm(const char* deviceId, int channel, int sourceClass, int alarmType,
                                         int64_t time)
{
    std::vector<int> cdsIds;
    COrganizationDirectory* directory = GetOrgDirectory(CCommonData::PeekInstance());
    IAlarmLinkSource* source = ForwardLinkSource();
    if (directory == nullptr || source == nullptr)
        return cdsIds;
    // The two members are not interchangeable: before selects the relation, after selects the
    // global entry and is passed on for the texts.
    const tagForwardIndex index = ForwardIndexOf(alarmType, sourceClass);
    std::vector<tagCentreGlobal> globals;
    source->GetCentreGlobals(globals);
    const tagCentreGlobal* global = FindCentreGlobal(globals, index.after);
    if (global == nullptr || (global->flags & kGlobalAlarmOutput) == 0)
        return cdsIds;
    std::vector<tagCentreRelation> relations;
    source->GetCentreRelationsOf(deviceId, relations);
    const tagCentreRelation* relation = FindForwardRelation(relations, deviceId, channel, sourceClass, index.before);
    // The relation names the receivers and the text outputs, so without it there is nothing to
    // send, unlike in SendAlarmToCds.
    if (relation == nullptr)
        return cdsIds;

    const tagForwardAlarm alarm{deviceId, channel, sourceClass, alarmType, time};
    CTNLAlarm report;
    // If the report can't be filled, the text outputs are skipped too.
    if (!FillTunnelAlarm(report, *directory, alarm, relation, ReportUserName()))
        return cdsIds;
    for (int cdsId : relation->cdsIds) {
        if (IsCdsAvailable(*directory, cdsId))
            SendTunnelRequest(report, DORVAN_TUNNEL_ALARM, cdsId);
        // Unavailable servers are listed as well, so the result holds all the ids of the relation
        // and a later verification can try them again.
        cdsIds.push_back(cdsId);
    }

    // The names and texts are looked up only if some output will use them.
    if (relation->talkOutputs.empty() && relation->messageOutputs.empty())
        return cdsIds;
    tagForwardSource names;
    LookUpForwardSource(*directory, alarm, relation->nodeType == 4, names);
    SYSTEMTIME now{};
    // The parts passed for the texts are taken from the local clock now, not from the alarm's
    // time.
    GetLocalTime(&now);
    std::tm parts{};
    // std::tm counts years from 1900 and months from 0, so March 2024 becomes 124 and 2.
    parts.tm_year = now.wYear - 1900;
    parts.tm_mon = now.wMonth - 1;
    parts.tm_mday = now.wDay;
    parts.tm_hour = now.wHour;
    parts.tm_min = now.wMinute;
    parts.tm_sec = now.wSecond;
    tagAlarmTexts texts;
    CInitLanguage* language = CInitLanguage::GetInstance();
    // The reports have already gone out at this point, so the ids are returned even if no text
    // could be built.
    if (!BuildAlarmTexts(*directory, alarm, index.after, names, parts,
                         [language](const wchar_t* key) { return language->GetText(key); }, texts))
        return cdsIds;
    const std::string spoken = AlarmTextAnsi(texts.spoken);
    const std::string message = AlarmTextAnsi(texts.message);
    for (const tagCentreRelation::tagTalkOutput& output : relation->talkOutputs)
        PostTextRequest(MakeTalkTextRequest(output, spoken));
    for (const tagCentreRelation::tagMessageOutput& output : relation->messageOutputs)
        PostTextRequest(MakeMessageTextRequest(output, message));
    return cdsIds;
}
