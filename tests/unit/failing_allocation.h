// A switch that makes every allocation through operator new fail, to show
// that a path allocates nothing.
#pragma once

namespace tolv::testing {

// While true, operator new throws std::bad_alloc on this thread.
extern thread_local bool fail_allocations;

}  // namespace tolv::testing
