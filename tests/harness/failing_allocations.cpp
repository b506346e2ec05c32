// Memory that runs out on purpose. Every allocation of the process is counted, from every thread:
// C++'s operator new in all its forms, and malloc, calloc, realloc and the aligned ones, which the
// C libraries call. After FailAllocations(first, count), allocation number `first` and the
// `count - 1` after it fail as they would if the system had no memory left; then memory is there
// again. With VQ_ALLOCATION_TRACE set, each that fails prints its frames on standard error.
//
// The replacements hand every allocation that succeeds to the allocator they replace, so frees
// need no replacing. Under the address sanitizer that is the sanitizer's allocator, which keeps
// checking what is freed and what leaks. In it, the functions that it serves by itself (strdup
// and the like) are not counted.
#include <dlfcn.h>
#include <execinfo.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <span>
#include <string_view>

#include "failing_allocations.h"
#include "runtime/command.h"
#include "test_commands.h"

// The allocator underneath: the address sanitizer's when it is there, else the C library's.
extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* block, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
[[gnu::weak]] void* __interceptor_malloc(size_t size);
[[gnu::weak]] void* __interceptor_calloc(size_t count, size_t size);
[[gnu::weak]] void* __interceptor_realloc(void* block, size_t size);
[[gnu::weak]] void* __interceptor_memalign(size_t alignment, size_t size);
}

#define REAL(name) (__interceptor_##name ? __interceptor_##name : __libc_##name)

namespace {

// Plain atomics that need no constructor: the allocator is called before any constructor runs.
constinit std::atomic<int64_t> counted{0};
constinit std::atomic<int64_t> first_failing{0}; // 0 for none
constinit std::atomic<int64_t> last_failing{0};
constinit std::atomic<int64_t> failed{0};

constinit thread_local bool inside_new = false;

// FreeType 2.12 goes on with the execution context that it could not allocate, and crashes.
constexpr std::array SPARED_CALLERS = {std::string_view("TT_New_Context")};

// Only when an allocation is to fail: the frames are looked for by name.
bool is_spared() {
    std::array<void*, 64> frames;
    const int count = backtrace(frames.data(), std::ssize(frames));
    for (void* frame : std::span(frames).first(count)) {
        Dl_info symbol{};
        if (dladdr(frame, &symbol) && symbol.dli_sname &&
            std::ranges::find(SPARED_CALLERS, symbol.dli_sname) != SPARED_CALLERS.end())
            return true;
    }
    return false;
}

void print_frames() {
    std::array<void*, 64> frames;
    backtrace_symbols_fd(frames.data(), backtrace(frames.data(), std::ssize(frames)),
                         STDERR_FILENO);
}

bool allocation_fails() {
    if (inside_new)
        return false;
    const int64_t number = counted.fetch_add(1, std::memory_order_relaxed) + 1;
    const int64_t first = first_failing.load(std::memory_order_relaxed);
    if (first == 0 || number < first || number > last_failing.load(std::memory_order_relaxed))
        return false;
    inside_new = true; // looking at the frames allocates
    const bool spared = is_spared();
    if (!spared && getenv("VQ_ALLOCATION_TRACE"))
        print_frames();
    inside_new = false;
    if (spared)
        return false;
    failed.fetch_add(1, std::memory_order_relaxed);
    return true;
}

// While an operator new that is replaced runs: it gets its memory from malloc, which must not
// count it again.
struct vqInsideNew {
    vqInsideNew() { inside_new = true; }
    ~vqInsideNew() { inside_new = false; }
    vqInsideNew(const vqInsideNew&) = delete;
    vqInsideNew& operator=(const vqInsideNew&) = delete;
};

// The definition of a new operator that the test player's own replaces.
template <typename Operator>
Operator* next_definition(const char* mangled_name) {
    const vqInsideNew inside;
    auto* next = reinterpret_cast<Operator*>(dlsym(RTLD_NEXT, mangled_name));
    if (!next)
        abort();
    return next;
}

template <typename Operator, typename... Arguments>
void* new_or_throw(Operator* next, Arguments... arguments) {
    if (allocation_fails())
        throw std::bad_alloc();
    const vqInsideNew inside;
    return next(arguments...);
}

template <typename Operator, typename... Arguments>
void* new_or_null(Operator* next, Arguments... arguments) noexcept {
    if (allocation_fails())
        return nullptr;
    const vqInsideNew inside;
    return next(arguments...);
}

void* out_of_memory() {
    errno = ENOMEM;
    return nullptr;
}

// FailAllocations([first, [count]]): counting starts again, and allocation number `first` and the
// `count` - 1 after it fail; without a count, every one from the first on. Without arguments none
// fails.
int cmd_fail_allocations(vqState* L) {
    const int arguments = rt_check_arg_count(L, 0, 2);
    const int64_t first = arguments == 0 ? 0 : static_cast<int64_t>(vm_check_number(L, 1));
    const int64_t count = arguments < 2 ? INT64_MAX - first : vm_check_int(L, 2);
    if (arguments > 0 && (first < 1 || count < 1))
        return ERR_WRONG_USAGE;
    first_failing = 0;
    last_failing = first + count - 1;
    counted = 0;
    failed = 0;
    first_failing = first;
    return 0;
}

// AllocationCount(): how many allocations were counted since FailAllocations, and how many failed.
int cmd_allocation_count(vqState* L) {
    rt_check_arg_count(L, 0, 0);
    const double counted_now = static_cast<double>(counted.load());
    vm_push_number(L, counted_now);
    vm_push_number(L, static_cast<double>(failed.load()));
    return 2;
}

const vqTestCommands commands = {{"FailAllocations", cmd_fail_allocations},
                                 {"AllocationCount", cmd_allocation_count}};

} // namespace

void allocations_end() {
    first_failing = 0;
    const char* path = getenv("VQ_ALLOCATION_COUNT");
    const int file = path ? open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600) : -1;
    if (file < 0)
        return;
    std::array<char, 64> line;
    const int length =
        snprintf(line.data(), line.size(), "%lld %lld\n", static_cast<long long>(counted.load()),
                 static_cast<long long>(failed.load()));
    static_cast<void>(write(file, line.data(), static_cast<size_t>(length)));
    close(file);
}

extern "C" {

void* malloc(size_t size) { return allocation_fails() ? out_of_memory() : REAL(malloc)(size); }

void* calloc(size_t count, size_t size) {
    return allocation_fails() ? out_of_memory() : REAL(calloc)(count, size);
}

// Growing or shrinking: either can fail, and the block stays as it was.
void* realloc(void* block, size_t size) {
    if (block && size == 0)
        return REAL(realloc)(block, size);
    return allocation_fails() ? out_of_memory() : REAL(realloc)(block, size);
}

void* memalign(size_t alignment, size_t size) {
    return allocation_fails() ? out_of_memory() : REAL(memalign)(alignment, size);
}

void* aligned_alloc(size_t alignment, size_t size) { return memalign(alignment, size); }

int posix_memalign(void** block, size_t alignment, size_t size) {
    if (alignment % sizeof(void*) != 0 || (alignment & (alignment - 1)) != 0)
        return EINVAL;
    void* allocated = memalign(alignment, size);
    if (!allocated)
        return ENOMEM;
    *block = allocated;
    return 0;
}

} // extern "C"

using std::align_val_t;
using std::nothrow_t;
using Plain = void*(size_t);
using Aligned = void*(size_t, align_val_t);
using PlainNothrow = void*(size_t, const nothrow_t&) noexcept;
using AlignedNothrow = void*(size_t, align_val_t, const nothrow_t&) noexcept;

void* operator new(size_t size) {
    static Plain* const next = next_definition<Plain>("_Znwm");
    return new_or_throw(next, size);
}
void* operator new[](size_t size) {
    static Plain* const next = next_definition<Plain>("_Znam");
    return new_or_throw(next, size);
}
void* operator new(size_t size, align_val_t alignment) {
    static Aligned* const next = next_definition<Aligned>("_ZnwmSt11align_val_t");
    return new_or_throw(next, size, alignment);
}
void* operator new[](size_t size, align_val_t alignment) {
    static Aligned* const next = next_definition<Aligned>("_ZnamSt11align_val_t");
    return new_or_throw(next, size, alignment);
}
void* operator new(size_t size, const nothrow_t& tag) noexcept {
    static PlainNothrow* const next = next_definition<PlainNothrow>("_ZnwmRKSt9nothrow_t");
    return new_or_null(next, size, tag);
}
void* operator new[](size_t size, const nothrow_t& tag) noexcept {
    static PlainNothrow* const next = next_definition<PlainNothrow>("_ZnamRKSt9nothrow_t");
    return new_or_null(next, size, tag);
}
void* operator new(size_t size, align_val_t alignment, const nothrow_t& tag) noexcept {
    static AlignedNothrow* const next =
        next_definition<AlignedNothrow>("_ZnwmSt11align_val_tRKSt9nothrow_t");
    return new_or_null(next, size, alignment, tag);
}
void* operator new[](size_t size, align_val_t alignment, const nothrow_t& tag) noexcept {
    static AlignedNothrow* const next =
        next_definition<AlignedNothrow>("_ZnamSt11align_val_tRKSt9nothrow_t");
    return new_or_null(next, size, alignment, tag);
}
