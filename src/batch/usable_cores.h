// The cores this process may run on: those of its CPU affinity (as taskset
// or a cluster's allocation set it), else every core; at least 1.
#pragma once

namespace kd::batch {

int UsableCores();

}  // namespace kd::batch
