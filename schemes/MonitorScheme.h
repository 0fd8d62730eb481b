#pragma once

#include "schemes/MonitorSchemeFile.h"
#include "schemes/SchemePlan.h"
#include "schemes/SchemeSend.h"
#include "schemes/SchemeTask.h"

class TiXmlDocument;
class TiXmlElement;

// Results of LoadFile and SaveFile.
enum MonitorSchemeResult : int
{
    MONITORSCHEME_OK = 0,
    MONITORSCHEME_INVALID_PARAM = -101,
    MONITORSCHEME_FILE_FAILED = -102,
    MONITORSCHEME_NO_ROOT = -201,
    MONITORSCHEME_NO_ATTRIBUTE = -202,
};

// The scheme document: tasks, plans, TV-wall send sets and configurations,
// each list with the one cursor its users share. It stores, finds, numbers and
// deletes; it knows nothing of windows or devices. Names and texts are ANSI
// code-page bytes compared byte for byte. Interface thread only.
class CMonitorScheme : public IMonitorSchemeFile
{
public:
    CMonitorScheme();
    CMonitorScheme(const CMonitorScheme&) = delete;
    CMonitorScheme& operator=(const CMonitorScheme&) = delete;
    ~CMonitorScheme() override;

    // The MonitorScheme XML file (MonitorSchemeXml.cpp).
    int LoadFile(const char* path) override;
    int SaveFile(const char* path) override;
    int ParseScheme(TiXmlElement* root);
    void BuildScheme(TiXmlDocument& document);
    const char* GetLastError() const { return m_szLastError; }

    bool PlanExists(const char* name) const { return FindPlan(name) != nullptr; }
    CSchemePlan* FindPlan(const char* name) const;
    CSchemePlan* FindPlanById(int id) const { return m_Plans.FindId(id); }
    CSchemePlan* AddPlan(const char* name);
    int DeletePlan(const char* name);
    void ClearPlans() override;
    CSchemePlan* GetFirstPlan() { return m_Plans.GetFirst(); }
    CSchemePlan* GetNextPlan() { return m_Plans.GetNext(); }
    long GetPlanCount() const { return m_Plans.Count(); }

    bool TaskExists(const char* name) const { return FindTask(name) != nullptr; }
    CSchemeTask* FindTask(const char* name) const;
    CSchemeTask* FindTaskById(int id) const { return m_Tasks.FindId(id); }
    // No window records are made: the caller follows with SetWindowCount.
    CSchemeTask* AddTask(const char* name, int windowCount);
    // -1 when no task has the name; else unlinks it, removes the first item
    // naming it from every plan and deletes it: 0. A null name: 0.
    int DeleteTask(const char* name);
    void ClearTasks() override;
    CSchemeTask* GetFirstTask() { return m_Tasks.GetFirst(); }
    CSchemeTask* GetNextTask() { return m_Tasks.GetNext(); }
    long GetTaskCount() const { return m_Tasks.Count(); }

    bool SendExists(const char* name) const { return FindSend(name) != nullptr; }
    CSchemeSend* FindSend(const char* name) const;
    CSchemeSend* FindSendById(int id) const { return m_Sends.FindId(id); }
    CSchemeSend* AddSend(const char* name, int type, int oper, int time, int tvid);
    // Deletes the first send set with the given one's name: 0; -1 for null.
    int DeleteSend(const CSchemeSend* send);
    void ClearSends();
    CSchemeSend* GetFirstSend() { return m_Sends.GetFirst(); }
    CSchemeSend* GetNextSend() { return m_Sends.GetNext(); }
    long GetSendCount() const { return m_Sends.Count(); }

    bool ConfigExists(const char* name) const;
    CSchemeConfig* FindConfigById(int id) const { return m_Configs.FindId(id); }
    // A given id other than 0 is used as it is, even when it is taken.
    CSchemeConfig* AddConfig(const char* name, int windowCount, int id, int type, int wndNO, int num);
    int DeleteConfig(const CSchemeConfig* config);
    void ClearConfigs() override;
    CSchemeConfig* GetFirstConfig() { return m_Configs.GetFirst(); }
    CSchemeConfig* GetNextConfig() { return m_Configs.GetNext(); }
    long GetConfigCount() const { return m_Configs.Count(); }

    // The smallest free id from 1 to 100 (then one above the largest);
    // walking moves the list's cursor.
    int NextFreeTaskId() { return m_Tasks.NextFreeId(); }
    int NextFreePlanId() { return m_Plans.NextFreeId(); }
    int NextFreeSendId() { return m_Sends.NextFreeId(); }
    int NextFreeConfigId() { return m_Configs.NextFreeId(); }

    // The editors refuse a new task or plan once a list holds this many.
    static constexpr int kMaxElements = CSchemeList<CSchemeTask>::kIdLimit;

    // The "idCreator" counters: read from and written to the file only.
    int m_nTaskIdCreator = 0;
    int m_nPlanIdCreator = 0;
    int m_nSendIdCreator = 0;
    int m_nConfigIdCreator = 0;

private:
    void SetLastError(const char* text);
    int MissingAttribute(const char* name);
    int ParseTasks(TiXmlElement* root);
    int ParsePlans(TiXmlElement* root);
    int ParseSends(TiXmlElement* root);
    int ParseConfigs(TiXmlElement* root);
    int ParseWindows(TiXmlElement* layoutElement, CSchemeLayout& layout, bool titles);

    CSchemeList<CSchemePlan> m_Plans;
    CSchemeList<CSchemeTask> m_Tasks;
    CSchemeList<CSchemeSend> m_Sends;
    CSchemeList<CSchemeConfig> m_Configs;
    char m_szLastError[1024] = {};
};
