// The options that every drawing command takes: how the object is scaled, turned and anchored, and
// what kind of layer it becomes.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "display/bitmap/picture.h"
#include "display/geometry.h"

struct vqState;

struct vqScale {
    double x = 1;
    double y = 1;
};

struct vqTransform {
    vqMatrix matrix; // about the anchor point; follows from the next four

    vqScale scale;
    vqSize size;                          // wins over `scale`; a side of 0 is the object's own
    int32_t rotation = 0;                 // degrees, counter-clockwise, from -359 to 359
    std::optional<vqMatrix> given_matrix; // wins over all three

    bool smooth = false;
    vqAnchor anchor;

    // For outline text, which a uniform scale and a rotation can render anew; see
    // xform_check_uniform.
    bool general = false;
    vqScale found_scale = {0, 0};
};

constexpr size_t MAX_LAYER_NAME = 255;

struct vqLayerOptions {
    std::string name;
    bool hidden = false;
    int32_t insert_position = 0; // from 1; 0 is on top. Limited by xform_place_layer
    uint8_t transparency = 0;
    uint8_t tint = 0;
    uint32_t tint_colour = 0;
    bool special = false; // the layer is not just drawn on top, so the layer system shows it
};

struct vqDrawOptions {
    vqTransform transform;
    vqLayerOptions layer;
};

struct vqOptionRules {
    vqTransform initial;          // what the table's fields are read into
    bool table_required = false;  // otherwise an argument of another type is passed over
    bool reads_size = true;       // "width" and "height"
    bool reads_rotation = true;   // "rotate"
    bool smooth_rotation = false; // a rotation is smooth unless the table says otherwise
    bool reads_layer = true;
};

// Reads the table at `index`, if that is the last argument, for an object of this size.
vqResult<vqDrawOptions> xform_parse_options(vqState* L, int index, vqSize object,
                                            const vqOptionRules& rules = {});

// Limits the insert position to the layers of the output target, and works out `special`. A
// command calls it when it has read all it reads: script code in a table may switch the target or
// change its layers.
void xform_place_layer(vqLayerOptions& options);

// A matrix that a script gives. Neither `a` nor `d` may be 0.
vqResult<vqMatrix> xform_checked_matrix(const std::array<double, 4>& elements);

// Reads one coordinate of an anchor, from 0 to 1, and tells whether the table had it.
vqResult<bool> xform_read_anchor(vqState* L, int table, const char* key, double& anchor);

// A transparency, a tint or a mix, from 0 to 255.
uint8_t xform_clamp_level(double level);

vqMatrix xform_compute_matrix(vqSize wanted, vqSize object, vqScale scale, int32_t rotation);

// Works the matrix out again, for an object of this size.
void xform_update_for_size(vqTransform& transform, vqSize object);

// The scale of a matrix that scales and then turns by whole degrees.
std::optional<vqScale> xform_decompose(const vqMatrix& matrix);

// For a matrix that turns or shears, sets `found_scale`, and `general` unless that is uniform.
void xform_check_uniform(vqTransform& transform);

bool scale_is_uniform(vqScale scale);
