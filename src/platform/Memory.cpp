// The heap policy, through glibc's tunables.
#include "platform/Memory.h"

#include <malloc.h>

namespace platform {

void keepFreedPictureMemory()
{
    // Fixed values also stop glibc from adjusting the thresholds as blocks come and go. These are
    // the largest its own adjustment would reach.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
}

void releaseFreedMemory()
{
    malloc_trim(0);
}

} // namespace platform
