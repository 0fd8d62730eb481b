#pragma once

// A file dialog's filter as Windows writes it, as Qt takes it.

#include "platform/win/CString.h"

#include <QString>

namespace kavo::win {

// "Text (*.txt)|*.txt|All|*.*||" -> "Text (*.txt);;All (*.*)".
QString QtFileFilter(const CString& filter);

} // namespace kavo::win
