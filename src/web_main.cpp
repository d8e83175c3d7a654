// Kosmodyn for WebAssembly: in the page, the browser backend is registered
// and the page can ask whether an uploaded file is a parameter set; for
// Node.js (no backend registered) the program runs headless.
#include "app/startup.h"
#include "platform/backend.h"

#ifdef KD_WEB_PAGE
#include <emscripten.h>

#include <algorithm>

#include "engine/formats/parameter_record.h"
#include "engine/parameters.h"

namespace kd {
Backend* MakeWebBackend();
}

// 1 when the bytes are a parameter file that Open would take (its size and
// its values as the program's reader tests them), else 0.
extern "C" EMSCRIPTEN_KEEPALIVE int kd_web_is_parameter_file(const unsigned char* bytes, int size) {
  if (size != kd::ParameterFileSize) return 0;
  kd::ParameterFileRecord record{};
  std::copy_n(bytes, kd::ParameterFileSize, record.begin());
  kd::SimulationParameters set{};
  float zoom = 1.0f;
  return kd::DecodeParameterFile(record, set, zoom) ? 1 : 0;
}
#endif

int main(int argc, char** argv) {
#ifdef KD_WEB_PAGE
  kd::RegisterWindowBackend(&kd::MakeWebBackend);
#endif
  return kd::ProgramMain(argc, argv);
}
