/*
 * Answers run-time type questions by walking a chain of class records, and finds creatable classes
 * by their name text. Each record holds a function that returns its base's record, so a walk ends
 * at CObject, whose function pointer is null. Registrars append to one list, which FromName
 * searches under the same mutex.
 */
#include "platform/win/Object.h"

#include <cstring>
#include <mutex>
#include <vector>

namespace {

// Classes register during static initialisation, before main(), so the list is
// built on first use and guarded for late registrations.
std::vector<const CRuntimeClass*>& Registry()
{
    static std::vector<const CRuntimeClass*> classes;
    return classes;
}

std::mutex& RegistryLock()
{
    static std::mutex lock;
    return lock;
}

} // namespace

const CRuntimeClass CObject::classCObject = {"CObject", static_cast<int>(sizeof(CObject)), 0xFFFF, nullptr, nullptr};

const CRuntimeClass* CObject::GetThisClass()
{
    return &classCObject;
}

const CRuntimeClass* CObject::GetRuntimeClass() const
{
    return &classCObject;
}

BOOL CObject::IsKindOf(const CRuntimeClass* pClass) const
{
    return GetRuntimeClass()->IsDerivedFrom(pClass);
}

CObject* CRuntimeClass::CreateObject() const
{
    return m_pfnCreateObject ? m_pfnCreateObject() : nullptr;
}

BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* pBaseClass) const
{
    // Records are compared by address, not by name. The walk starts at this record, so a class
    // counts as derived from itself, and a null argument gives FALSE.
    for (const CRuntimeClass* p = this; p; p = p->GetBaseClass()) {
        if (p == pBaseClass)
            return TRUE;
    }
    return FALSE;
}

const CRuntimeClass* CRuntimeClass::FromName(const char* lpszClassName)
{
    if (!lpszClassName)
        return nullptr;
    std::lock_guard<std::mutex> guard(RegistryLock());
    for (const CRuntimeClass* p : Registry()) {
        if (std::strcmp(p->m_lpszClassName, lpszClassName) == 0)
            return p;
    }
    return nullptr;
}

CRuntimeClassRegistrar::CRuntimeClassRegistrar(const CRuntimeClass* pClass)
{
    std::lock_guard<std::mutex> guard(RegistryLock());
    Registry().push_back(pClass);
}
