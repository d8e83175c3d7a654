#include "engine/formats/help_file.h"

namespace kd {

namespace {

// A short text is filled to one page with lines holding a carriage return,
// which show as empty rows.
constexpr char FillerLine[] = "\r";

}  // namespace

bool HelpTextBuilder::Feed(std::span<const uint8_t> bytes) {
  for (const uint8_t byte : bytes) {
    if (lines_.size() == HelpFileMaxLines && !inLine_) return false;
    if (afterCr_) {
      afterCr_ = false;
      if (byte == '\n') continue;  // the second half of CR LF
    }
    if (!inLine_) {
      lines_.emplace_back();
      inLine_ = true;
    }
    if (byte == '\r' || byte == '\n') {
      inLine_ = false;
      afterCr_ = byte == '\r';
    } else if (lines_.back().size() < static_cast<size_t>(HelpFileLineLength)) {
      lines_.back().push_back(static_cast<char>(byte));
    }
  }
  return lines_.size() < HelpFileMaxLines || inLine_;
}

std::vector<std::string> HelpTextBuilder::Finish() {
  inLine_ = false;
  while (lines_.size() < HelpFileMinLines) lines_.emplace_back(FillerLine);
  return std::move(lines_);
}

std::vector<std::string> ParseHelpText(std::span<const uint8_t> bytes) {
  HelpTextBuilder builder;
  builder.Feed(bytes);
  return builder.Finish();
}

}  // namespace kd
