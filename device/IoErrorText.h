#pragma once
// Why a file operation failed, in words a user of the program reads: the
// common causes in Russian, the system's own text only for the rare rest.

#include <string>
#include <system_error>

namespace bresk {

// The cause of error in Russian, such as "на диске нет места"; the system's
// text for causes without a Russian name; empty for no error.
std::string IoErrorText(const std::error_code& error);

// The cause of the last failed C library call, from errno, the same way.
std::string LastIoErrorText();

}  // namespace bresk
