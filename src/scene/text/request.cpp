/*
 * Takes a text request to the output, to a layer or to an image. text_render_formatted picks the
 * way: a layer while the display has layers on, else direct drawing where that is possible, else a
 * picture shown at once. Apart from direct drawing, the ways meet in compose(), which turns the
 * request into rules, lays it out and arranges the block; render() adds the transform around it.
 * Layers and text objects keep the line breaks in their request, so that a later rendering at
 * another scale has the same lines. The machine must have been set before a layout.
 */
#include "scene/text/request.h"

#include <cmath>

#include "base/scope.h"
#include "display/blit/blit.h"
#include "image/output.h"
#include "image/renderer.h"
#include "runtime/results.h"
#include "scene/text/direct.h"
#include "scene/text/raster.h"

namespace {

vqState* machine = nullptr;

// An outline font does the scaling itself, and stays sharp. The rest of a transform, or all of it,
// is done to the picture.
struct TransformParts {
    vqScale font;
    vqMatrix picture;
};

// The factors of a turned matrix come back a hair off, which would cost the font a step of scale.
double without_noise(double factor) {
    // To six decimals, so 1.9999999998 becomes 2. The sign goes too; the division in
    // split_transform leaves it in the matrix.
    constexpr double STEPS = 1e6;
    return std::abs(std::round(factor * STEPS) / STEPS);
}

TransformParts split_transform(const vqFont& font, const vqTransform& transform) {
    const auto [a, b, c, d] = transform.matrix;
    const bool turns = !transform.matrix.is_diagonal();
    if (!font.is_scalable() || (turns && (transform.general || transform.given_matrix)))
        return {{}, transform.matrix};
    const vqScale scale = turns ? vqScale{without_noise(transform.found_scale.x),
                                          without_noise(transform.found_scale.y)}
                                : vqScale{std::abs(a), std::abs(d)};
    // Keeps the divisions below from a zero and, written this way round, turns away a NaN as well.
    if (!(scale.x > 0 && scale.y > 0))
        return {{}, transform.matrix};
    // Each row loses the font's factor: {2, 0, 0, -3} gives font scales of 2 and 3 and the matrix
    // {1, 0, 0, -1}, a flip left to the picture.
    return {scale, {a / scale.x, b / scale.x, c / scale.y, d / scale.y}};
}

// Lengths grow with the font's horizontal scale.
vqLayoutRules layout_rules(const vqTextRequest& request, vqObjectType type, double scale) {
    const auto scaled = [scale](int32_t length) { return rt_round_to_int(length * scale); };
    vqLayoutRules rules{request.style, request.tags_off, request.align};
    rules.style.shadow_size = scaled(rules.style.shadow_size);
    rules.style.edge_size = scaled(rules.style.edge_size);
    // Clamped after scaling, since a size in range at scale 1 may leave it when it grows.
    text_clamp_style(rules.style);

    rules.wrap_width = scaled(request.cursor.right_margin);
    if (type == vqObjectType::Print) {
        const int32_t margin = scaled(request.cursor.left_margin);
        rules.start_x = scaled(request.cursor.x) - margin;
        // The right margin is the last usable column: at scale 1, margins of 10 and 99 give 90
        // columns, and a cursor at 30 starts at 20. For other types the field is the wrap width
        // itself.
        rules.wrap_width += 1 - margin;
        rules.tab_stops.emplace();
        for (const int32_t stop : request.tab_stops)
            rules.tab_stops->push_back(scaled(stop) - margin);
    }
    if (request.breaks) {
        // Points into the request, which must outlive the rules. With the wrap width at 0,
        // survey() does not cut the replayed lines either.
        rules.replay = &*request.breaks;
        rules.wrap_width = 0;
    }
    return rules;
}

struct Composed {
    vqTextBlock block;
    vqPoint end;
    vqLineBreaks breaks;
};

vqResult<Composed> compose(const vqTextRequest& request, vqObjectType type, double scale = 1) {
    const vqLayoutRules rules = layout_rules(request, type, scale);
    // A space in place of nothing, so an empty text still lays out a line.
    const std::string_view text = request.text.empty() ? " " : std::string_view(request.text);
    vqTextLayout layout = VQ_TRY(text_parse_format_tags(machine, text, rules));
    return Composed{text_arrange_runs(std::move(layout.runs), rules), layout.end,
                    std::move(layout.breaks)};
}

struct Rendering : Composed {
    vqPicture picture;
    vqSize unscaled_size; // as if there were no transform
};

vqResult<Rendering> render(const vqTextRequest& request, vqObjectType type,
                           const vqTransform& transform) {
    vqFont& font = *request.style.font;
    const TransformParts parts = split_transform(font, transform);
    // Set up before the scale changes, so the font is put back after a failed layout too. EdgeDraw
    // draws with the scaled font and has to run within this scope.
    const vqScopeExit unscale([&] { font_set_scale(font, {}); });
    font_set_scale(font, parts.font);

    Rendering rendering{VQ_TRY(compose(request, type, parts.font.x))};
    const vqSize size = rendering.block.area.size();
    // Divides the font's part out again: 200 columns at a scale of 2 count as 100.
    rendering.unscaled_size = {to_int32(size.width / parts.font.x),
                               to_int32(size.height / parts.font.y)};
    rendering.picture = EdgeDraw(rendering.block);
    if (!parts.picture.is_identity())
        rendering.picture = xform_build_image(rendering.picture, rect_of(size), {}, {},
                                              parts.picture, transform.smooth)
                                .picture;
    return rendering;
}

vqError check_antialiasing(const vqTextStyle& style) {
    return style.has(TEXT_ANTIALIAS) && !style.font->is_scalable() ? ERR_NO_ANTIALIAS : VQ_OK;
}

// The text's origin, with the anchor's offset still to be taken off.
vqPoint resolve_origin(const vqTextRequest& request, vqObjectType type, const vqTextBlock& block,
                       vqSize size, vqAnchor anchor) {
    vqPoint position = request.given.origin();
    if (type == vqObjectType::Print && position.x == AT_CURSOR)
        position = {request.cursor.left_margin + block.first_line_x, request.cursor.y};
    return gfx_resolve_position(position, size, anchor);
}

void move_cursor(const vqTextRequest& request, vqObjectType type, vqPoint end) {
    if (type != vqObjectType::Print)
        return;
    vqTextCursor& cursor = current_output.display->cursor;
    // The layout counts from the left margin, so the margin is added back; the line comes from the
    // request's copy of the cursor.
    cursor.x = request.cursor.left_margin + end.x;
    cursor.y = request.cursor.y + end.y;
}

vqError draw_into_output(const vqTextRequest& request, vqObjectType type, vqTransform transform) {
    xform_check_uniform(transform);
    const Rendering rendering = VQ_TRY(render(request, type, transform));
    move_cursor(request, type, rendering.end);

    const vqSize size = rendering.unscaled_size;
    const vqPoint origin = resolve_origin(request, type, rendering.block, size, transform.anchor);
    // The transform is applied to the plain rectangle just to find its corner; the picture is
    // transformed already.
    const vqRect plain = rect_at(origin + rendering.block.area.origin(), size);
    const vqPoint corner = gfx_transform_bounds(plain, transform.anchor, transform.matrix).origin();
    gfx_show_drawing(rendering.picture, blit_whole(rendering.picture.size(),
                                                   corner - transform.anchor.offset_in(size)));
    return VQ_OK;
}

// A layer that is transformed has no use for the plain picture, so the text is only measured.
vqError make_layer(const vqTextRequest& request, vqObjectType type, vqTransform transform,
                   const vqDrawOrder& order) {
    Composed composed = VQ_TRY(compose(request, type));
    const vqRect area = composed.block.area;
    // Takes the new text's size, and comes before `is_plain`, which reads the transform.
    if (order.purpose == vqDrawPurpose::Replace)
        xform_update_for_size(transform, area.size());
    const bool is_plain = transform.matrix.is_identity();

    const auto kept = std::make_shared<vqTextRequest>(request);
    const vqPoint origin =
        resolve_origin(request, type, composed.block, area.size(), transform.anchor);
    // The cursor's place is resolved for good here, so a later cursor move does not shift the
    // layer.
    kept->given = rect_at(origin, area.size());
    kept->screen = area.moved_by(origin);
    kept->picture = is_plain ? EdgeDraw(composed.block) : vqPicture{};
    kept->breaks = std::move(composed.breaks);
    // Replacing a text leaves the cursor alone.
    if (order.purpose == vqDrawPurpose::Draw)
        move_cursor(request, type, composed.end);

    VQ_TRY(layer_create(type, nullptr, kept, transform, order));
    if (is_plain && order.shows_layer())
        gfx_show_drawing(kept->picture, blit_whole(area.size(), kept->screen.origin()));
    return VQ_OK;
}

} // namespace

void text_set_machine(vqState* L) { machine = L; }

std::shared_ptr<vqDrawRequest> vqTextRequest::clone() const {
    return std::make_shared<vqTextRequest>(*this);
}

vqError vqTextRequest::draw(vqObjectType type, vqObjectId, const vqTransform& transform,
                            const vqDrawOrder& order) {
    // Rerendering gets the request to change, as it stores the new breaks in it; the other path
    // takes it as const.
    return order.purpose == vqDrawPurpose::Rerender
               ? text_rerender_layer(*this, type, transform, order)
               : text_render_formatted(*this, type, transform, order);
}

vqError text_render_formatted(const vqTextRequest& request, vqObjectType type,
                              const vqTransform& transform, const vqDrawOrder& order) {
    VQ_TRY(check_antialiasing(request.style));
    VQ_TRY(select_target_check());
    // Layers come first, so neither direct drawing nor a passing picture is tried while they are
    // on.
    if (current_output.display->layers_on)
        return make_layer(request, type, transform, order);
    if (!text_can_draw_directly(request, type, transform))
        return draw_into_output(request, type, transform);
    text_draw_directly(request, type);
    return VQ_OK;
}

vqError text_rerender_layer(vqTextRequest& request, vqObjectType type, const vqTransform& transform,
                            const vqDrawOrder& order) {
    Rendering rendering = VQ_TRY(render(request, type, transform));
    request.breaks = std::move(rendering.breaks);

    // Glyphs do not grow quite in proportion, and the anchor has to stay where it is.
    const vqRect given = order.layer->display->given;
    const vqSize size = rendering.picture.size();
    vqMatrix matrix = transform.matrix;
    // Takes the factors from the real size: text 100 wide that comes out 197 at a scale of 2
    // counts as scaled by 1.97, and the corner is worked out from that.
    if (request.style.font->is_scalable() && matrix.is_plain_scaling())
        matrix =
            vqMatrix::scaling(double(size.width) / given.width, double(size.height) / given.height);
    const vqRect plain = given.moved_by(rendering.block.area.origin());
    const vqPoint corner = gfx_transform_bounds(plain, order.layer->anchor, matrix).origin();
    layer_place(order, rect_at(corner, size), std::move(rendering.picture));
    return VQ_OK;
}

vqResult<vqTextImage> text_render_image(const vqTextRequest& request) {
    VQ_TRY(check_antialiasing(request.style));
    // The request is const and nothing is scaled, so the breaks found here are not kept.
    const vqTextBlock block = VQ_TRY(compose(request, vqObjectType::TextObject)).block;
    return vqTextImage{EdgeDraw(block), block.area.origin()};
}

vqResult<vqTextImage> text_render_image(vqTextRequest& request, vqTransform transform) {
    xform_check_uniform(transform);
    Rendering rendering = VQ_TRY(render(request, vqObjectType::TextObject, transform));
    // From now on the request replays these lines, whatever scale it is rendered at next.
    request.breaks = std::move(rendering.breaks);
    return vqTextImage{std::move(rendering.picture), rendering.block.area.origin()};
}

int text_request_attribute(vqState* L, const vqTextRequest& request, vqAttribute attribute) {
    // Attributes other than the text are answered by the font.
    return attribute == ATTRTEXT ? rt_return_string(L, request.text)
                                 : font_attribute(L, *request.style.font, attribute);
}
