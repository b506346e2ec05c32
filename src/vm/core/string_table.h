// Interning: the machine holds each text once, so strings are compared by address.
#pragma once

#include "vm/core/state.h"

#include <algorithm>
#include <cstring>
#include <string_view>

// Copies bytes as std::copy_n does, but a short run without calling out: joining and interning
// copy mostly a few bytes at a time.
inline char* vm_copy_text(char* out, const char* from, size_t count) {
    const auto copy_pair = [&]<typename Word>(Word) {
        Word head, tail;
        std::memcpy(&head, from, sizeof(Word));
        std::memcpy(&tail, from + count - sizeof(Word), sizeof(Word));
        std::memcpy(out, &head, sizeof(Word));
        std::memcpy(out + count - sizeof(Word), &tail, sizeof(Word));
    };
    if (count > 16)
        return std::copy_n(from, count, out);
    if (count >= 8) {
        copy_pair(uint64_t{});
    } else if (count >= 4) {
        copy_pair(uint32_t{});
    } else if (count > 0) {
        out[0] = from[0];
        out[count / 2] = from[count / 2];
        out[count - 1] = from[count - 1];
    }
    return out + count;
}

vqString* vm_new_lstring(vqState* L, std::string_view text);

void vm_string_table_resize(vqGlobalState& machine, size_t bucket_count);

// Fills the buckets anew from the list of all strings. After a sweep this is much quicker than
// finding each freed string in its chain.
void vm_string_table_rebuild(vqGlobalState& machine);
