/*
 * Joins a status with a timed notice; both setters can raise the version, but a notice running out
 * does not, so callers must also watch its end.
 */
#include "platform/window_title.h"

namespace kd {

void WindowTitle::SetStatus(std::string_view status) {
  if (status_ == status) return;
  status_.assign(status);
  ++version_;
}

void WindowTitle::ShowNotice(std::string_view notice, int64_t nowMs) {
  notice_.assign(notice);
  noticeEndMs_ = nowMs + NoticeMs;
  ++version_;
}

std::string WindowTitle::TextAt(int64_t nowMs) const {
  if (notice_.empty() || nowMs >= noticeEndMs_) return status_;
  std::string text = status_;
  text += Separator;
  text += notice_;
  return text;
}

}  // namespace kd
