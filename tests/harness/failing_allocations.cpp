// Memory that runs out on purpose. Every allocation of the process is counted, from every thread:
// C++'s operator new in all its forms, and malloc, calloc, realloc and the aligned ones, which the
// C libraries call.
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
#include <utility>

#include "failing_allocations.h"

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

// Above 0 while allocations are not counted: inside an operator new that is replaced, which gets
// its memory from malloc, and in the calls that are spared.
constinit thread_local int uncounted = 0;

struct vqUncounted {
    vqUncounted() { ++uncounted; }
    ~vqUncounted() { --uncounted; }
    vqUncounted(const vqUncounted&) = delete;
    vqUncounted& operator=(const vqUncounted&) = delete;
};

// FreeType 2.12 goes on with the execution context that it could not allocate, and libsndfile and
// libvorbis with much that they allocate themselves; all crash. The FLAC decoder that libFLAC or
// libsndfile could not finish is leaked. The address sanitizer's own needs, itself or through the C
// library, are its own. A function is spared wherever it is among the frames, a library where it
// calls the allocator.
constexpr std::string_view SANITIZER = "/libasan.so.";
constexpr std::array SPARED_FUNCTIONS = {std::string_view("TT_New_Context"),
                                         std::string_view("FLAC__stream_decoder_new"),
                                         std::string_view("FLAC__stream_decoder_init_stream")};
constexpr std::array SPARED_LIBRARIES = {std::string_view("/libsndfile.so."),
                                         std::string_view("/libvorbis.so."), SANITIZER};
constexpr std::string_view C_LIBRARY = "/libc.so.";
constexpr std::array C_ALLOCATORS = {
    std::string_view("malloc"),        std::string_view("calloc"),
    std::string_view("realloc"),       std::string_view("memalign"),
    std::string_view("aligned_alloc"), std::string_view("posix_memalign")};

std::string_view name_of(const Dl_info& symbol) { return symbol.dli_sname ? symbol.dli_sname : ""; }

bool is_allocator(const Dl_info& symbol) {
    const std::string_view name = name_of(symbol);
    return name.starts_with("_Zn") || std::ranges::find(C_ALLOCATORS, name) != C_ALLOCATORS.end();
}

bool is_in(const Dl_info& symbol, std::string_view library) {
    return symbol.dli_fname && std::string_view(symbol.dli_fname).find(library) != library.npos;
}

// Only when an allocation is to fail.
bool is_spared() {
    std::array<void*, 64> addresses;
    const int count = backtrace(addresses.data(), std::ssize(addresses));
    std::array<Dl_info, 64> frames{};
    for (int i = 0; i < count; ++i)
        dladdr(addresses[i], &frames[i]);
    const auto named = [](const Dl_info& frame) {
        return std::ranges::find(SPARED_FUNCTIONS, name_of(frame)) != SPARED_FUNCTIONS.end();
    };
    if (std::ranges::any_of(std::span(frames).first(count), named))
        return true;

    // The frame above the last of the allocators. It is among the first few: further down, a
    // function of the player's that has no name of its own could take a name from one.
    const auto last = std::find_if(std::make_reverse_iterator(frames.begin() + std::min(count, 8)),
                                   frames.rend(), is_allocator);
    const auto caller = last == frames.rend() ? frames.begin() + count : last.base();
    const auto end = frames.begin() + count;
    if (caller == end)
        return false;
    const auto within = [&](std::string_view library) { return is_in(*caller, library); };
    if (std::ranges::any_of(SPARED_LIBRARIES, within))
        return true;
    const auto user =
        std::find_if(caller, end, [](const Dl_info& frame) { return !is_in(frame, C_LIBRARY); });
    return user != end && is_in(*user, SANITIZER);
}

void print_frames() {
    std::array<void*, 64> frames;
    backtrace_symbols_fd(frames.data(), backtrace(frames.data(), std::ssize(frames)),
                         STDERR_FILENO);
}

bool allocation_fails() {
    if (uncounted > 0)
        return false;
    const int64_t number = counted.fetch_add(1, std::memory_order_relaxed) + 1;
    const int64_t first = first_failing.load(std::memory_order_relaxed);
    if (first == 0 || number < first || number > last_failing.load(std::memory_order_relaxed))
        return false;
    const vqUncounted looking; // at the frames, which allocates
    if (is_spared())
        return false;
    if (getenv("VQ_ALLOCATION_TRACE"))
        print_frames();
    failed.fetch_add(1, std::memory_order_relaxed);
    return true;
}

// The definition of a function that the test player's own replaces.
template <typename Function>
Function* next_definition(const char* name) {
    const vqUncounted resolving;
    auto* next = reinterpret_cast<Function*>(dlsym(RTLD_NEXT, name));
    if (!next)
        abort();
    return next;
}

template <typename Operator, typename... Arguments>
void* new_or_throw(Operator* next, Arguments... arguments) {
    if (allocation_fails())
        throw std::bad_alloc();
    const vqUncounted inside;
    return next(arguments...);
}

template <typename Operator, typename... Arguments>
void* new_or_null(Operator* next, Arguments... arguments) noexcept {
    if (allocation_fails())
        return nullptr;
    const vqUncounted inside;
    return next(arguments...);
}

void* out_of_memory() {
    errno = ENOMEM;
    return nullptr;
}

} // namespace

void allocations_begin() {
    const char* plan = getenv("VQ_FAIL_ALLOCATIONS");
    long long first = 0;
    long long count = INT64_MAX;
    if (plan && (sscanf(plan, "%lld %lld", &first, &count) < 1 || first < 1 || count < 1))
        first = 0;
    last_failing = first + std::min<long long>(count, INT64_MAX - first) - 1;
    counted = 0;
    first_failing = first;
}

void allocations_fail_after(int64_t number) {
    first_failing = 0;
    if (number < 1)
        return;
    last_failing = counted.load() + number;
    first_failing = last_failing.load();
}

bool allocations_reached_chosen() { return counted.load() >= last_failing.load(); }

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

// SDL 2.26 goes on with what it could not allocate in these, and crashes; the player calls them
// directly, and gets these in the test player.
extern "C" {

int SDL_SetHint(const char* name, const char* value) {
    static auto* const next = next_definition<int(const char*, const char*)>("SDL_SetHint");
    const vqUncounted spared;
    return next(name, value);
}

int SDL_InitSubSystem(uint32_t flags) {
    static auto* const next = next_definition<int(uint32_t)>("SDL_InitSubSystem");
    const vqUncounted spared;
    return next(flags);
}

void* SDL_CreateWindow(const char* title, int x, int y, int width, int height, uint32_t flags) {
    static auto* const next =
        next_definition<void*(const char*, int, int, int, int, uint32_t)>("SDL_CreateWindow");
    const vqUncounted spared;
    return next(title, x, y, width, height, flags);
}

void* SDL_SetWindowData(void* window, const char* name, void* data) {
    static auto* const next =
        next_definition<void*(void*, const char*, void*)>("SDL_SetWindowData");
    const vqUncounted spared;
    return next(window, name, data);
}

void* SDL_GetWindowSurface(void* window) {
    static auto* const next = next_definition<void*(void*)>("SDL_GetWindowSurface");
    const vqUncounted spared;
    return next(window);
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
