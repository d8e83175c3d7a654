#include "ui/help_text.h"

#include <algorithm>

namespace kd {

namespace {

// A short text is filled to one page with lines holding a carriage return,
// which show as empty rows.
constexpr char FillerLine[] = "\r";

}  // namespace

HelpTextBuilder::HelpTextBuilder(HelpText& text) : text_(text) {}

bool HelpTextBuilder::Feed(std::span<const uint8_t> bytes) {
  for (const uint8_t byte : bytes) {
    if (count_ == HelpMaxLines && !inLine_) return false;
    if (afterCr_) {
      afterCr_ = false;
      if (byte == '\n') continue;  // the second half of CR LF
    }
    if (!inLine_) {
      ++count_;
      text_.Lines[count_].clear();
      inLine_ = true;
    }
    if (byte == '\r' || byte == '\n') {
      inLine_ = false;
      afterCr_ = byte == '\r';
    } else if (text_.Lines[count_].size() < static_cast<size_t>(HelpLineLength)) {
      text_.Lines[count_].push_back(static_cast<char>(byte));
    }
  }
  return count_ < HelpMaxLines || inLine_;
}

void HelpTextBuilder::Finish() {
  inLine_ = false;
  while (count_ < HelpPageRows) text_.Lines[++count_] = FillerLine;
  for (int line = count_ + 1; line <= HelpMaxLines; ++line) text_.Lines[line].clear();
  text_.LineCount = static_cast<int16_t>(count_);
}

void ParseHelpText(std::span<const uint8_t> bytes, HelpText& text) {
  HelpTextBuilder builder(text);
  builder.Feed(bytes);
  builder.Finish();
}

bool CanMove(const HelpText& text, HelpMove move) {
  const int lastTop = text.LineCount - HelpPageStep;
  switch (move) {
    case HelpMove::LineUp: return text.TopLine > 1;
    case HelpMove::LineDown: return text.TopLine < lastTop;
    case HelpMove::PageUp:
    case HelpMove::FirstPage: return text.TopLine != 1;
    case HelpMove::PageDown:
    case HelpMove::LastPage: return text.TopLine != lastTop;
  }
  return false;
}

int16_t MovedTopLine(const HelpText& text, HelpMove move) {
  const int lastTop = text.LineCount - HelpPageStep;
  int top = text.TopLine;
  switch (move) {
    case HelpMove::LineUp: top -= 1; break;
    case HelpMove::LineDown: top += 1; break;
    case HelpMove::PageUp: top = std::max(top - HelpPageStep, 1); break;
    // From a section near the end this moves the page back to end at the last line.
    case HelpMove::PageDown: top = std::min(top + HelpPageStep, lastTop); break;
    case HelpMove::FirstPage: top = 1; break;
    case HelpMove::LastPage: top = lastTop; break;
  }
  return static_cast<int16_t>(top);
}

const std::string* LineInRow(const HelpText& text, int row) {
  const int line = text.TopLine + row - 1;
  if (line < 1 || line > text.LineCount || line > HelpMaxLines) return nullptr;
  return &text.Lines[line];
}

std::string SectionLine(std::string_view menuItemText) {
  std::string_view name = menuItemText.substr(std::min<size_t>(1, menuItemText.size()));
  name = name.substr(0, name.find("  "));
  return "-" + std::string(name);
}

int FindSectionLine(const HelpText& text, std::string_view target) {
  for (int line = 1; line <= text.LineCount && line <= HelpMaxLines; ++line)
    if (text.Lines[line] == target) return line;
  return 0;
}

}  // namespace kd
