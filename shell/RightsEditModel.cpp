/*
 * Keeps the rights tree as a flat table in which each item names its parent by index. Load copies
 * a rights record into the buffer, Click and ToggleSelectAll change it, and Save turns it back
 * into a record.
 */
#include "shell/RightsEditModel.h"

#include <cstring>

const CRightsEditModel::tagItem CRightsEditModel::kItems[kItemCount] = {
    {L"MainMonitor", -1},   {L"MonitorProject", 0},  {L"Task", 1},           {L"Plan", 1},
    {L"Imput&Output", 1},   {L"query", 0},           {L"PlaybackType", 5},   {L"Reocrd download", 5},
    {L"LocalFileSearch", 5}, {L"SearchAlarm", 5},    {L"AlarmWindow", 0},    {L"RelateConfig", 10},
    {L"AlarmGlobal", 11},   {L"AlarmRelate", 11},    {L"AlarmConfig", 10},   {L"AlarmTask", 14},
    {L"AlarmPlan", 14},     {L"AlarmInputOutput", 10}, {L"AlarmOnOff", 10},  {L"TaskAlarmOnOff", 10},
    {L"Emap", 0},           {L"Settings", 0},        {L"LogSearch", 21},     {L"LocalSetting", 21},
    {L"Imput&Output", 21},  {L"User", 0},            {L"Exit", 0},
};

void CRightsEditModel::Load(const tagUserRights& rights)
{
    std::memset(m_buffer, 0, sizeof m_buffer);
    std::memcpy(m_buffer, rights.bytes, tagUserRights::kSize);
}

void CRightsEditModel::SetBelow(int item, BYTE value)
{
    // An item lies below the given one when its chain of parents meets it. For item 10, item 12
    // climbs to 11 and then to 10, so it is set. The given item itself is not changed, because the
    // climb starts at the parent.
    for (int i = 0; i < kItemCount; ++i)
        for (int up = kItems[i].parent; up >= 0; up = kItems[up].parent)
            if (up == item) {
                m_buffer[i] = value;
                break;
            }
}

bool CRightsEditModel::Click(int item)
{
    if (item <= 0 || item >= kItemCount)
        return false;
    if (m_buffer[item]) {
        m_buffer[item] = 0;
        SetBelow(item, 0);
    } else {
        // Clicking the clear item 12 sets 12, 11, 10 and 0, so a checked item never hangs under a
        // clear parent.
        for (int up = item; up >= 0; up = kItems[up].parent)
            m_buffer[up] = 1;
        SetBelow(item, 1);
    }
    return true;
}

LPCTSTR CRightsEditModel::ToggleSelectAll()
{
    m_bSelectAll = !m_bSelectAll;
    std::memset(m_buffer, m_bSelectAll, sizeof m_buffer);
    if (m_bSelectAll)
        return L"NotSelectAll";
    m_buffer[RIGHT_MAIN_MONITOR] = 1;
    return L"SelectAll";
}

tagUserRights CRightsEditModel::Save() const
{
    tagUserRights rights{};
    // Stored as exactly 0 or 1, since QuitButtonStates compares with 1.
    for (int i = 0; i < kItemCount; ++i)
        rights.bytes[i] = m_buffer[i] ? 1 : 0;
    rights.bytes[RIGHT_RESERVED] = 0;
    return rights;
}
