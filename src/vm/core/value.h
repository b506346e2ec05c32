// A script value in eight bytes.
//
// A number is its own double. Every other value is a quiet NaN that no number uses, with a tag in
// its top 16 bits and an address in the rest. So whatever is computed from a value that is no
// number is a NaN, and the interpreter can compute first and look at the types only if it got one.
#pragma once

#include "vm/types.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

struct vqObject;
struct vqString;
struct vqTable;
struct vqClosure;
struct vqUserdata;

class vqValue {
public:
    vqValue() = default;
    explicit vqValue(vqString* string) : vqValue(STRING, string) {}
    explicit vqValue(vqTable* table) : vqValue(TABLE, table) {}
    explicit vqValue(vqClosure* closure) : vqValue(FUNCTION, closure) {}
    explicit vqValue(vqUserdata* userdata) : vqValue(USERDATA, userdata) {}
    explicit vqValue(vqState* thread) : vqValue(THREAD, thread) {}

    static constexpr vqValue nil() { return vqValue(NIL_BITS); }
    static constexpr vqValue boolean(bool truth) { return vqValue(truth ? TRUE_BITS : FALSE_BITS); }

    // Stands in a node for a key that was collected, and equals no key.
    static constexpr vqValue dead_key() { return vqValue(DEAD_KEY_BITS); }

    static vqValue pointer(const void* address) {
        return vqValue(uint64_t{POINTER} << TAG_SHIFT |
                       (reinterpret_cast<uintptr_t>(address) & ADDRESS_MASK));
    }

    // A NaN keeps only its sign, so that it cannot pass for another kind of value.
    static vqValue number(double number) {
        if (std::isnan(number)) [[unlikely]]
            number = std::copysign(std::numeric_limits<double>::quiet_NaN(), number);
        return ordinary_number(number);
    }

    // For a number that is known to be no NaN.
    static vqValue ordinary_number(double number) {
        return vqValue(std::bit_cast<uint64_t>(number));
    }

    bool is_nil() const { return bits_ == NIL_BITS; }
    bool is_false() const { return bits_ == FALSE_BITS; }
    bool is_zero() const { return bits_ << 1 == 0; } // of either sign
    bool is_number() const { return tag() < POINTER; }
    bool is_pointer() const { return tag() == POINTER; }
    bool is_string() const { return tag() == STRING; }
    bool is_table() const { return tag() == TABLE; }
    bool is_function() const { return tag() == FUNCTION; }
    bool is_userdata() const { return tag() == USERDATA; }
    bool is_object() const { return tag() >= STRING && tag() <= THREAD; }

    vqType type() const {
        constexpr vqType TAGGED[] = {VM_TYPE_LIGHT_USERDATA, VM_TYPE_STRING,   VM_TYPE_TABLE,
                                     VM_TYPE_FUNCTION,       VM_TYPE_USERDATA, VM_TYPE_THREAD,
                                     VM_TYPE_BOOLEAN};
        return is_number() ? VM_TYPE_NUMBER : is_nil() ? VM_TYPE_NIL : TAGGED[tag() - POINTER];
    }

    double as_number() const { return std::bit_cast<double>(bits_); } // a NaN for any other value
    void* as_pointer() const { return reinterpret_cast<void*>(bits_ & ADDRESS_MASK); }
    vqObject* as_object() const { return static_cast<vqObject*>(as_pointer()); }
    vqString* as_string() const { return static_cast<vqString*>(as_pointer()); }
    vqTable* as_table() const { return static_cast<vqTable*>(as_pointer()); }
    vqClosure* as_function() const { return static_cast<vqClosure*>(as_pointer()); }
    vqUserdata* as_userdata() const { return static_cast<vqUserdata*>(as_pointer()); }
    vqState* as_thread() const { return static_cast<vqState*>(as_pointer()); }

    // Equality for everything but numbers.
    bool is_identical(vqValue other) const { return bits_ == other.bits_; }

    // The bits that an address takes; the others are free, for values as for the string table.
    static constexpr int TAG_SHIFT = 48;
    static constexpr uint64_t ADDRESS_MASK = (uint64_t{1} << TAG_SHIFT) - 1;

private:
    enum Tag : uint32_t { POINTER = 0xFFF9, STRING, TABLE, FUNCTION, USERDATA, THREAD };

    static constexpr uint64_t NIL_BITS = UINT64_MAX;
    static constexpr uint64_t FALSE_BITS = UINT64_MAX - 1;
    static constexpr uint64_t TRUE_BITS = UINT64_MAX - 2;
    static constexpr uint64_t DEAD_KEY_BITS = UINT64_MAX - 3;

    constexpr explicit vqValue(uint64_t bits) : bits_(bits) {}
    vqValue(Tag tag, const void* object)
        : bits_(uint64_t{tag} << TAG_SHIFT | reinterpret_cast<uintptr_t>(object)) {}

    uint32_t tag() const { return bits_ >> TAG_SHIFT; }

    uint64_t bits_;
};

inline bool vm_object_raw_equal(vqValue left, vqValue right) {
    return left.is_number() ? left.as_number() == right.as_number() : left.is_identical(right);
}
