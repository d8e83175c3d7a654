// The start of the headless virtual clock: a local date and time of day as
// text, turned into the milliseconds that the clock services read.
#pragma once

#include <cstdint>
#include <string_view>

namespace kd::headless {

constexpr std::string_view DefaultClockStart = "2000-01-01T12:00:00";

// "YYYY-MM-DDTHH:MM:SS" (a real date, 24-hour time) as milliseconds since
// 1970-01-01 counted in local time, as NowMilliseconds reports them: the
// fields come back unchanged whatever the machine's time zone. False when
// the text is not such a moment.
bool ParseClockStart(std::string_view text, int64_t& milliseconds);

}  // namespace kd::headless
