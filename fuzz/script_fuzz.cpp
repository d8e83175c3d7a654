// The headless script reader on any bytes: it either gives events or an
// error naming a line, and what it gives stays within the script's limits.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/headless/script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using kd::headless::ScriptEvent;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const kd::headless::ParsedScript script = kd::headless::ParseScript(text);
  if (!script.Error.empty() && !script.Events.empty()) std::abort();
  // At most two events per byte of script (a click is two).
  if (script.Events.size() > 2 * size) std::abort();
  for (const ScriptEvent& event : script.Events) {
    if (event.Column < 0 || event.Column > 79 || event.Row < 0 || event.Row > 24) std::abort();
    if (event.Milliseconds < 0 || event.Milliseconds > 86400000) std::abort();
    if (event.Line < 1) std::abort();
    if (kd::headless::IsDumpEvent(event.What) && event.Path.empty()) std::abort();
  }
  return 0;
}
