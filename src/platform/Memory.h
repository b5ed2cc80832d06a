#pragma once
// The process's heap policy.
namespace platform {

// Keeps the memory of freed large blocks (decoded picture frames, paint surfaces, up to 32 MB
// each) in the process for the next one instead of handing it back to the system at once: every
// picture load otherwise pays for mapping and zeroing fresh pages, which costs more than decoding
// it. At most 64 MB of freed memory stays held this way. Called once at start, before large
// allocations.
void keepFreedPictureMemory();

// Hands the freed memory held that way back to the system, for a moment when the program goes
// idle after a burst of work (start-up, a new skin): it is not reused before the next burst.
void releaseFreedMemory();

} // namespace platform
