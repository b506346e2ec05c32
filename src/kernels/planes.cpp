/*
 * Combines, fills and converts masks and byte planes. Plane work goes byte by byte through
 * combine_bytes, while mask work goes through combine_groups, which handles a group of pixels at
 * once and leaves it to a callback to supply the source bits. Blits are clipped to both sizes
 * before any pixel is read, and where source and target are of one kind the source is detached
 * first, as they may overlap. The clip shape and polygon functions are built from these simpler
 * operations, and the clip shapes depend on the order of their steps.
 */
#include "kernels/planes.h"

#include <algorithm>
#include <vector>

#include "kernels/detail/mask_bits.h"
#include "kernels/detail/overlap.h"
#include "kernels/detail/pixel_types.h"

namespace {

// Replaces each target byte by `combine(source byte, target byte)`.
template <typename Combine>
void combine_bytes(vqConstAlphaView source, vqAlphaView target, vqBlitArea area, Combine combine) {
    // Clipping has to come first, since both views are then cut down to the area and indexed from
    // 0 without further checks.
    area = area.clipped(source.size, target.size);
    source = source.sub(area.source());
    target = target.sub(area.target());
    // Without this, a target row written early could be read later as source. `copy` is held to
    // the end of the function because `source` may refer to it from here on.
    const auto copy = detach_from(target, source);
    vectorised([&] {
        for (int32_t y = 0; y < area.size.height; ++y) {
            const uint8_t* row = source.row(y);
            change_row(vqPlanePixel(), target.row(y), area.size.width,
                       [=](uint8_t old, ptrdiff_t x) -> uint8_t { return combine(row[x], old); });
        }
    });
}

// The same where the source is not 0.
template <typename Combine>
void combine_covered_bytes(vqConstAlphaView source, vqAlphaView target, vqBlitArea area,
                           Combine combine) {
    // `combine` is also called for a source of 0 and its result then dropped, so it must accept
    // every byte. Choosing between two values instead of branching around the call suits the
    // vectorised loop.
    combine_bytes(source, target, area, [=](uint8_t from, uint8_t old) {
        const uint8_t combined = combine(from, old);
        return from == 0 ? old : combined;
    });
}

// Lays `group_at(offset within the rectangle, count)` over a rectangle inside the mask.
template <typename GroupAt>
void combine_groups(vqMaskView target, vqRect rect, vqMaskMode mode, const GroupAt& group_at) {
    vectorised([&] {
        for_each_group(rect.size(), [&](vqPoint offset, int count) {
            // The offset counts from the rectangle's corner, not the mask's, so that a callback
            // can add the origin of its own source to it.
            const vqPoint at = rect.origin() + offset;
            combine_group(target.row(at.y), at.x, count, group_at(offset, count), mode);
        });
    });
}

// Changes the same `COUNT` bytes of `rows` rows by the same bits.
template <int COUNT, typename Change>
void change_strip(uint8_t* bytes, ptrdiff_t pitch, int32_t rows, const uint8_t* bits,
                  Change change) {
    // The bits are copied to a local array because a write through `bytes` might, as far as the
    // compiler knows, change what `bits` points to, and they would have to be loaded again for
    // each byte.
    std::array<uint8_t, COUNT> set;
    std::copy_n(bits, COUNT, set.begin());
    for (; rows > 0; --rows, bytes += pitch)
        for (int i = 0; i < COUNT; ++i)
            bytes[i] = change(bytes[i], set[i]);
}

// A strip no wider than a group, as combine_groups would fill it: the same few bytes of each row
// change by the same bits, which the loop holds in registers.
void fill_narrow(vqMaskView target, vqRect rect, vqMaskMode mode) {
    // ANDing with set bits changes nothing, so MASKAND is done here. An empty rectangle must not
    // get as far as the row address below.
    if (rect.empty() || mode == MASKAND)
        return;
    // A strip at x = 13 that is 10 wide skips 5 bits of its first byte and touches (5 + 10 + 7) /
    // 8 = 2 bytes. The worst case, 7 skipped bits and 32 pixels, is 39 bits and needs all five.
    const int skipped = rect.x & 7;
    const int count = (skipped + rect.width + 7) / 8;
    uint8_t bits[5] = {};
    write_group(bits, skipped, rect.width, ~0u);
    uint8_t* const first = target.row(rect.y) + (rect.x >> 3);
    const auto each_row = [&](auto change) {
        // Each case makes the byte count a constant, so that the inner loop has a fixed length.
        switch (count) {
        case 1:
            return change_strip<1>(first, target.pitch, rect.height, bits, change);
        case 2:
            return change_strip<2>(first, target.pitch, rect.height, bits, change);
        case 3:
            return change_strip<3>(first, target.pitch, rect.height, bits, change);
        case 4:
            return change_strip<4>(first, target.pitch, rect.height, bits, change);
        default:
            return change_strip<5>(first, target.pitch, rect.height, bits, change);
        }
    };
    // Bits that are 0 in `set` leave the old ones alone in all three operations, which protects
    // neighbours in a shared byte. For a source of set bits MASKVISIBLE, MASKVANILLACOPY and
    // MASKOR come to the same, hence the one last branch.
    if (mode == MASKINVISIBLE)
        each_row([](uint8_t old, uint8_t set) -> uint8_t { return old & ~set; });
    else if (mode == MASKXOR)
        each_row([](uint8_t old, uint8_t set) -> uint8_t { return old ^ set; });
    else
        each_row([](uint8_t old, uint8_t set) -> uint8_t { return old | set; });
}

void invert_bytes(uint8_t* bytes, ptrdiff_t count) {
    std::transform(bytes, bytes + count, bytes, [](uint8_t byte) { return ~byte; });
}

// Where the edges meet the row `y`, from left to right. An edge leaves out its last row, which
// belongs to the next edge, unless that is the polygon's last.
void find_crossings(std::span<const vqPoint> corners, int32_t y, bool is_last_row,
                    std::vector<int64_t>& crossings) {
    crossings.clear();
    // Starting from the last corner brings in the edge that closes the polygon.
    vqPoint previous = corners.back();
    for (const vqPoint corner : corners) {
        const vqPoint top = previous.y < corner.y ? previous : corner;
        const vqPoint bottom = previous.y < corner.y ? corner : previous;
        previous = corner;
        // Level edges are passed over, as they have no single crossing and would divide by 0
        // below. Where one edge ends and the next goes on downwards, the shared corner counts
        // once, which keeps the crossings in pairs.
        if (top.y == bottom.y || y < top.y || y > bottom.y || (y == bottom.y && !is_last_row))
            continue;
        // As doubles, these make the differences below floating point, so corners far apart cannot
        // overflow. The edge from (2, 0) to (12, 4) gives 2 + 10 * 1 / 4 = 4.5 in row 1, before
        // the 0.5 is added.
        const double x = top.x, first_row = top.y;
        crossings.push_back(
            to_int64((bottom.x - x) * (y - first_row) / (bottom.y - first_row) + 0.5 + x));
    }
    std::sort(crossings.begin(), crossings.end());
}

} // namespace

void pix_combine_masks(vqConstMaskView source, vqMaskView target, vqBlitArea area,
                       vqMaskMode mode) {
    area = area.clipped(source.size, target.size);
    const auto copy = detach_from(target, source);
    combine_groups(target, area.target(), mode, [&](vqPoint offset, int count) {
        return visible_group(source, area.from + offset, count);
    });
}

void pix_mask_fill(vqMaskView target, vqRect rect, vqMaskMode mode) {
    if (mode < MASKVISIBLE || mode > MASKOR)
        mode = MASKINVISIBLE;
    // Clipped before the width is tested, so a wide rectangle of which only a strip lies inside
    // also takes the narrow path.
    rect = rect_intersect(rect, target.bounds());
    if (rect.width <= GROUP_PIXELS)
        return fill_narrow(target, rect, mode);
    combine_groups(target, rect, mode, [](vqPoint, int count) { return full_group(count); });
}

void pix_alpha_to_mask(vqConstAlphaView source, vqMaskView target, vqBlitArea area,
                       vqMaskMode mode) {
    area = area.clipped(source.size, target.size);
    // Both modes become a plain copy, the second of flipped bits. The flip also sets bits beyond
    // `count`, which combine_group must therefore leave out.
    const bool copies = mode == MASKVISIBLE || mode == MASKINVISIBLE;
    const uint32_t flipped = mode == MASKINVISIBLE ? ~0u : 0;
    combine_groups(target, area.target(), copies ? MASKVANILLACOPY : mode,
                   [&](vqPoint offset, int count) {
                       const uint8_t* alpha = source.at(area.from + offset);
                       return make_group(count, [=](auto i) { return alpha[i] == 255; }) ^ flipped;
                   });
}

// Only the target is cut down to the area. The source keeps its own coordinates, because its first
// column may lie in the middle of a byte, and is passed as a row and a starting bit.
void pix_mask_to_plane(vqConstMaskView source, vqAlphaView target, vqBlitArea area, uint8_t value) {
    area = area.clipped(source.size, target.size);
    target = target.sub(area.target());
    vectorised([&] {
        for (int32_t y = 0; y < area.size.height; ++y)
            change_masked_row(vqPlanePixel(), target.row(y), area.size.width,
                              source.row(area.from.y + y), area.from.x,
                              [=](uint32_t, ptrdiff_t) { return value; });
    });
}

// Rows are filled one by one, so that the bytes between the width and the pitch keep their values.
void pix_plane_fill(vqAlphaView target, vqRect rect, uint8_t value) {
    target = target.sub(rect);
    for (int32_t y = 0; y < target.size.height; ++y)
        std::memset(target.row(y), value, target.size.width);
}

void pix_combine_planes(vqConstAlphaView source, vqAlphaView target, vqBlitArea area,
                        vqPlaneMode mode, uint8_t value) {
    // Intersect and Copy need `all`, since a source of 0 has to clear the target there; `covered`
    // would keep the old byte.
    const auto all = [&](auto combine) { combine_bytes(source, target, area, combine); };
    const auto covered = [&](auto combine) {
        combine_covered_bytes(source, target, area, combine);
    };
    switch (mode) {
    case vqPlaneMode::Stencil:
        return covered([](uint8_t from, uint8_t) { return from; });
    case vqPlaneMode::Inverse:
        return covered([](uint8_t from, uint8_t) { return 255 - from; });
    case vqPlaneMode::Opaque:
        return covered([](uint8_t, uint8_t) { return 255; });
    case vqPlaneMode::Scaled:
        return covered([=](uint8_t from, uint8_t) { return scale_byte(from, value); });
    case vqPlaneMode::InverseInside:
        return covered([](uint8_t from, uint8_t old) { return old == 0 ? 0 : 255 - from; });
    case vqPlaneMode::Value:
        return covered([=](uint8_t, uint8_t) { return value; });
    case vqPlaneMode::Intersect:
        return all([](uint8_t from, uint8_t old) { return old == 0 ? 0 : from; });
    default:
        return all([](uint8_t from, uint8_t) { return from; });
    }
}

// Source and target may be the same plane, which is then scaled in place.
void pix_scale_alpha(vqConstAlphaView source, vqAlphaView target, uint8_t factor) {
    combine_bytes(source, target, {{}, {}, source.size},
                  [=](uint8_t from, uint8_t) { return scale_byte(from, factor); });
}

// Runs over all rows at once, padding included, so the view must own its whole pitch. The plane
// version below stops at each row's width and also suits a part of a larger plane.
void pix_invert_bytes(vqMaskView mask) { invert_bytes(mask.data, mask.pitch * mask.size.height); }

void pix_invert_bytes(vqAlphaView plane) {
    for (int32_t y = 0; y < plane.size.height; ++y)
        invert_bytes(plane.row(y), plane.size.width);
}

void pix_merge_clip_shape(vqConstMaskView shape, vqPoint shape_origin, vqConstMaskView source,
                          vqMaskView scratch, vqBlitArea area) {
    // The shape may cover only part of the area, and the copy below writes no more than that part,
    // so the rest must be cleared beforehand.
    pix_mask_fill(scratch, area.source(), MASKINVISIBLE);
    // With the shape at (100, 50) and a blit to (110, 60), the shape is read from (10, 10) on,
    // while `scratch` is written at the source's position.
    pix_combine_masks(shape, scratch, {area.to - shape_origin, area.from, area.size},
                      MASKVANILLACOPY);
    if (source)
        pix_combine_masks(source, scratch, {area.from, area.from, area.size}, MASKAND);
}

void pix_merge_clip_shape(vqConstMaskView shape, vqPoint shape_origin, vqConstAlphaView source,
                          vqAlphaView scratch, vqBlitArea area) {
    pix_plane_fill(scratch, area.source(), 0);
    // Must precede Intersect, which takes the source's alpha only where the target is not 0: the
    // 255 merely marks the inside and is then replaced.
    pix_mask_to_plane(shape, scratch, {area.to - shape_origin, area.from, area.size}, 255);
    pix_combine_planes(source, scratch, {area.from, area.from, area.size}, vqPlaneMode::Intersect);
}

void pix_fill_polygon_mask(vqMaskView target, std::span<const vqPoint> corners) {
    if (corners.empty())
        return;
    const auto [top, bottom] = std::minmax_element(corners.begin(), corners.end(),
                                                   [](vqPoint a, vqPoint b) { return a.y < b.y; });
    // Kept across the rows, so that its memory is reused.
    std::vector<int64_t> crossings;
    for (int32_t y = std::max(top->y, 0); y <= bottom->y && y < target.size.height; ++y) {
        find_crossings(corners, y, y == bottom->y, crossings);
        for (size_t i = 0; i + 1 < crossings.size(); i += 2) {
            // Clamped as 64-bit values, before they are narrowed. The 1 added to the right
            // crossing includes its pixel: crossings at 3 and 7 fill five pixels, 3 to 7. A pair
            // wholly off one side gives a width of 0, which the fill ignores.
            const int32_t first = std::clamp<int64_t>(crossings[i], 0, target.size.width);
            const int32_t end = std::clamp<int64_t>(crossings[i + 1] + 1, 0, target.size.width);
            pix_mask_fill(target, {first, y, end - first, 1}, MASKVISIBLE);
        }
    }
}
