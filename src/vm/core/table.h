// Tables, without their metamethods.
//
// The keys 1..n of a dense list lie in an array; all others lie in a power of two of nodes, where
// colliding keys are chained through free nodes. A table is traversed in storage order, and scripts
// and saved files depend on that order: the hashes, the choice of nodes and the sizes after a
// rehash are all fixed, and none of them may be tuned.
#pragma once

#include "base/numbers.h"
#include "vm/core/state.h"

#include <optional>

// `node_log` 0 means no nodes, and any other 2 ^ node_log of them.
vqTable* vm_table_new(vqState* L, uint64_t array_size, int node_log);

// The lookups give null for an absent key, and otherwise a slot that may hold nil.

// A chain begins at a node that is always there.
inline vqNode* vm_table_find_string(const vqTable* table, vqValue key) {
    vqNode* node = &table->nodes[key.as_string()->hash & table->node_mask];
    do {
        if (node->key.is_identical(key))
            return node;
        node = node->next;
    } while (node != nullptr);
    return nullptr;
}

// Looks in the array only. The key may be of any type. Only vm_table_set may store nil there.
inline vqValue* vm_table_find_item(const vqTable* table, vqValue key) {
    const int32_t number = rt_round_to_int(key.as_number());
    const uint32_t index = static_cast<uint32_t>(number) - 1;
    if (index >= table->array_size || number != key.as_number())
        return nullptr;
    vqValue* item = table->array + index;
    if (item == nullptr)
        __builtin_unreachable();
    return item;
}

// Looks in the nodes only. A nil key means the key 0.
vqNode* vm_table_find_node(const vqTable* table, vqValue key);

// With the commonest keys first: list items, then strings.
inline vqValue* vm_table_find(const vqTable* table, vqValue key) {
    if (vqValue* item = vm_table_find_item(table, key))
        return item;
    vqNode* node =
        key.is_string() ? vm_table_find_string(table, key) : vm_table_find_node(table, key);
    return node != nullptr ? &node->value : nullptr;
}

inline vqValue vm_table_get(const vqTable* table, vqValue key) {
    const vqValue* slot = vm_table_find(table, key);
    return slot != nullptr ? *slot : vqValue::nil();
}

// Even storing nil makes room for an absent key. Raises for a NaN key.
void vm_table_set(vqState* L, vqTable* table, vqValue key, vqValue value);

// The same, for a key that is a string.
void vm_table_set_string(vqState* L, vqTable* table, vqValue key, vqValue value);

// See vm_list_length and vm_list_move.
int32_t vm_table_list_length(vqTable* table);
void vm_table_move_items(vqState* L, vqTable* table, int32_t from, int32_t to, int32_t count);

struct vqTableEntry {
    vqValue key;
    vqValue value;
};

// The entry that follows `key`; nil asks for the first. Raises for a key that the table lacks.
std::optional<vqTableEntry> vm_table_next(vqState* L, const vqTable* table, vqValue key);
