// Tables as lists. Item 0 always lies in a node, and the items after it mostly in the array.
#include "vm/core/table.h"

#include <algorithm>
#include <cstring>

namespace {

vqValue item_of(const vqTable* table, int32_t key) {
    return vm_table_get(table, vqValue::ordinary_number(key));
}

} // namespace

// Goes on where the last count ended, so that appending and counting take constant time.
int32_t vm_table_list_length(vqTable* table) {
    if (item_of(table, 0).is_nil())
        return 0;
    const std::span<vqValue> unknown = table->items().subspan(table->known_items);
    table->known_items += std::ranges::find_if(unknown, &vqValue::is_nil) - unknown.begin();
    int32_t length = 1 + table->known_items;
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
