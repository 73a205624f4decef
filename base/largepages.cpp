#include "largepages.h"

#if defined(__GLIBC__)
#include <cstdint>
#include <cstdlib>
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace corvane {

void preferLargePages()
{
#if defined(__GLIBC__) && defined(MADV_HUGEPAGE)
    // Address space only: pages are taken when first written to.
    constexpr size_t reserve = size_t(1) << 30;
    constexpr size_t largePage = size_t(2) << 20;
    constexpr size_t glibcDefault = 128 * 1024;
    char* before = static_cast<char*>(sbrk(0));
    if (before == reinterpret_cast<char*>(-1))
        return;
    // Grow the heap once by the whole reserve: a block bigger than the free
    // top, kept off mmap, with the reserve as its padding. Freed again at
    // once, it stays the heap's free top, which is not given back while it
    // is smaller than the trim threshold.
    mallopt(M_MMAP_THRESHOLD, int(largePage));
    mallopt(M_TRIM_THRESHOLD, int(reserve * 2 - 1));
    mallopt(M_TOP_PAD, int(reserve));
    // volatile: a block allocated and freed unused is otherwise optimised away.
    void* volatile block = std::malloc(largePage - 4096);
    std::free(block);
    mallopt(M_TOP_PAD, int(glibcDefault));
    mallopt(M_MMAP_THRESHOLD, int(glibcDefault));
    char* after = static_cast<char*>(sbrk(0));
    const auto begin =
        (reinterpret_cast<std::uintptr_t>(before) + largePage - 1) & ~(largePage - 1);
    const auto end = reinterpret_cast<std::uintptr_t>(after) & ~(largePage - 1);
    if (end > begin)
        madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#endif
}

} // namespace corvane
