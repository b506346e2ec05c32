#include "vm/core/table.h"

#include "base/memory.h"
#include "base/scope.h"

#include <algorithm>
#include <bit>

namespace {

constexpr int MAX_SIZE_LOG = 24;

// What every table without nodes points at, so that lookups need no special case. Never written.
vqNode dummy_node;

[[gnu::always_inline]] inline vqNode* main_position(const vqTable* table, vqValue key) {
    const uint32_t mask = table->node_mask;
    if (key.is_string())
        return &table->nodes[key.as_string()->hash & mask];
    if (key.is_number()) {
        const auto bits = std::bit_cast<uint64_t>(key.as_number() + 1); // -0 hashes like 0
        return &table->nodes[static_cast<uint32_t>(bits + (bits >> 32)) % (mask | 1)];
    }
    if (key.type() == VM_TYPE_BOOLEAN)
        return &table->nodes[key.is_false() ? 0 : 1 & mask];
    const auto address = static_cast<uint32_t>(std::bit_cast<uintptr_t>(key.as_pointer()));
    return &table->nodes[address % (mask | 1)];
}

vqValue storable_key(vqValue key) { return key.is_nil() ? vqValue::ordinary_number(0) : key; }

vqValue item_key(size_t index) { return vqValue::ordinary_number(static_cast<double>(index + 1)); }

bool has_free_node(const vqTable* table) {
    return table->node_mask != 0 && table->nodes[table->first_free].key.is_nil();
}

// The last node up to `candidate` whose key is nil, or else node 0. How far the search goes depends
// on where keys fell, so a branch for each node would often be mispredicted: four are asked at
// once.
[[gnu::always_inline]] inline uint32_t last_free_node(const vqNode* nodes, uint32_t candidate) {
    for (; candidate >= 4; candidate -= 4) {
        const vqNode* last = nodes + candidate;
        const unsigned free =
            unsigned{last[0].key.is_nil()} | unsigned{last[-1].key.is_nil()} << 1 |
            unsigned{last[-2].key.is_nil()} << 2 | unsigned{last[-3].key.is_nil()} << 3;
        if (free != 0)
            return candidate - std::countr_zero(free);
    }
    while (candidate > 0 && !nodes[candidate].key.is_nil())
        --candidate;
    return candidate;
}

// Gives an absent key a node. A key in its own main position is never moved, so that every chain
// begins where its keys look for it. The search for the next free node starts where the last one
// ended, and is needed only once that node is taken.
[[gnu::always_inline]] inline vqNode* claim_node(vqTable* table, vqValue key) {
    vqNode* node = main_position(table, key);
    vqNode* spare = &table->nodes[table->first_free];
    if (node->value.is_nil()) {
        if (node != spare) {
            node->key = key;
            return node;
        }
    } else {
        vqNode* chain = main_position(table, node->key);
        if (chain == node) {
            spare->next = node->next;
            node->next = spare;
            node = spare;
        } else {
            while (chain->next != node)
                chain = chain->next;
            chain->next = spare;
            *spare = *node;
            *node = vqNode{};
        }
    }
    node->key = key;
    table->first_free = last_free_node(table->nodes, table->first_free);
    return node;
}

[[gnu::always_inline]] inline void give_nodes(vqState* L, vqTable* table, int node_log) {
    if (node_log > MAX_SIZE_LOG)
        vm_raise_error(L, ERR_TABLE_OVERFLOW);
    const uint32_t count = uint32_t{1} << node_log;
    table->nodes =
        node_log > 0 ? L->global_state->heap.allocate_array(count, vqNode{}) : &dummy_node;
    table->node_mask = table->first_free = count - 1;
}

// Finds the largest array that would be at least half full.
class KeyCensus {
public:
    void add_items(std::span<const vqValue> items) {
        size_t begin = 0;
        for (int slice = 0; begin < items.size(); ++slice) {
            const size_t end = std::min(items.size(), size_t{1} << slice);
            const auto used = std::count_if(items.begin() + begin, items.begin() + end,
                                            [](vqValue item) { return !item.is_nil(); });
            total_ += used;
            if (slice <= MAX_SIZE_LOG) {
                slices_[slice] += used;
                candidates_ += used;
            }
            begin = end;
        }
    }

    void add_key(vqValue key) {
        ++total_;
        if (!key.is_number())
            return;
        const int32_t number = to_int32(key.as_number());
        if (number >= 1 && number <= 1 << MAX_SIZE_LOG && number == key.as_number()) {
            ++slices_[std::bit_width(static_cast<uint32_t>(number - 1))];
            ++candidates_;
        }
    }

    struct Sizes {
        uint32_t array_size;
        int node_log;
    };

    Sizes best_sizes() const {
        uint32_t array_size = 0;
        uint32_t in_array = 0;
        uint32_t counted = 0;
        for (int slice = 0; counted < candidates_; ++slice) {
            counted += slices_[slice];
            const uint32_t size = uint32_t{1} << slice;
            if (slices_[slice] > 0 && counted >= size / 2) {
                array_size = size;
                in_array = counted;
            }
        }
        return {array_size, static_cast<int>(std::bit_width(total_ - in_array))};
    }

private:
    std::array<uint32_t, MAX_SIZE_LOG + 1> slices_{}; // slice s: the keys in (2 ^ (s - 1), 2 ^ s]
    uint32_t candidates_ = 0;
    uint32_t total_ = 0;
};

// Into a table that was sized to hold the key, and that lacks it: the keys moved are all distinct,
// so only a number can find its place taken, by an item.
[[gnu::always_inline]] inline void reinsert(vqTable* table, vqValue key, vqValue value) {
    if (value.is_nil())
        return;
    if (vqValue* item = key.is_number() ? vm_table_find_item(table, key) : nullptr)
        *item = value;
    else
        claim_node(table, key)->value = value;
}

// Rebuilds the table from its items and `entries`. A failure leaves it as it was.
void rehash(vqState* L, vqTable* table, std::span<const vqNode> entries) {
    vqHeap& heap = L->global_state->heap;
    const std::span<vqValue> items = table->items();
    KeyCensus census;
    census.add_items(items);
    for (const vqNode& node : entries)
        if (!node.value.is_nil())
            census.add_key(node.key);
    const auto [array_size, node_log] = census.best_sizes();

    // Whichever parts `other` holds at the end, the old or the unfinished new, are released.
    vqTable other = *table;
    other.array_size = other.node_mask = 0;
    const vqScopeExit release([&] {
        heap.release_array(other.items());
        heap.release_array(other.own_nodes());
    });
    give_nodes(L, &other, node_log);
    if (array_size != items.size()) {
        other.array = heap.allocate_array(array_size, vqValue::nil());
        other.array_size = array_size;
        std::copy_n(items.begin(), std::min<size_t>(array_size, items.size()), other.array);
        std::swap(table->array, other.array);
        std::swap(table->array_size, other.array_size);
        table->known_items = 0;
    }
    std::swap(table->nodes, other.nodes);
    std::swap(table->node_mask, other.node_mask);
    table->first_free = table->node_mask;

    for (size_t index = array_size; index < items.size(); ++index)
        reinsert(table, item_key(index), items[index]);
    for (size_t index = entries.size(); index-- > 0;)
        reinsert(table, entries[index].key, entries[index].value);
}

// The new key takes part in the rehash even when its value is nil.
[[gnu::noinline]] void rehash_with(vqState* L, vqTable* table, vqNode* newest, vqValue value) {
    const vqValue key = newest->key;
    newest->value = vqValue::boolean(false);
    try {
        rehash(L, table, table->node_mask != 0 ? table->own_nodes() : std::span(newest, 1));
    } catch (...) {
        newest->value = vqValue::nil();
        throw;
    }
    *vm_table_find(table, key) = value;
}

// The table has no nodes, or was left full by a rehash that failed.
[[gnu::noinline]] void insert_without_room(vqState* L, vqTable* table, vqValue key, vqValue value) {
    if (table->node_mask == 0) {
        vqNode only{.key = key};
        rehash_with(L, table, &only, value);
    } else {
        rehash(L, table, table->own_nodes());
        vm_table_set(L, table, key, value);
    }
}

[[gnu::always_inline]] inline void insert(vqState* L, vqTable* table, vqValue key, vqValue value) {
    if (key.is_string())
        key.as_string()->was_key = true;
    if (!has_free_node(table))
        return insert_without_room(L, table, key, value);
    vqNode* node = claim_node(table, key);
    if (!has_free_node(table))
        return rehash_with(L, table, node, value);
    node->value = value;
}

void store_item(vqTable* table, vqValue* item, vqValue value) {
    *item = value;
    if (value.is_nil())
        table->known_items = std::min<uint32_t>(table->known_items, item - table->array);
}

// Where the traversal goes on after `key`, counting the items and then the nodes.
size_t position_after(vqState* L, const vqTable* table, vqValue key) {
    if (key.is_nil())
        return 0;
    if (const vqValue* item = vm_table_find_item(table, key))
        return item - table->array + 1;
    const vqNode* node = vm_table_find_node(table, key);
    if (node == nullptr)
        vm_raise_error(L, ERR_INVALID_NEXT_KEY);
    return table->array_size + (node - table->nodes) + 1;
}

} // namespace

vqTable* vm_table_new(vqState* L, uint64_t array_size, int node_log) {
    if (array_size > MAX_BLOCK_BYTES / sizeof(vqValue))
        vm_raise_error(L, ERR_OUT_OF_MEMORY);
    vqGlobalState& machine = *L->global_state;
    vqTable* table = vm_new_object<vqTable>(machine, machine.all_objects);
    table->metatable = machine.default_meta;
    table->nodes = &dummy_node;
    table->array = machine.heap.allocate_array(array_size, vqValue::nil());
    table->array_size = static_cast<uint32_t>(array_size);
    give_nodes(L, table, node_log);
    return table;
}

vqNode* vm_table_find_node(const vqTable* table, vqValue key) {
    if (key.is_string())
        return vm_table_find_string(table, key);
    key = storable_key(key);
    vqNode* node = main_position(table, key);
    do {
        if (vm_object_raw_equal(key, node->key))
            return node;
        node = node->next;
    } while (node != nullptr);
    return nullptr;
}

void vm_table_set_string(vqState* L, vqTable* table, vqValue key, vqValue value) {
    if (!key.is_string())
        __builtin_unreachable();
    table->absent_events = 0;
    // A string that was never a key, such as a text just made, is in no table.
    vqNode* node = key.as_string()->was_key ? vm_table_find_string(table, key) : nullptr;
    if (node != nullptr)
        node->value = value;
    else
        insert(L, table, key, value);
}

void vm_table_set(vqState* L, vqTable* table, vqValue key, vqValue value) {
    if (key.is_string())
        vm_table_set_string(L, table, key, value);
    else if (vqValue* item = vm_table_find_item(table, key))
        store_item(table, item, value);
    else if (vqNode* node = vm_table_find_node(table, key))
        node->value = value;
    else if (key.is_number() && std::isnan(key.as_number()))
        vm_raise_error(L, ERR_INDEX_IS_NAN);
    else
        insert(L, table, storable_key(key), value);
}

std::optional<vqTableEntry> vm_table_next(vqState* L, const vqTable* table, vqValue key) {
    size_t position = position_after(L, table, key);
    for (; position < table->array_size; ++position)
        if (!table->array[position].is_nil())
            return vqTableEntry{item_key(position), table->array[position]};
    for (const vqNode& node : table->own_nodes().subspan(position - table->array_size))
        if (!node.value.is_nil())
            return vqTableEntry{node.key, node.value};
    return std::nullopt;
}
