#pragma once

// The Others menu's Language submenu: every language whose file is there (as
// the local settings offer them), the one the next start takes ticked. A
// language picked is kept for the next start ("KSoft_Config.ini" of the
// program folder): the texts on screen stay in the language they were made
// in, so the user is told that it changes then.

#include "platform/win/Menu.h"
#include "platform/win/Wnd.h"
#include "res/resource.h"

// The items' commands: ID_OTHERS_CHINESE + code - 1 for the codes 1 to 8.
inline constexpr UINT kLanguageItemLast = ID_OTHERS_CHINESE + 7;

// Fills the Language submenu of the Others popup anew and ticks the language
// the next start takes.
void FillLanguageMenu(CMenu* others);

// The language code of an item's command, 0 for another command.
int LanguageOfCommand(UINT command);

// Keeps the language for the next start and says so over owner; the
// language in use picked again only undoes a choice not yet taken. A write
// that failed is told, naming the file.
void PickLanguage(CWnd& owner, int code);
