// The help text reader on arbitrary bytes: it must hold 19..250 lines of at
// most 76 characters, and give the same text however the bytes are split
// into the pieces a file reader hands over.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>

#include "engine/formats/help_file.h"
#include "ui/help_text.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static auto whole = std::make_unique<kd::HelpText>();
  static auto pieces = std::make_unique<kd::HelpText>();
  const std::span<const uint8_t> bytes(data, size);
  kd::AssignHelpLines(*whole, kd::ParseHelpText(bytes));

  Check(whole->LineCount >= kd::HelpPageRows && whole->LineCount <= kd::HelpMaxLines);
  for (int line = 1; line <= kd::HelpMaxLines; ++line)
    Check(whole->Lines[line].size() <= static_cast<size_t>(kd::HelpLineLength));

  // Split at a place chosen by the first byte, then feed the rest in two.
  const size_t split = size == 0 ? 0 : data[0] % (size + 1);
  kd::HelpTextBuilder builder;
  if (builder.Feed(bytes.first(split))) builder.Feed(bytes.subspan(split));
  kd::AssignHelpLines(*pieces, builder.Finish());
  Check(pieces->LineCount == whole->LineCount);
  for (int line = 1; line <= whole->LineCount; ++line) Check(pieces->Lines[line] == whole->Lines[line]);
  return 0;
}
