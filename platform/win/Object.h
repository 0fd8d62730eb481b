#pragma once

// CObject and the run-time class information of the framework: the class name
// text, the base chain that IsKindOf walks, and creation by class for
// DECLARE_DYNCREATE classes (document templates create frames, views and
// documents that way).

#include "platform/win/WinTypes.h"

class CObject;

struct CRuntimeClass
{
    const char* m_lpszClassName;
    int m_nObjectSize;
    UINT m_wSchema;
    CObject* (*m_pfnCreateObject)();
    const CRuntimeClass* (*m_pfnGetBaseClass)();

    // A new object of this class, or nullptr when the class is not creatable.
    CObject* CreateObject() const;
    BOOL IsDerivedFrom(const CRuntimeClass* pBaseClass) const;
    const CRuntimeClass* GetBaseClass() const { return m_pfnGetBaseClass ? m_pfnGetBaseClass() : nullptr; }
    // A registered creatable class by name (IMPLEMENT_DYNCREATE registers it), or nullptr.
    static const CRuntimeClass* FromName(const char* lpszClassName);
};

class CObject
{
public:
    virtual ~CObject() = default;
    virtual const CRuntimeClass* GetRuntimeClass() const;
    BOOL IsKindOf(const CRuntimeClass* pClass) const;

    static const CRuntimeClass classCObject;
    static const CRuntimeClass* GetThisClass();

protected:
    CObject() = default;
    CObject(const CObject&) = default;
    CObject& operator=(const CObject&) = default;
};

#define RUNTIME_CLASS(class_name) (class_name::GetThisClass())

#define DECLARE_DYNAMIC(class_name)                                                                                    \
public:                                                                                                                \
    static const CRuntimeClass class##class_name;                                                                      \
    static const CRuntimeClass* GetThisClass();                                                                        \
    const CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(class_name)                                                                                  \
    DECLARE_DYNAMIC(class_name)                                                                                        \
    static CObject* CreateObject();

#define KAVO_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, pfnNew)                                               \
    const CRuntimeClass class_name::class##class_name = {#class_name, static_cast<int>(sizeof(class_name)), 0xFFFF,   \
                                                         pfnNew, &base_class_name::GetThisClass};                      \
    const CRuntimeClass* class_name::GetThisClass() { return &class_name::class##class_name; }                         \
    const CRuntimeClass* class_name::GetRuntimeClass() const { return &class_name::class##class_name; }

#define IMPLEMENT_DYNAMIC(class_name, base_class_name) KAVO_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, nullptr)

// Registers the class by name at static initialisation so CRuntimeClass::FromName finds it.
struct CRuntimeClassRegistrar
{
    explicit CRuntimeClassRegistrar(const CRuntimeClass* pClass);
};

#define IMPLEMENT_DYNCREATE(class_name, base_class_name)                                                               \
    CObject* class_name::CreateObject() { return new class_name; }                                                     \
    KAVO_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, &class_name::CreateObject)                               \
    static const CRuntimeClassRegistrar kavoRegister##class_name(&class_name::class##class_name);
