// Counts the global allocator's calls in a benchmark program that links allocation_count.cpp,
// which replaces every plain form of operator new and delete for the whole program.
#pragma once

namespace bench {

// The allocations the program has made so far, of every thread.
long Allocation_Count();

} // namespace bench
