#include "engine/audio/decoder/Sandbox.h"

#include "engine/audio/decoder/Protocol.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <fstream>

#include <seccomp.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace engine::decoderSandbox {
namespace {

// What a read may take beyond its samples: the codec's and the file's reader's own memory, which for a clip is some
// hundreds of KiB, and much more for a file that is all index.
constexpr std::uintmax_t workingBytes = std::uintmax_t{64} << 20;

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// The sanitizers' allocators keep what is freed for a while (the address sanitizer up to 256 MiB) and their own
// records.
constexpr std::uintmax_t sanitizerBytes = std::uintmax_t{512} << 20;
#else
constexpr std::uintmax_t sanitizerBytes = 0;
#endif

// The address space and the data that the process may have: what it has now, with the libraries loaded, and room for a
// read of the largest clip.
bool bound() {
    std::ifstream statm("/proc/self/statm");
    std::uintmax_t size = 0;
    std::uintmax_t resident = 0;
    std::uintmax_t shared = 0;
    std::uintmax_t text = 0;
    std::uintmax_t library = 0;
    std::uintmax_t data = 0; // and its stack
    if (!(statm >> size >> resident >> shared >> text >> library >> data)) {
        errno = ENOENT;
        return false;
    }
    const auto page = static_cast<std::uintmax_t>(sysconf(_SC_PAGESIZE));
    const std::uintmax_t room = decoderProtocol::mostBytes + workingBytes + sanitizerBytes;
    const rlimit space{size * page + room, size * page + room};
    const rlimit dataSpace{data * page + room, data * page + room};
    return setrlimit(RLIMIT_AS, &space) == 0 && setrlimit(RLIMIT_DATA, &dataSpace) == 0;
}

} // namespace

bool confine() {
    if (!bound())
        return false;
    // What the codec libraries, the C library's memory and the exchange with the game need, and nothing more.
    constexpr std::array allowed{
        SCMP_SYS(read),          SCMP_SYS(pread64),        SCMP_SYS(readv),   SCMP_SYS(write),      SCMP_SYS(writev),
        SCMP_SYS(recvmsg),       SCMP_SYS(recvfrom),       SCMP_SYS(sendmsg), SCMP_SYS(sendto),     SCMP_SYS(lseek),
        SCMP_SYS(close),         SCMP_SYS(munmap),         SCMP_SYS(mremap),  SCMP_SYS(brk),        SCMP_SYS(madvise),
        SCMP_SYS(futex),         SCMP_SYS(rt_sigreturn),   SCMP_SYS(exit),    SCMP_SYS(exit_group), SCMP_SYS(getrandom),
        SCMP_SYS(clock_gettime), SCMP_SYS(rt_sigprocmask), SCMP_SYS(getpid),  SCMP_SYS(gettid),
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
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    // The sanitizers look at their signal stack as the process aborts.
    if (status == 0)
        status = seccomp_rule_add(filter, SCMP_ACT_ALLOW, SCMP_SYS(sigaltstack), 0);
#endif
    // Memory may be mapped, but not to be run: the code that runs is the code that was loaded.
    for (const int call : {SCMP_SYS(mmap), SCMP_SYS(mprotect)})
        if (status == 0)
            status = seccomp_rule_add(filter, SCMP_ACT_ALLOW, call, 1, SCMP_A2(SCMP_CMP_MASKED_EQ, PROT_EXEC, 0));
    // An abort signals the process itself, in its one thread.
    const auto self = static_cast<scmp_datum_t>(getpid());
    if (status == 0)
        status = seccomp_rule_add(filter, SCMP_ACT_ALLOW, SCMP_SYS(tgkill), 3, SCMP_A0(SCMP_CMP_EQ, self),
                                  SCMP_A1(SCMP_CMP_EQ, self), SCMP_A2(SCMP_CMP_EQ, SIGABRT));
    if (status == 0)
        status = seccomp_load(filter); // which also sets no_new_privs
    seccomp_release(filter);
    if (status != 0)
        errno = -status;
    return status == 0;
}

} // namespace engine::decoderSandbox
