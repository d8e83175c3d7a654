// How the program ends on bad input: one line for the user and an exit
// status. Everything below main throws a Failure; main prints its message.
#pragma once

#include <stdexcept>
#include <string>

namespace kd::batch {

constexpr int ExitOk = 0;
constexpr int ExitFailed = 1;  // a file that cannot be read or written, a run that failed
constexpr int ExitUsage = 2;   // a command line or option value that makes no sense

struct Failure : std::runtime_error {
  Failure(const std::string& message, int status) : std::runtime_error(message), Status(status) {}
  int Status;
};

[[noreturn]] inline void Fail(const std::string& message) { throw Failure(message, ExitFailed); }
[[noreturn]] inline void UsageFail(const std::string& message) { throw Failure(message, ExitUsage); }

}  // namespace kd::batch
