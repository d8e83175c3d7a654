// Acting on Ctrl+Break and Print Screen requests: every poll for input and
// every delay calls this after the backend's poll.
#pragma once

namespace kd {

void ServicePendingRequests();

}  // namespace kd
