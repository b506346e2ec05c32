// GIF animations. Each image is drawn over what the disposal of the one before has left, so a frame
// out of order is composed again from the nearest key frame: one that paints the whole screen.

#include "media/anim/readers.h"
#include "media/gif/blocks.h"
#include "media/size_limit.h"

namespace {

struct vqGIFFrame {
    vqFileRange range; // its extensions and its image
    uint16_t delay = 0;
    bool is_key = false;
};

// Serves frames in any order from one canvas. Drawing a frame also records how it is to be undone,
// and that is carried out just before the next is drawn, so stepping forward by one frame costs a
// single image.
class vqGIFReader final : public vqAnimFile {
public:
    vqGIFReader(vqFileHandle file, const vqGIFScreen& screen, std::vector<vqGIFFrame> frames)
        : file_(std::move(file)), frames_(std::move(frames)), background_(screen.background) {
        size = screen.size;
        frame_count = static_cast<int32_t>(frames_.size());
        // The screen's table is a view into bytes that gif_parse frees on return, so the palette
        // is filled here and the view is not kept.
        codec_set_colors(global_colors_, screen.colors);
    }

    int32_t delay_ms(int32_t frame) const override { return frames_[frame].delay * 10; }

    std::optional<std::vector<uint32_t>> decode(int32_t frame) override {
        // Until this succeeds, the canvas belongs to no frame.
        const std::optional<int32_t> shown = std::exchange(shown_, std::nullopt);
        // Walks back to a key frame, to frame 0, or to the frame that follows the one on the
        // canvas. With key frames 0 and 4, a request for 7 draws 6 and 7 if the canvas shows 5,
        // but 4 to 7 if it shows 2.
        int32_t first = frame;
        while (first > 0 && !frames_[first].is_key && shown != first - 1)
            --first;
        if (shown != first - 1) {
            canvas_.assign(size.area(), global_colors_[background_]);
            // A disposal left over from the former canvas would otherwise be painted onto the
            // fresh one.
            disposal_ = {};
        }
        for (int32_t next = first; next <= frame; ++next) {
            dispose();
            // After a failure shown_ stays empty, so the next request does not build on a
            // half-composed canvas.
            if (!draw(next))
                return std::nullopt;
        }
        shown_ = frame;
        return canvas_;
    }

private:
    // What is to replace the last image before the next is drawn.
    struct Disposal {
        vqRect rect;
        // The rectangle's rows from the top, without gaps, ready to be copied back.
        std::vector<uint32_t> pixels;
    };

    // The rectangle must lie on the screen; plan_disposal clips the image's before it asks for
    // rows.
    std::span<uint32_t> canvas_row(vqRect rect, int64_t y) {
        return std::span(canvas_).subspan((rect.y + y) * size.width + rect.x, rect.width);
    }

    void dispose() {
        const vqRect rect = disposal_.rect;
        for (int64_t y = 0; y < rect.height; ++y)
            std::copy_n(&disposal_.pixels[y * rect.width], rect.width, canvas_row(rect, y).begin());
    }

    void plan_disposal(const vqGIFImage& image, const vqColorTable& colors) {
        const vqRect rect = rect_intersect(image.rect, rect_of(size));
        disposal_ = {rect};
        if (image.disposal == vqGIFDisposal::Background) {
            const uint32_t color = colors[image.transparent.value_or(background_)];
            disposal_.pixels.assign(rect.size().area(), color);
        } else if (image.disposal == vqGIFDisposal::Previous) {
            // Saves what the image is about to cover, so it must run while the canvas is still
            // untouched by it.
            for (int64_t y = 0; y < rect.height; ++y)
                std::ranges::copy(canvas_row(rect, y), std::back_inserter(disposal_.pixels));
        } else {
            disposal_ = {};
        }
    }

    bool draw(int32_t frame) {
        // The range begins at the extensions, so the delay, disposal and transparency are read
        // again together with the image.
        const vqBytes bytes = frames_[frame].range.read_from(file_);
        vqByteReader reader(bytes);
        const auto found = gif_read_image(reader);
        if (!found || !*found)
            return false;
        const vqGIFImage& image = **found;
        const std::optional<vqBytes> indices = gif_image_indices(image, vqLZWFullTable::Damaged);
        if (!indices)
            return false;

        codec_set_colors(local_colors_, image.colors);
        const vqColorTable& colors = image.colors.empty() ? global_colors_ : local_colors_;
        // The frames have no transparency of their own: holes show the transparent index's colour.
        if (frame == 0 && image.transparent && image.disposal == vqGIFDisposal::Background)
            std::ranges::fill(canvas_, colors[*image.transparent]);
        // Has to come before the pixels are drawn, since Previous saves the canvas as it is now.
        plan_disposal(image, colors);

        // No index equals -1, so an image without transparency paints each of its visible pixels.
        const int transparent = image.transparent ? *image.transparent : -1;
        gif_for_visible_rows(image.rect, *indices, size, [&](vqByteView row, int64_t offset) {
            uint32_t* pixels = &canvas_[offset];
            for (size_t x = 0; x < row.size(); ++x)
                pixels[x] = row[x] == transparent ? pixels[x] : colors[row[x]];
        });
        return true;
    }

    vqFileHandle file_;
    std::vector<vqGIFFrame> frames_;
    uint8_t background_;
    vqColorTable global_colors_{};
    vqColorTable local_colors_{};
    std::vector<uint32_t> canvas_;
    std::optional<int32_t> shown_; // the frame on the canvas
    Disposal disposal_;
};

// Nothing when any image is damaged. A file may hold no image at all.
std::optional<std::vector<vqGIFFrame>> scan_frames(vqByteReader& reader, vqSize screen) {
    std::vector<vqGIFFrame> frames;
    for (;;) {
        // Taken before the extensions are read, so that the range includes them.
        const size_t start = reader.position();
        const auto found = gif_read_image(reader);
        if (!found)
            return std::nullopt;
        if (!*found)
            return frames;
        const vqGIFImage& image = **found;
        // The area is tested before the decoder is asked for that many indices. The decoded
        // indices are dropped: this pass only finds damage, and draw decodes again.
        if (!mem_fits<uint32_t>(image.rect.size().area()) ||
            !gif_image_indices(image, vqLZWFullTable::Damaged))
            return std::nullopt;
        // Nothing of earlier frames may show through a key frame. Previous is ruled out even for a
        // full opaque image, because the frame after it needs the canvas from before, which a
        // start at this frame would not have.
        const bool is_key = image.rect == rect_of(screen) && !image.transparent &&
                            image.disposal != vqGIFDisposal::Previous;
        frames.push_back({{start, reader.position()}, image.delay, is_key});
    }
}

} // namespace

std::unique_ptr<vqAnimFile> gif_parse(vqFileHandle file) {
    // The whole file is in memory only during the scan; the reader keeps the handle and the
    // ranges.
    const vqBytes bytes = file_read_bytes(file);
    vqByteReader reader(bytes);
    const std::optional<vqGIFScreen> screen = gif_read_screen(reader);
    if (!screen || !codec_size_is_plausible(screen->size, bytes.size()))
        return nullptr;
    std::optional<std::vector<vqGIFFrame>> frames = scan_frames(reader, screen->size);
    if (!frames)
        return nullptr;
    return std::make_unique<vqGIFReader>(std::move(file), *screen, *std::move(frames));
}
