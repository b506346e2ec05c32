// Address space straight from the system.
#pragma once

#include <cstddef>

// The size of a large page of memory, where the system has them.
constexpr size_t HOST_LARGE_PAGE = size_t{2} << 20;

// `size` bytes, a power of two and a whole number of pages, on a boundary of their size. They read
// as zero and take memory only as they are touched, in large pages where the system has them and
// `large_pages` asks for them. Null when the system has no room.
void* host_map_memory(size_t size, bool large_pages);

// `size` bytes from a boundary of a large page, asked for in large pages as far as they fill them,
// so that a large picture's rows need few entries of the processor's page tables. They read as
// zero. Null when the system has no room.
void* host_map_large_block(size_t size);

// `size` bytes on a boundary of a page, of their own mapping, which read as zero. From the size of
// a large page on, asked for in large pages as host_map_large_block is. Null when the system has no
// room.
void* host_map_block(size_t size);

// Gives back what host_map_memory, host_map_large_block or host_map_block gave, of the same size.
void host_unmap_memory(void* block, size_t size);

// Gives the system back the pages that the heap holds free, where it can; it would otherwise keep
// those that lie between pages in use.
void host_return_free_memory();
