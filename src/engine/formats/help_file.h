// The help and introduction files: lines ended by CR LF, a lone LF or a lone
// CR, of which a reader keeps at most 250, each cut to 76 characters, and
// fills a short text with lines holding a carriage return up to 19.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace kd {

constexpr int HelpFileMaxLines = 250;
constexpr int HelpFileLineLength = 76;
constexpr int HelpFileMinLines = 19;  // one page of the viewer

// Takes a file piece by piece, so that a reader stops as soon as 250 lines
// are complete, however large the file is.
class HelpTextBuilder {
 public:
  // Returns false once no further bytes can be taken (250 lines held).
  bool Feed(std::span<const uint8_t> bytes);
  // The end of the file: the last unended line counts, fillers follow.
  std::vector<std::string> Finish();

 private:
  std::vector<std::string> lines_;
  bool inLine_ = false;   // a line has been started and not yet ended
  bool afterCr_ = false;  // the last byte ended a line with CR: an LF now belongs to it
};

std::vector<std::string> ParseHelpText(std::span<const uint8_t> bytes);

}  // namespace kd
