#pragma once
// The window's debug lines. They are off unless switched on with
// QT_LOGGING_RULES="bresk.debug=true", so a field PC writes nothing.

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcBresk)
