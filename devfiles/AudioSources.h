#pragma once
// Which of a save's copies are audio the device plays, for the check that
// runs before the save's question.

#include <string>
#include <vector>

#include "devfiles/SaveRequest.h"

namespace bresk {

// The sources of the save's message and scheduled-file copies (not the
// firmware image), each path once, in the order of the copies.
std::vector<std::string> AudioSourcesOf(const SaveRequest& request);

}  // namespace bresk
