#include "vm/core/string_table.h"

#include <algorithm>

namespace {

// Scripts see this hash through the order in which tables are traversed, so it is fixed.
uint32_t hash_of(std::string_view text) {
    auto hash = static_cast<uint32_t>(text.size());
    const size_t step = (text.size() >> 5) + 1;
    for (size_t i = text.size(); i >= step; i -= step)
        hash ^= (hash << 5) + (hash >> 2) + static_cast<uint8_t>(text[i - 1]);
    return hash;
}

vqObject*& bucket_of(std::span<vqObject*> buckets, uint32_t hash) {
    return buckets[hash & (buckets.size() - 1)];
}

} // namespace

vqString* vm_new_lstring(vqState* L, std::string_view text) {
    vqGlobalState& machine = *L->global_state;
    const uint32_t hash = hash_of(text);
    vqObject*& bucket = bucket_of(machine.string_buckets, hash);
    for (vqObject* object = bucket; object != nullptr; object = object->next) {
        auto* string = static_cast<vqString*>(object);
        if (string->hash == hash && string->text() == text)
            return string;
    }

    vqString* string = vm_new_object<vqString>(machine, bucket, text.size() + 1);
    string->hash = hash;
    string->length = static_cast<uint32_t>(text.size());
    *std::copy(text.begin(), text.end(), string->bytes()) = '\0';
    if (++machine.string_count > machine.string_buckets.size())
        vm_string_table_resize(machine, 2 * machine.string_buckets.size());
    return string;
}

void vm_string_table_resize(vqGlobalState& machine, size_t bucket_count) {
    const std::span buckets(machine.heap.allocate_array<vqObject*>(bucket_count, nullptr),
                            bucket_count);
    for (vqObject* chain : machine.string_buckets) {
        while (chain != nullptr) {
            auto* string = static_cast<vqString*>(chain);
            chain = string->next;
            vqObject*& bucket = bucket_of(buckets, string->hash);
            string->next = bucket;
            bucket = string;
        }
    }
    machine.heap.release_array(machine.string_buckets);
    machine.string_buckets = buckets;
}
