// The type codes of scripts: what GetType answers, and the widths that Poke, Cast and others take.
#pragma once

#include <cstdint>

enum vqDataType : int32_t {
    DATA_UNKNOWN = -1,
    DATA_NIL = 0,
    DATA_INTEGER = 1,
    DATA_NUMBER = 2,
    DATA_STRING = 3,
    DATA_TABLE = 4,
    DATA_FUNCTION = 5,
    DATA_SHORT = 6,
    DATA_BYTE = 7,
    DATA_USERDATA = 8,
    DATA_LIGHT_USERDATA = 9,
    DATA_THREAD = 10,
};

// The bytes of an integer of that type; 0 when the code names no such type.
constexpr int data_type_width(int32_t type) {
    return type == DATA_INTEGER ? 4 : type == DATA_SHORT ? 2 : type == DATA_BYTE ? 1 : 0;
}
