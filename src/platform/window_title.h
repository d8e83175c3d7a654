// The text of the window's title bar, kept by the backends: the program's
// status and, for a few seconds after it, a notice such as "saved X.PCX".
// The clock is the backend's (virtual when headless).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kd {

class WindowTitle {
 public:
  static constexpr int64_t NoticeMs = 4000;
  static constexpr std::string_view Separator = " - ";

  void SetStatus(std::string_view status);
  void ShowNotice(std::string_view notice, int64_t nowMs);
  // The title at nowMs: the status, then the notice while it lasts.
  std::string TextAt(int64_t nowMs) const;
  // When the notice runs out (the title then changes); 0 without one.
  int64_t NoticeEndMs() const { return notice_.empty() ? 0 : noticeEndMs_; }
  // Grows with every change of the status or notice.
  uint64_t Version() const { return version_; }

 private:
  std::string status_ = "Kosmodyn";
  std::string notice_;
  int64_t noticeEndMs_ = 0;
  uint64_t version_ = 0;
};

}  // namespace kd
