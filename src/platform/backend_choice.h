// Which backend the platform uses: a quiet stand-in until start-up chooses
// the window or the headless one.
#pragma once

#include "platform/backend.h"

namespace kd {

void UseBackend(Backend* backend);   // takes ownership for the rest of the program
BackendFactory WindowBackendFactory();  // nullptr when none was registered

}  // namespace kd
