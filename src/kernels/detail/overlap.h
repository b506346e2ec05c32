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

// Points `source` at a copy of itself if writing to `target` could change it. The result holds the
// copy, and so must live as long as the view is used.
template <typename Source, typename Target>
[[nodiscard]] std::vector<uint8_t> detach_from(const Target& target, Source& source) {
    const std::less<const uint8_t*> before;
    if (!before(source.data, end_of(target)) || !before(target.data, end_of(source)))
        return {};
    std::vector<uint8_t> copy(source.data, end_of(source));
    source.data = copy.data();
    return copy;
}
