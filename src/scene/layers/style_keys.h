// The keys of a style table that belong to one kind of layer, in both directions.
#pragma once

#include "scene/layers/layer.h"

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
