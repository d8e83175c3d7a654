// FFmpeg's own log lines kept off standard error, where the program says
// everything in one line: its last error is kept for the film's message.
#pragma once

#include <string>

namespace kd::batch {

// Routes FFmpeg's log here from now on: errors are kept, the rest dropped.
void KeepFfmpegMessages();
// The last error line FFmpeg gave, without its line end; empty for none.
std::string LastFfmpegMessage();

}  // namespace kd::batch
