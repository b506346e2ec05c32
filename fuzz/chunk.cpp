// Chunks: loaded and verified, then run without commands for a bounded number of instructions.
//
// A script may build strings of gigabytes, which is its right, so here no block may pass 16 MB, and
// a run ends once the machine holds 64 MB or has been given 128 MB since it opened: a loop that
// makes large tables and drops them costs time by what it is given, not by what it holds. A larger
// block fails as memory that has run out.
#include <cstdlib>
#include <new>

#include "vm/debug.h"
#include "vm/vm.h"

namespace {

constexpr int32_t INSTRUCTIONS = 20000;
constexpr size_t BLOCK_LIMIT = size_t{16} << 20;
constexpr int32_t KILOBYTES = 64 * 1024;
constexpr size_t BYTES_GIVEN = size_t{128} << 20;

int32_t instructions_left = 0;
size_t bytes_given = 0;
bool limiting = false; // libFuzzer's own blocks may be larger, and are not counted

void watch(vqState* L, vqDebugRecord&) {
    if (--instructions_left <= 0 || vm_get_gc_count(L) > KILOBYTES || bytes_given > BYTES_GIVEN)
        vm_raise_error(L, ERR_WRONG_USAGE);
}

void* allocate(size_t size) {
    void* block = !limiting || size <= BLOCK_LIMIT ? std::malloc(size ? size : 1) : nullptr;
    if (!block)
        throw std::bad_alloc();
    if (limiting)
        bytes_given += size;
    return block;
}

} // namespace

// Every form that pairs with the plain deletes, so that blocks from libFuzzer meet the same free.
void* operator new(size_t size) { return allocate(size); }
void* operator new[](size_t size) { return allocate(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept {
    return std::malloc(size ? size : 1);
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept {
    return std::malloc(size ? size : 1);
}
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, size_t) noexcept { std::free(block); }
void operator delete[](void* block, size_t) noexcept { std::free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { std::free(block); }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    limiting = true;
    bytes_given = 0;
    vqState* L = vm_open();
    if (vm_load(L, {data, size}) == VQ_OK) {
        instructions_left = INSTRUCTIONS;
        vm_set_hook(L, watch, VM_HOOK_COUNT, 1);
        (void)vm_pcall(L, 0, 0);
    }
    vm_close(L);
    limiting = false;
    return 0;
}
