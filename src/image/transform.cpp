/*
 * Turns the options table of a drawing command into a transform and layer settings, and takes
 * matrices apart again. xform_parse_options starts from the initial values of the rules, and
 * fields that the table lacks keep them. The matrix is either the script's own or is built by
 * xform_compute_matrix from size, scale and rotation. Layer options are complete only after
 * xform_place_layer, which depends on the current output target. In the other direction,
 * xform_check_uniform uses xform_decompose to find out whether a matrix is just a scale and a
 * turn.
 */
#include "image/transform.h"

#include <cmath>
#include <numbers>

#include "display/bitmap/transform.h"
#include "display/display.h"
#include "image/bgpic.h"
#include "runtime/command.h"

namespace {

struct Turn {
    double sine;
    double cosine;
};

// The y axis points down, so a counter-clockwise turn is one by the complement.
Turn turn_by(int32_t degrees) {
    // Example: 90 becomes 270 degrees, with sine -1 and cosine about 0. A negative angle works
    // too: -90 gives 450, the same as 90.
    const double radians = (360 - degrees % 360) * std::numbers::pi / 180;
    return {std::sin(radians), std::cos(radians)};
}

// The factor f, if there is one, with along = f cos and across = f sin of a whole-degree turn.
std::optional<double> find_factor(double along, double across) {
    constexpr double TOLERANCE = 0.0001;
    for (int32_t degrees = 0; degrees < 360; ++degrees) {
        const Turn turn = turn_by(degrees);
        // A turn by half a circle more gives equal quotients too, but with the sign reversed.
        // Comparing the cosine's sign rejects it, so the factor is never negative. Example: 1.732
        // and -1 match at 30 degrees with factor 2; at 210 both quotients are -2.
        if ((turn.cosine >= 0) == (along >= 0) &&
            std::abs(along / turn.cosine - across / turn.sine) <= TOLERANCE)
            return along / turn.cosine;
    }
    return std::nullopt;
}

vqError read_scale_and_rotation(vqState* L, int table, const vqOptionRules& rules,
                                vqTransform& transform) {
    const std::optional<double> scale_x = rt_opt_number(L, table, "scalex");
    const std::optional<double> scale_y = rt_opt_number(L, table, "scaley");
    transform.scale = {scale_x.value_or(transform.scale.x), scale_y.value_or(transform.scale.y)};
    if (transform.scale.x == 0 || transform.scale.y == 0)
        return ERR_WRONG_USAGE;

    // A size wins over a scale in xform_compute_matrix, so width and height are read only when the
    // table gives no scale.
    if (rules.reads_size && !scale_x && !scale_y)
        transform.size = {rt_opt_int(L, table, "width").value_or(transform.size.width),
                          rt_opt_int(L, table, "height").value_or(transform.size.height)};
    // The remainder keeps its sign: -450 becomes -90. 720 becomes 0 and counts as no rotation.
    if (rules.reads_rotation)
        transform.rotation = rt_opt_int(L, table, "rotate").value_or(transform.rotation) % 360;
    // Set before read_transform reads "smoothscale", so the table can still switch it off.
    if (rules.smooth_rotation && transform.rotation != 0)
        transform.smooth = true;
    return VQ_OK;
}

vqResult<vqTransform> read_transform(vqState* L, int table, vqSize object,
                                     const vqOptionRules& rules) {
    vqTransform transform = rules.initial;
    // A matrix in the table makes the scale, size and rotation fields irrelevant, so they aren't
    // read.
    if (const auto elements = rt_opt_matrix(L, table, "transform"))
        transform.given_matrix = VQ_TRY(xform_checked_matrix(*elements));
    else
        VQ_TRY(read_scale_and_rotation(L, table, rules, transform));
    xform_update_for_size(transform, object);

    transform.smooth = rt_opt_bool(L, table, "smoothscale").value_or(transform.smooth);
    VQ_TRY(xform_read_anchor(L, table, "anchorx", transform.anchor.x));
    VQ_TRY(xform_read_anchor(L, table, "anchory", transform.anchor.y));
    return transform;
}

uint8_t read_level(vqState* L, int table, const char* key) {
    const auto level = rt_opt_number_or_percent(L, table, key, 255, vqPercentRange::UpTo100);
    return level ? xform_clamp_level(level->value) : 0;
}

vqResult<vqLayerOptions> read_layer_options(vqState* L, int table) {
    vqLayerOptions options;
    options.hidden = rt_opt_bool(L, table, "hidden").value_or(false);
    options.transparency = read_level(L, table, "transparency");
    options.tint = read_level(L, table, "tint");
    options.tint_colour = rt_opt_uint(L, table, "tintcolor").value_or(0);

    // 0 means on top. Only negative positions are refused here; the upper limit is left to
    // xform_place_layer.
    options.insert_position = rt_opt_layer(L, table, "insertpos").value_or(0);
    if (options.insert_position < 0)
        return ERR_INSERT_POSITION;

    options.name = rt_opt_string(L, table, "name").value_or("");
    if (options.name.size() > MAX_LAYER_NAME)
        return ERR_NAME_TOO_LONG;
    return options;
}

} // namespace

vqResult<vqDrawOptions> xform_parse_options(vqState* L, int index, vqSize object,
                                            const vqOptionRules& rules) {
    vqDrawOptions options{rules.initial};
    // Without a last argument at this index the initial transform goes back as it is. Its matrix
    // isn't worked out for the object, so the caller's rules have to hold a fitting one.
    if (vm_get_top(L) != index)
        return options;
    if (vm_type(L, index) != VM_TYPE_TABLE) {
        if (rules.table_required)
            return error_with_arg(ERR_TABLE_EXPECTED, index);
        return options;
    }
    options.transform = VQ_TRY(read_transform(L, index, object, rules));
    if (rules.reads_layer)
        options.layer = VQ_TRY(read_layer_options(L, index));
    return options;
}

// A position past the end is the end, also on a picture without layers, where every position
// makes layer 1: the new layer then is shown by its drawing, as one put on top is.
void xform_place_layer(vqLayerOptions& options) {
    // Example: with 3 layers the top is 4. Position 9 becomes 4 and isn't special by itself, while
    // position 2 is.
    const auto top = static_cast<int32_t>(current_output.target->layers.size()) + 1;
    options.insert_position = std::min(options.insert_position, top);
    options.special = options.hidden || options.transparency != 0 || options.tint != 0 ||
                      (options.insert_position != 0 && options.insert_position != top);
}

vqResult<vqMatrix> xform_checked_matrix(const std::array<double, 4>& elements) {
    const auto [a, b, c, d] = elements;
    if (a == 0 || d == 0)
        return ERR_WRONG_USAGE;
    return vqMatrix{a, b, c, d};
}

vqResult<bool> xform_read_anchor(vqState* L, int table, const char* key, double& anchor) {
    const std::optional<double> value = rt_opt_number(L, table, key);
    // Written as a negated range so that NaN, which fails both comparisons, is refused as well.
    if (value && !(*value >= 0 && *value <= 1))
        return ERR_WRONG_USAGE;
    anchor = value.value_or(anchor);
    return value.has_value();
}

uint8_t xform_clamp_level(double level) { return std::clamp(to_int32(level), 0, 255); }

vqMatrix xform_compute_matrix(vqSize wanted, vqSize object, vqScale scale, int32_t rotation) {
    const vqSize size = {wanted.width ? wanted.width : object.width,
                         wanted.height ? wanted.height : object.height};
    // Example: a 100 by 50 object with a wanted width of 200 gets the size 200 by 50 and the scale
    // 2 by 1, whatever scale was given. If the size equals the object's, the given scale stays.
    if (size != object)
        scale = {static_cast<double>(size.width) / object.width,
                 static_cast<double>(size.height) / object.height};
    // turn_by(0) takes the sine of a full circle, which isn't exactly 0 in floating point. This
    // branch keeps the matrix exactly diagonal.
    if (rotation == 0)
        return vqMatrix::scaling(scale.x, scale.y);
    const Turn turn = turn_by(rotation);
    // Scales first, then turns. Scale 2 by 3 with rotation 90 gives about {0, -2, 3, 0}.
    return {turn.cosine * scale.x, turn.sine * scale.x, -turn.sine * scale.y,
            turn.cosine * scale.y};
}

void xform_update_for_size(vqTransform& transform, vqSize object) {
    transform.matrix =
        transform.given_matrix
            ? *transform.given_matrix
            : xform_compute_matrix(transform.size, object, transform.scale, transform.rotation);
}

std::optional<vqScale> xform_decompose(const vqMatrix& matrix) {
    const std::optional<double> x = find_factor(matrix.a, matrix.b);
    // The second row holds -sine and cosine times the y scale, so `c` is negated to fit
    // find_factor.
    const std::optional<double> y = find_factor(matrix.d, -matrix.c);
    return x && y ? std::optional(vqScale{*x, *y}) : std::nullopt;
}

bool scale_is_uniform(vqScale scale) { return std::abs(scale.x - scale.y) <= 0.01; }

void xform_check_uniform(vqTransform& transform) {
    // A diagonal matrix doesn't turn or shear, so both fields keep their values.
    if (transform.matrix.is_diagonal())
        return;
    const std::optional<vqScale> scale = xform_decompose(transform.matrix);
    // If no scale is found, the earlier one stays and `general` becomes true.
    transform.found_scale = scale.value_or(transform.found_scale);
    transform.general = !scale || !scale_is_uniform(*scale);
}
