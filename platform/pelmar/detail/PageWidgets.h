#pragma once

// Private to platform/pelmar: the widgets of the configuration pages.

#include <QString>
#include <QWidget>

#include <string>

class CConfigModule;

// The device page: the world's devices in a list, the selected one in a few
// fields, and add/save/remove. selectId, when not empty, is selected first.
QWidget* BuildDevicePage(CConfigModule& module, const std::string& selectId, QWidget* parent);
// The user page: users, their password and flags, and the devices granted.
QWidget* BuildUserPage(CConfigModule& module, QWidget* parent);
// A page with nothing to edit in this module: its title and a short note.
QWidget* BuildInfoPage(CConfigModule& module, const QString& title, QWidget* parent);

// A translated text of the module as a QString.
QString PageText(const CConfigModule& module, const wchar_t* english);
