#pragma once

#include <array>
#include <functional>
#include <thread>

#include <linux/capability.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

// From then on, the system gives the calling thread no further thread, as where the user's limit on them is reached.
// The limit does not bind root, nor a thread that may raise limits: so where this is root, the thread is counted as
// another user's, and gives up what frees it from limits. It goes on reading and writing files as root. The system
// calls change the calling thread alone, unlike the C library's, and what they take away it never has back.
inline void refuseNewThreads() {
    rlimit limit{};
    getrlimit(RLIMIT_NPROC, &limit);
    limit.rlim_cur = 0;
    setrlimit(RLIMIT_NPROC, &limit);
    if (getuid() != 0)
        return;
    constexpr uid_t nobody = 65534;
    syscall(SYS_setresuid, nobody, -1, -1);
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    std::array<__user_cap_data_struct, _LINUX_CAPABILITY_U32S_3> capabilities{};
    syscall(SYS_capget, &header, capabilities.data());
    for (const unsigned capability : {unsigned{CAP_SYS_RESOURCE}, unsigned{CAP_SYS_ADMIN}})
        capabilities[CAP_TO_INDEX(capability)].effective &= ~CAP_TO_MASK(capability);
    syscall(SYS_capset, &header, capabilities.data());
}

// Runs `work` on a thread of its own, which refuses new threads.
inline void withoutNewThreads(const std::function<void()>& work) {
    rlimit before{};
    getrlimit(RLIMIT_NPROC, &before);
    std::thread([&] {
        refuseNewThreads();
        work();
    }).join();
    setrlimit(RLIMIT_NPROC, &before);
}
