/*
 * Chooses a reader for an animation by its first bytes, and checks frame numbers before they reach
 * that reader. Failures of either step become script errors here.
 */
#include "media/anim/anim_file.h"

#include "base/memory.h"
#include "media/anim/readers.h"
#include "media/gif/blocks.h"
#include "media/iff/ilbm.h"

namespace {

std::unique_ptr<vqAnimFile> open_with_own_reader(vqFileHandle file) {
    const vqBytes head = file_read_bytes(file, IFF_FORM_HEADER_SIZE);
    // The readers parse from the start, so the peek is undone.
    file_seek(file, 0);
    if (!mem_fits(file_length(file)))
        return nullptr;
    if (iff_has_form(head, fourcc("ANIM")))
        return iff_anim_open(std::move(file));
    return gif_has_signature(head) ? gif_parse(std::move(file)) : nullptr;
}

bool has_frame(const vqAnimFile& file, int32_t frame) {
    return frame >= 0 && frame < file.frame_count;
}

} // namespace

vqResult<std::unique_ptr<vqAnimFile>> anim_open(std::string_view name) {
    rt_set_error_text(name);
    // The handle is moved away here, so the fallback opens the file again by name.
    std::unique_ptr<vqAnimFile> file = open_with_own_reader(VQ_TRY(file_open(name)));
    if (!file)
        file = anim_dt_open(name);
    if (!file)
        return error_with_text(ERR_ANIM_FORMAT, name);
    return file;
}

// Costs a full open, and replaces the error text.
bool anim_is_anim_file(std::string_view name) { return static_cast<bool>(anim_open(name)); }

vqResult<std::vector<uint32_t>> anim_decode_frame(vqAnimFile& file, int32_t frame) {
    // Readers index by frame unchecked.
    auto pixels = has_frame(file, frame) ? file.decode(frame) : std::nullopt;
    if (!pixels)
        return ERR_LOAD_FRAME;
    return *std::move(pixels);
}

int32_t anim_file_frame_delay(const vqAnimFile& file, int32_t frame) {
    return has_frame(file, frame) ? file.delay_ms(frame) : 0;
}
