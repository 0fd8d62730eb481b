#pragma once

#include "platform/win/Document.h"

// The document of the single-document shell: it holds no data.
class CKavoVideoMonitorDoc : public CDocument
{
    DECLARE_DYNCREATE(CKavoVideoMonitorDoc)

public:
    BOOL OnNewDocument() override;

protected:
    DECLARE_MESSAGE_MAP()
};
