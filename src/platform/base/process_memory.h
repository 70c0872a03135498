#pragma once
// What this process holds in memory, for soaks and benchmarks that watch it over time.

namespace ridgeline {

// Resident memory in kB (0 where the system does not say).
long ResidentKb();
// Bytes handed out by the allocator and not yet freed, in kB (0 where the allocator does not say): a
// leak shows here, fragmentation only in the resident size.
long HeapInUseKb();

}  // namespace ridgeline
