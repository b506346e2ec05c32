// Memory that runs out on purpose. Every allocation of the process is counted, from every thread:
// C++'s operator new in all its forms, and malloc, calloc, realloc and the aligned ones, which the
// C libraries call. After FailAllocations(first, count), allocation number `first` and the
// `count - 1` after it fail as they would if the system had no memory left; then memory is there
// again.
//
// The replacements hand every allocation that succeeds to the allocator they replace, so frees
// need no replacing. Under the address sanitizer that is the sanitizer's allocator, which keeps
// checking what is freed and what leaks. In it, the functions that it serves by itself (strdup
// and the like) are not counted.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "runtime/command.h"
#include "test_commands.h"

#ifdef __SANITIZE_ADDRESS__
#define REAL(name) __interceptor_##name
#else
#define REAL(name) __libc_##name
#endif

extern "C" {
void* REAL(malloc)(size_t size);
void* REAL(calloc)(size_t count, size_t size);
void* REAL(realloc)(void* block, size_t size);
void* REAL(memalign)(size_t alignment, size_t size);
}

namespace {

// Plain atomics that need no constructor: the allocator is called before any constructor runs.
constinit std::atomic<int64_t> counted{0};
constinit std::atomic<int64_t> first_failing{0}; // 0 for none
constinit std::atomic<int64_t> last_failing{0};
constinit std::atomic<int64_t> failed{0};

constinit thread_local bool inside_new = false;

bool allocation_fails() {
    if (inside_new)
        return false;
    const int64_t number = counted.fetch_add(1, std::memory_order_relaxed) + 1;
    const int64_t first = first_failing.load(std::memory_order_relaxed);
    if (first == 0 || number < first || number > last_failing.load(std::memory_order_relaxed))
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

// When the process ends, after the player's shut-down, the two counts of AllocationCount go to
// the file that VQ_ALLOCATION_COUNT names, without allocating.
void write_final_count() {
    const char* path = getenv("VQ_ALLOCATION_COUNT");
    const int file = path ? open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600) : -1;
    if (file < 0)
        return;
    char line[64];
    const int length =
        snprintf(line, sizeof line, "%lld %lld\n", static_cast<long long>(counted.load()),
                 static_cast<long long>(failed.load()));
    static_cast<void>(write(file, line, static_cast<size_t>(length)));
    close(file);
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
    static const bool reported = atexit(write_final_count) == 0;
    return reported ? 0 : ERR_WRONG_USAGE;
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
