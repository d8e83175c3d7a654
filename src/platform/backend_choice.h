// Which backend the platform uses: a quiet stand-in until start-up chooses
// the window or the headless one.
#pragma once

#include "platform/backend.h"

namespace kd {

void UseBackend(Backend* backend);      // must live as long as it is used; nullptr: the stand-in
BackendFactory WindowBackendFactory();  // nullptr when none was registered

}  // namespace kd
