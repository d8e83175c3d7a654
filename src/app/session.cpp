#include "app/session.h"

namespace kd {

Session session;

}  // namespace kd
