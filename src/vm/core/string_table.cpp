#include "vm/core/string_table.h"

#include "base/memory.h"

#include <algorithm>
#include <bit>
#include <utility>

namespace {

// Scripts see this hash through the order in which tables are traversed, so it is fixed.
uint32_t hash_of(std::string_view text) {
    auto hash = static_cast<uint32_t>(text.size());
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const auto mix = [&hash](uint8_t byte) { hash ^= (hash << 5) + (hash >> 2) + byte; };
    const size_t step = (text.size() >> 5) + 1;
    if (step == 1) { // every byte, two at a time
        size_t i = text.size();
        for (; i >= 2; i -= 2) {
            mix(bytes[i - 1]);
            mix(bytes[i - 2]);
        }
        if (i == 1)
            mix(bytes[0]);
        return hash;
    }
    for (size_t i = text.size(); i >= step; i -= step)
        mix(bytes[i - 1]);
    return hash;
}

// Where every chain ends, and what an empty bucket holds. No machine ever writes it.
constinit vqString end_of_chains{{}, false, 0, &end_of_chains, 0};
vqString* const END_OF_CHAIN = &end_of_chains;

// A bucket holds the address of the first string of its chain, whether another string follows it,
// and 15 bits of its hash, so that a text that is in no chain is mostly told apart without reading
// any string.
constexpr uintptr_t CHAIN_GOES_ON = uintptr_t{1} << vqValue::TAG_SHIFT;
constexpr int TAG_LOW_BIT = vqValue::TAG_SHIFT + 1;
constexpr uintptr_t TAG_BITS = ~(vqValue::ADDRESS_MASK | CHAIN_GOES_ON);

constexpr uintptr_t tag_of(uint32_t hash) {
    return uintptr_t{(hash ^ (hash >> 15)) & 0x7FFF} << TAG_LOW_BIT;
}

vqString* first_of(uintptr_t bucket) {
    return std::bit_cast<vqString*>(bucket & vqValue::ADDRESS_MASK);
}

void push(uintptr_t& bucket, vqString* string) {
    string->next_in_bucket = first_of(bucket);
    const uintptr_t goes_on = string->next_in_bucket != END_OF_CHAIN ? CHAIN_GOES_ON : 0;
    bucket = std::bit_cast<uintptr_t>(string) | goes_on | tag_of(string->hash);
}

// The hash is stirred, since similar texts differ little in its low bits, and its top bits choose
// one of the power of two of buckets. A loop that fills the buckets reads where they lie once: the
// compiler cannot tell that storing to a bucket leaves the span as it was.
uintptr_t& bucket_of(std::span<uintptr_t> buckets, uint32_t hash) {
    constexpr uint32_t GOLDEN_RATIO = 0x9E3779B1;
    const int bucket_bits = std::countr_zero(buckets.size());
    return buckets[uint64_t{hash * GOLDEN_RATIO} >> (32 - bucket_bits)];
}

} // namespace

vqString* vm_new_lstring(vqState* L, std::string_view text) {
    vqGlobalState& machine = *L->global_state;
    const uint32_t hash = hash_of(text);
    uintptr_t& bucket = bucket_of(machine.string_buckets, hash);
    vqString* string = first_of(bucket);
    if ((bucket & TAG_BITS) == tag_of(hash) && string->hash == hash && string != END_OF_CHAIN &&
        string->text() == text) [[unlikely]]
        return string;
    if (bucket & CHAIN_GOES_ON) [[unlikely]] {
        for (string = string->next_in_bucket; string != END_OF_CHAIN;
             string = string->next_in_bucket)
            if (string->hash == hash && string->text() == text)
                return string;
    }

    string = vm_new_object<vqString>(machine, machine.all_strings, text.size() + 1);
    string->hash = hash;
    string->length = static_cast<uint32_t>(text.size());
    *mem_move(string->bytes(), text.data(), text.size()) = '\0';
    push(bucket, string);
    if (++machine.string_count > machine.string_buckets.size() / 2)
        vm_string_table_resize(machine, 2 * machine.string_buckets.size());
    return string;
}

namespace {

void clear_buckets(std::span<uintptr_t> buckets) {
    // Four at a time, which the compiler turns into wide stores.
    const auto empty = std::bit_cast<uintptr_t>(END_OF_CHAIN);
    size_t index = 0;
    for (; index + 4 <= buckets.size(); index += 4)
        buckets[index] = buckets[index + 1] = buckets[index + 2] = buckets[index + 3] = empty;
    for (; index < buckets.size(); ++index)
        buckets[index] = empty;
}

// Fills the buckets anew from the list of all strings.
void rebuild(vqGlobalState& machine) {
    const std::span<uintptr_t> buckets = machine.string_buckets;
    clear_buckets(buckets);
    for (vqObject* object = machine.all_strings; object != nullptr; object = object->next) {
        auto* string = static_cast<vqString*>(object);
        push(bucket_of(buckets, string->hash), string);
    }
}

} // namespace

void vm_string_table_resize(vqGlobalState& machine, size_t bucket_count) {
    uintptr_t* buckets =
        machine.heap.allocate_array(bucket_count, std::bit_cast<uintptr_t>(END_OF_CHAIN));
    machine.heap.release_array(std::exchange(machine.string_buckets, {buckets, bucket_count}));
    rebuild(machine);
}

void vm_string_table_sweep(vqGlobalState& machine) {
    const std::span<uintptr_t> buckets = machine.string_buckets;
    clear_buckets(buckets);
    vqObject** link = &machine.all_strings;
    while (auto* string = static_cast<vqString*>(*link)) {
        if (std::exchange(string->reached, false)) {
            push(bucket_of(buckets, string->hash), string);
            link = &string->next;
        } else {
            *link = string->next;
            --machine.string_count;
            machine.heap.release(string, string->size_in_bytes());
        }
    }
}
