#include "app/notice.h"

#include "ui/scramble.h"

namespace kd {

namespace {
// constexpr, so only the scrambled bytes are in the program image.
constexpr auto Notice = Scramble("Free software for teaching astronomy");
}  // namespace

const uint8_t* const ScrambledNotice = Notice.data();
const int ScrambledNoticeLength = static_cast<int>(Notice.size());

}  // namespace kd
