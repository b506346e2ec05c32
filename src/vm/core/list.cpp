// Tables as lists. Item 0 always lies in a node, and the items after it mostly in the array.
#include "vm/core/table.h"

#include <algorithm>
#include <cstring>

namespace {

// Every list command begins with this search, so it takes whole blocks without a branch.
[[gnu::target_clones("avx2", "default")]] uint32_t count_leading_values(const vqValue* values,
                                                                        uint32_t size) {
    constexpr size_t BLOCK = 64;
    size_t start = 0;
    for (; start + BLOCK <= size; start += BLOCK) {
        uint64_t nils = 0;
        for (size_t i = 0; i < BLOCK; ++i)
            nils += values[start + i].is_nil();
        if (nils != 0)
            break;
    }
    return std::ranges::find_if(values + start, values + size, &vqValue::is_nil) - values;
}

vqValue item_of(const vqTable* table, int32_t key) {
    return vm_table_get(table, vqValue::ordinary_number(key));
}

} // namespace

int32_t vm_table_list_length(const vqTable* table) {
    if (item_of(table, 0).is_nil())
        return 0;
    int32_t length = 1 + count_leading_values(table->array, table->array_size);
    while (!item_of(table, length).is_nil())
        ++length;
    return length;
}

void vm_table_move_items(vqState* L, vqTable* table, int32_t from, int32_t to, int32_t count) {
    const bool upwards = to > from;
    const int32_t lower = std::min(from, to);
    const int32_t higher = std::max(from, to);

    // The offsets from `first` up to `end` are still to be copied, starting at the leading side.
    for (int32_t first = 0, end = count; first < end;) {
        // Of those, the ones whose two keys both lie in the array can go as one block.
        const int32_t block_first = std::max(first, 1 - lower);
        const int32_t block_end = std::min<int64_t>(end, int64_t{table->array_size} + 1 - higher);
        if (block_first < block_end && (upwards ? block_end == end : block_first == first)) {
            std::memmove(&table->array[to + block_first - 1], &table->array[from + block_first - 1],
                         (block_end - block_first) * sizeof(vqValue));
            (upwards ? end : first) = upwards ? block_first : block_end;
        } else {
            const int32_t offset = upwards ? --end : first++;
            vm_table_set(L, table, vqValue::ordinary_number(to + offset),
                         item_of(table, from + offset));
        }
    }
}
