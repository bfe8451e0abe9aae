#pragma once

#include "platform/status_code.h"

namespace vibcnt::program {

// The message text for a status code, with its printf-style placeholders
// (%d for the unit number, %s for the unit's file name or the event's name)
// and its own CR LF. A code outside the catalogue gets a generic text that
// still names the unit.
const char* messageText(StatusCode code);

}  // namespace vibcnt::program
