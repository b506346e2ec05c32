// Sources that share memory with their target.
#pragma once

#include <functional>
#include <vector>

#include "kernels/views.h"

inline ptrdiff_t row_bytes(vqConstPixelView view) {
    return ptrdiff_t{view.size.width} * view.bytes_per_pixel();
}
inline ptrdiff_t row_bytes(vqConstMaskView view) { return (ptrdiff_t{view.size.width} + 7) / 8; }
inline ptrdiff_t row_bytes(vqConstAlphaView view) { return view.size.width; }

template <typename View>
const uint8_t* end_of(const View& view) {
    return view.size.empty() ? view.data : view.row(view.size.height - 1) + row_bytes(view);
}

// Whether the bytes of the two views' rows may overlap.
template <typename First, typename Second>
bool share_memory(const First& first, const Second& second) {
    const std::less<const uint8_t*> before;
    return before(first.data, end_of(second)) && before(second.data, end_of(first));
}

// Points `source` at a copy of itself if writing to `target` could change it. The result holds the
// copy, and so must live as long as the view is used.
template <typename Source, typename Target>
[[nodiscard]] std::vector<uint8_t> detach_from(const Target& target, Source& source) {
    if (!share_memory(source, target))
        return {};
    std::vector<uint8_t> copy(source.data, end_of(source));
    source.data = copy.data();
    return copy;
}
