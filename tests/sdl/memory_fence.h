#pragma once
// A ceiling on the address space for the length of a test, so an allocation sized by untrusted input
// fails there instead of succeeding slowly on a large machine. Sanitizers reserve terabytes up front,
// so under them there is no fence.
#include <sys/resource.h>
#include <unistd.h>

#include <cstddef>
#include <fstream>

#if defined(__SANITIZE_ADDRESS__)
#define LK_NO_MEMORY_FENCE 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LK_NO_MEMORY_FENCE 1
#endif
#endif

namespace lk::test {

class MemoryFence {
public:
    explicit MemoryFence(std::size_t headroom) {
#if !defined(LK_NO_MEMORY_FENCE)
        std::ifstream statm("/proc/self/statm");
        unsigned long long pages = 0;
        if (!(statm >> pages) || getrlimit(RLIMIT_AS, &saved_) != 0) return;
        rlimit r = saved_;
        r.rlim_cur =
            static_cast<rlim_t>(pages * static_cast<unsigned long long>(sysconf(_SC_PAGESIZE)) + headroom);
        active_ = setrlimit(RLIMIT_AS, &r) == 0;
#else
        (void)headroom;
#endif
    }
    ~MemoryFence() {
        if (active_) setrlimit(RLIMIT_AS, &saved_);
    }
    MemoryFence(const MemoryFence&) = delete;
    MemoryFence& operator=(const MemoryFence&) = delete;

private:
    rlimit saved_{};
    bool active_ = false;
};

}  // namespace lk::test
