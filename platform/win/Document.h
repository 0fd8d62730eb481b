/*
 * Holds a document's title, modified flag and views, and tells the views of changes through
 * UpdateAllViews. OnNewDocument and OnCloseDocument both go through the virtual DeleteContents,
 * the hook where a subclass drops its data.
 */
#pragma once

// CDocument: the data side of the single-document shell; it knows its views.

#include "platform/win/CString.h"
#include "platform/win/MessageMap.h"

#include <vector>

class CView;
class CDocTemplate;

class CDocument : public CCmdTarget
{
    DECLARE_DYNCREATE(CDocument)

public:
    CDocument();
    ~CDocument() override;

    virtual BOOL OnNewDocument();
    virtual void OnCloseDocument();
    virtual void DeleteContents();

    void AddView(CView* pView);
    void RemoveView(CView* pView);
    // Refers to the live list: AddView or RemoveView during a loop over it can invalidate the
    // iterators.
    const std::vector<CView*>& GetViews() const { return m_viewList; }
    // Calls OnUpdate of every view but pSender.
    void UpdateAllViews(CView* pSender, LPARAM lHint = 0, CObject* pHint = nullptr);

    const CString& GetTitle() const { return m_strTitle; }
    virtual void SetTitle(LPCTSTR lpszTitle);
    BOOL IsModified() const { return m_bModified; }
    // Stores the flag and nothing more; the views are not told.
    void SetModifiedFlag(BOOL bModified = TRUE) { m_bModified = bModified; }
    CDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }

    CDocTemplate* m_pDocTemplate;

protected:
    DECLARE_MESSAGE_MAP()

    CString m_strTitle;
    BOOL m_bModified;
    std::vector<CView*> m_viewList;
};
