#include "ui/Logging.h"

// Information and above by default: debug lines only when asked for.
Q_LOGGING_CATEGORY(lcBresk, "bresk", QtInfoMsg)
