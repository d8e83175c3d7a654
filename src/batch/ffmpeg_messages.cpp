#include "batch/ffmpeg_messages.h"

extern "C" {
#include <libavutil/log.h>
}

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace kd::batch {

namespace {

std::mutex lock;  // encoders log from their own threads too
std::string last;
bool lineEnded = true;

void Keep(void*, int level, const char* format, va_list arguments) {
  if (level > AV_LOG_ERROR) return;
  char text[1024];
  std::vsnprintf(text, sizeof text, format, arguments);
  std::lock_guard<std::mutex> hold(lock);
  // A line may come in several calls: only a finished one starts anew.
  if (lineEnded) last.clear();
  last += text;
  lineEnded = !last.empty() && last.back() == '\n';
  while (!last.empty() && (last.back() == '\n' || last.back() == '\r')) last.pop_back();
}

}  // namespace

void KeepFfmpegMessages() { av_log_set_callback(Keep); }

std::string LastFfmpegMessage() {
  std::lock_guard<std::mutex> hold(lock);
  return last;
}

}  // namespace kd::batch
