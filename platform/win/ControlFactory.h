#pragma once

// Window classes with a widget of their own (the common controls): CWnd::CreateEx
// looks the class name up here (case-insensitively) and lets the creator make
// the widget. A creator hands its widget over with kavo::win::SetCreatedWidget
// (platform/win/detail/WndAccess.h); FALSE fails the creation. Classes not
// registered get a plain window.

#include "platform/win/WinUser.h"

class CWnd;

using ControlCreator = BOOL (*)(CWnd* pWnd, const CREATESTRUCT& cs);

// Registers (or replaces) the creator of a class; safe before main().
void AfxRegisterControlClass(LPCTSTR lpszClassName, ControlCreator creator);
// The creator of a class, or nullptr. The first call registers the common
// controls.
ControlCreator AfxFindControlClass(LPCTSTR lpszClassName);
