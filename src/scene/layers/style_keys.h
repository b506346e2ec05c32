// The keys of a style table that belong to one kind of layer, in both directions.
#pragma once

#include "runtime/option_table.h"
#include "scene/layers/layer.h"

// The whole numbers, words and flags of a style table, which unlike those of other option tables
// may also be written as text that holds them.
inline std::optional<int32_t> style_opt_int(vqState* L, int table, const char* key) {
    return rt_opt_int(L, table, key, vqNumberText::Read);
}
inline std::optional<uint32_t> style_opt_uint(vqState* L, int table, const char* key) {
    return rt_opt_uint(L, table, key, vqNumberText::Read);
}
inline std::optional<bool> style_opt_bool(vqState* L, int table, const char* key) {
    return rt_opt_bool(L, table, key, vqNumberText::Read);
}

// A layer as a style table wants it drawn.
struct vqRedrawing {
    vqObjectType type = vqObjectType::None;
    vqObjectId id;
    vqDrawRequestPtr request;      // a copy; null for a type that no layer can have
    bool changed = false;          // the table had one of these keys
    std::optional<vqPoint> cursor; // of printed text, as given; 0 for a coordinate that was not
};

vqResult<vqRedrawing> layer_read_kind_keys(vqState* L, int table, const vqLayer& layer);

// Into the table on top of the stack.
void layer_write_kind_keys(vqState* L, const vqLayer& layer);
