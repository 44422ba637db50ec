#include "engine/audio/decoder/Sandbox.h"

#include <array>
#include <cerrno>

#include <seccomp.h>
#include <sys/mman.h>
#include <sys/prctl.h>

namespace engine::decoderSandbox {

bool confine() {
    // What the codec libraries, the C library's memory and the exchange with the game need, and nothing more.
    constexpr std::array allowed{
        SCMP_SYS(read),          SCMP_SYS(pread64),      SCMP_SYS(readv),   SCMP_SYS(write),      SCMP_SYS(writev),
        SCMP_SYS(recvmsg),       SCMP_SYS(recvfrom),     SCMP_SYS(sendmsg), SCMP_SYS(sendto),     SCMP_SYS(lseek),
        SCMP_SYS(close),         SCMP_SYS(munmap),       SCMP_SYS(mremap),  SCMP_SYS(brk),        SCMP_SYS(madvise),
        SCMP_SYS(futex),         SCMP_SYS(rt_sigreturn), SCMP_SYS(exit),    SCMP_SYS(exit_group), SCMP_SYS(getrandom),
        SCMP_SYS(clock_gettime),
    };
    scmp_filter_ctx filter = seccomp_init(SCMP_ACT_KILL_PROCESS);
    if (!filter) {
        errno = ENOMEM;
        return false;
    }
    int status = 0;
    for (const int call : allowed)
        if (status == 0)
            status = seccomp_rule_add(filter, SCMP_ACT_ALLOW, call, 0);
    // Memory may be mapped, but not to be run: the code that runs is the code that was loaded.
    for (const int call : {SCMP_SYS(mmap), SCMP_SYS(mprotect)})
        if (status == 0)
            status = seccomp_rule_add(filter, SCMP_ACT_ALLOW, call, 1, SCMP_A2(SCMP_CMP_MASKED_EQ, PROT_EXEC, 0));
    if (status == 0)
        status = seccomp_load(filter); // which also sets no_new_privs
    seccomp_release(filter);
    if (status != 0)
        errno = -status;
    return status == 0;
}

} // namespace engine::decoderSandbox
