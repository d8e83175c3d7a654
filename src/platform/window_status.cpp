#include "platform/window_status.h"

#include <string>

#include "platform/backend.h"

namespace kd {

void SetWindowStatus(std::string_view status) { CurrentBackend().SetWindowStatus(std::string(status)); }

}  // namespace kd
