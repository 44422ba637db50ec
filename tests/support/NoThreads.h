#pragma once

#include <functional>
#include <thread>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

// Runs `work` on a thread of its own, to which the system gives no further thread, as where the user's limit on them
// is reached. Root has no such limit, so there that thread becomes another user, and it alone: the system call changes
// the calling thread only, unlike the C library's.
inline void withoutNewThreads(const std::function<void()>& work) {
    rlimit before{};
    getrlimit(RLIMIT_NPROC, &before);
    std::thread([&] {
        const rlimit none{0, before.rlim_max};
        setrlimit(RLIMIT_NPROC, &none);
        if (geteuid() == 0) {
            constexpr uid_t nobody = 65534;
            syscall(SYS_setresuid, nobody, nobody, nobody);
        }
        work();
    }).join();
    setrlimit(RLIMIT_NPROC, &before);
}
