/*
 * Holds what a window shows and copies the changed part to the host's surface. Drawing marks an
 * area dirty or leaves a scaling request for settle to carry out; present then converts the dirty
 * area to the surface's pixel format. The displays share the time of the latest presentation, by
 * which display_present_due keeps to the refresh period.
 */
#include "display/bitmap/transform.h"
#include "display/display.h"
#include "display/frame_pacing.h"
#include "display/screen.h"
#include "kernels/blit.h"

namespace {

vqTime last_presented{};

} // namespace

void vqWindowContents::reset(vqSize size) {
    *this = {};
    if (size.empty())
        return;
    bitmap_ = gfx_bitmap_new(size);
    size_ = size;
    dirty_ = rect_of(size);
}

void vqWindowContents::show_scaled(std::shared_ptr<const vqBitmap> source, vqSize size,
                                   bool smooth) {
    if (!bitmap_)
        return;
    // A newer request replaces one that was not carried out, so a skipped frame costs no scaling.
    // The shared pointer keeps the source alive meanwhile.
    scaled_ = {std::move(source), size, smooth};
    dirty_ = rect_of(size_);
}

void vqWindowContents::settle() {
    const Scaled scaled = std::exchange(scaled_, {});
    image_scale_into(*scaled.source, scaled.source->bounds(), *bitmap_, scaled.size, scaled.smooth);
}

void vqWindowContents::present(vqHostWindow& window) {
    const vqHostSurface surface = window.surface();
    const vqBitmap* contents = change(surface.fresh ? rect_of(size_) : vqRect{});
    // The surface may differ in size from the contents: 640x480 on a surface of 600x480 copies
    // 600x480. The dirty area is cleared even if nothing can be shown.
    const vqRect area = rect_intersect(std::exchange(dirty_, {}), rect_of(surface.size));
    const std::optional<vqPixelFormat> format = display_pixel_format(surface.format);
    if (!contents || !format || area.empty())
        return;
    pix_convert(*contents, {surface.pixels, surface.size, surface.pitch, *format},
                {area.origin(), area.origin(), area.size()});
    window.present(area);
}

// Only the composite buffer can wait: any other source may be gone or reused by the next frame.
void display_show_scaled(vqDisplay& display, const vqBitmap& source) {
    vqWindowContents& contents = display.window.contents;
    const vqSize size = display.scale_size;
    if (&source == display.composite.get())
        contents.show_scaled(display.composite, size, display.smooth_scale());
    else if (vqBitmap* window = contents.change(rect_of(size)))
        image_scale_into(source, source.bounds(), *window, size, display.smooth_scale());
}

void display_present_all() {
    for (vqDisplay& display : display_list().all()) {
        vqDisplayWindow& window = display.window;
        if (window.host && (window.contents.changed() || window.host->surface_lost())) {
            window.contents.present(*window.host);
            last_presented = host_now();
        }
    }
}

void display_present_due() {
    // With a period of 20 ms, a call 12 ms after the latest presentation does nothing, and the
    // changes stay dirty for a later call.
    if (host_now() - last_presented >= gfx_refresh_period())
        display_present_all();
}
