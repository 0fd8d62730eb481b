#pragma once

// Resources of the program, compiled from res/KavoVideoMonitor.rc into tables
// at build time: dialog templates, menus, the string table, icons, bitmaps
// and cursors, found by id.

#include "platform/win/CString.h"
#include "platform/win/ResourceTable.h"
#include "platform/win/WinTypes.h"

// A resource id passed where a name is expected, as Windows does it.
inline LPTSTR MAKEINTRESOURCE(UINT_PTR id)
{
    return reinterpret_cast<LPTSTR>(static_cast<UINT_PTR>(static_cast<WORD>(id)));
}
inline bool IS_INTRESOURCE(LPCTSTR name)
{
    return (reinterpret_cast<UINT_PTR>(name) >> 16) == 0;
}

inline constexpr UINT IMAGE_BITMAP = 0;
inline constexpr UINT IMAGE_ICON = 1;
inline constexpr UINT IMAGE_CURSOR = 2;
inline constexpr UINT LR_DEFAULTCOLOR = 0x0000;
inline constexpr UINT LR_LOADFROMFILE = 0x0010;
inline constexpr UINT LR_DEFAULTSIZE = 0x0040;
inline constexpr UINT LR_CREATEDIBSECTION = 0x2000;
inline constexpr UINT LR_SHARED = 0x8000;

// The module handle of the program (there is one module; any value is accepted).
HINSTANCE AfxGetResourceHandle();

// A string of the string table into a buffer (cut to the buffer, always
// terminated); returns the characters copied, 0 when there is no such string.
int LoadString(HINSTANCE hInstance, UINT uID, LPTSTR lpBuffer, int cchBufferMax);
// A string of the string table, or nullptr.
LPCTSTR FindResourceString(UINT uID);

// Icons and cursors of the tables; they are shared (DestroyIcon leaves them).
HICON LoadIcon(HINSTANCE hInstance, LPCTSTR lpIconName);
HBITMAP LoadBitmap(HINSTANCE hInstance, LPCTSTR lpBitmapName);
// A resource (by id) or a file (LR_LOADFROMFILE) as a bitmap, icon or cursor;
// cx/cy 0 keep the picture's size (icons: the default size with LR_DEFAULTSIZE).
HANDLE LoadImage(HINSTANCE hInstance, LPCTSTR name, UINT type, int cx, int cy, UINT fuLoad);
HICON LoadIconFromFile(LPCTSTR path, int cx, int cy);
BOOL DestroyIcon(HICON hIcon);
HICON CopyIcon(HICON hIcon);
// An icon's width and height, or (0, 0) for no icon.
CSize GetIconSize(HICON hIcon);

// The records the dialog and menu code builds from.
const kavo::res::DialogEntry* FindDialogResource(UINT id);
const kavo::res::MenuResource* FindMenuResource(UINT id);
const kavo::res::ImageResource* FindImageResource(UINT id, kavo::res::ImageKind kind);
