#include "app/session.h"

namespace kd {

Session session;

namespace {

// The kit keeps its state in the session from the start, so that resetting
// the session resets the kit too.
struct KitInSession {
  KitInSession() { AttachKitState(&session.Kit); }
} kitInSession;

}  // namespace

}  // namespace kd
