// The stand-in backend until start-up chooses one: input never arrives,
// delays return at once and the screen opens without being shown, so that
// drawing and console code can run (and be tested) without any backend.
#pragma once

#include "platform/backend.h"

namespace kd {

class QuietBackend final : public Backend {
 public:
  bool IsHeadless() const override { return true; }
  bool OpenDisplay(std::string&) override { return true; }
  void Poll(bool) override {}
  void IdleMousePoll() override {}
  void Delay(int) override {}
  int64_t NowMilliseconds() override { return LocalTimeMilliseconds(); }
  void Flush() override {}
  void Close() override {}
};

}  // namespace kd
