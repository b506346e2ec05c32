// How a script names an object: by a number of its own choice or, when it passed Nil, by a handle
// that the player chose and gave to it as a light userdata.
#pragma once

#include <cstdint>

// Handles are serial numbers, never addresses, so a stale one can name nothing else.
enum class vqHandle : uint64_t { None = 0 };

struct vqObjectId {
    int32_t number = 0; // 0 beside a handle
    vqHandle handle = vqHandle::None;

    constexpr bool is_automatic() const { return handle != vqHandle::None; }

    friend constexpr bool operator==(vqObjectId, vqObjectId) = default;
};

// An identifier that no object has had before. Main thread only.
inline vqObjectId object_id_automatic() {
    static uint64_t last_handle = 0;
    return {0, vqHandle{++last_handle}};
}
