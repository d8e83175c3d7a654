// The window's title bar: the backend shows it (or keeps it, headless).
#include "platform/backend.h"
#include "platform/system.h"

namespace kd {

void SetWindowStatus(std::string_view text) { CurrentBackend().SetWindowStatus(text); }

void ShowWindowNotice(std::string_view text) { CurrentBackend().ShowWindowNotice(text); }

}  // namespace kd
