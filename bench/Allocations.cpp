#include "Allocations.h"

#include <atomic>
#include <cerrno>
#include <new>

#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)

const bool Allocations::counted = false;

Allocations Allocations::sinceStart() {
    return {};
}

#else

const bool Allocations::counted = true;

namespace {

thread_local std::size_t ofThread = 0;
thread_local std::size_t ofProgram = 0;
std::atomic<std::size_t> ofAll = 0;

} // namespace

// In place of the C library's allocator, so with its names.
// NOLINTBEGIN(bugprone-reserved-identifier, readability-inconsistent-declaration-parameter-name)
extern "C" {

// The allocator's own entry points, and where the program's code lies; the linker provides them.
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* memory, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* memory);
extern const char __executable_start[];
extern const char etext[];

namespace {

void count(const void* caller) {
    ++ofThread;
    ofAll.fetch_add(1, std::memory_order_relaxed);
    if (caller >= __executable_start && caller < etext)
        ++ofProgram;
}

} // namespace

void* malloc(std::size_t size) {
    count(__builtin_return_address(0));
    return __libc_malloc(size);
}

void* calloc(std::size_t count, std::size_t size) {
    ::count(__builtin_return_address(0));
    return __libc_calloc(count, size);
}

void* realloc(void* memory, std::size_t size) {
    count(__builtin_return_address(0));
    return __libc_realloc(memory, size);
}

void* memalign(std::size_t alignment, std::size_t size) {
    count(__builtin_return_address(0));
    return __libc_memalign(alignment, size);
}

void* aligned_alloc(std::size_t alignment, std::size_t size) {
    count(__builtin_return_address(0));
    return __libc_memalign(alignment, size);
}

int posix_memalign(void** memory, std::size_t alignment, std::size_t size) {
    count(__builtin_return_address(0));
    if (alignment % sizeof(void*) != 0 || (alignment & (alignment - 1)) != 0)
        return EINVAL;
    *memory = __libc_memalign(alignment, size);
    return *memory || size == 0 ? 0 : ENOMEM;
}

void* valloc(std::size_t size) {
    count(__builtin_return_address(0));
    return __libc_memalign(static_cast<std::size_t>(sysconf(_SC_PAGESIZE)), size);
}

void* pvalloc(std::size_t size) {
    count(__builtin_return_address(0));
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    return __libc_memalign(page, (size + page - 1) / page * page);
}

void free(void* memory) {
    __libc_free(memory);
}

} // extern "C"
// NOLINTEND(bugprone-reserved-identifier, readability-inconsistent-declaration-parameter-name)

// The others, and the standard library's own containers, come here; so do the libraries written in C++, such as the
// software renderer's compiler, which is why the caller decides whose an allocation is.
void* operator new(std::size_t size) {
    count(__builtin_return_address(0));
    if (void* memory = __libc_malloc(size == 0 ? 1 : size))
        return memory;
    throw std::bad_alloc();
}

void operator delete(void* memory) noexcept {
    __libc_free(memory);
}

Allocations Allocations::sinceStart() {
    const std::size_t all = ofAll.load(std::memory_order_relaxed);
    return {ofThread, all - ofThread, ofProgram};
}

#endif
