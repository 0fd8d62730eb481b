#pragma once

// Everything of the Windows layer, as one include (the role of afxwin.h).

#include "platform/win/AtomicFile.h"
#include "platform/win/CString.h"
#include "platform/win/Clock.h"
#include "platform/win/CodePage.h"
#include "platform/win/File.h"
#include "platform/win/FileApi.h"
#include "platform/win/Format.h"
#include "platform/win/Geometry.h"
#include "platform/win/HandleTable.h"
#include "platform/win/Process.h"
#include "platform/win/Profile.h"
#include "platform/win/Sync.h"
#include "platform/win/Thread.h"
#include "platform/win/Time.h"
#include "platform/win/UiHook.h"
#include "platform/win/WinCrt.h"
#include "platform/win/WinError.h"
#include "platform/win/WinTypes.h"
