/*
 * Registers a document class that adds nothing to the framework's own document handling.
 */
#include "shell/KavoVideoMonitorDoc.h"

IMPLEMENT_DYNCREATE(CKavoVideoMonitorDoc, CDocument)

BEGIN_MESSAGE_MAP(CKavoVideoMonitorDoc, CDocument)
END_MESSAGE_MAP()

BOOL CKavoVideoMonitorDoc::OnNewDocument()
{
    return CDocument::OnNewDocument();
}
