#include "scene/anim/loading.h"

#include "display/bitmap/transform.h"
#include "runtime/command.h"

namespace {

void read_load_table(vqState* L, int table, vqObjectType kind, vqAnimLoadRequest& request) {
    const auto integer = [&](const char* key) { return rt_opt_int(L, table, key).value_or(0); };
    request.transparent_colour = rt_opt_uint(L, table, "transparency").value_or(NO_TRANSPARENCY);
    request.load_alpha = integer("loadalpha") != 0;
    request.grid.origin = {integer("x"), integer("y")};
    request.grid.frame = {integer("width"), integer("height")};
    request.grid.per_row = integer("fpr");
    request.grid.count = integer("frames");
    request.from_disk = kind == vqObjectType::Anim && integer("fromdisk") != 0;
    request.cache = picture_read_cache_options(L, table);
}

vqResult<std::vector<vqRect>> grid_cells(const std::optional<vqFrameGrid>& grid, vqSize source) {
    if (!grid)
        return std::vector{rect_of(source)};
    const auto [frame, count, given_per_row, origin] = *grid;
    if (frame.empty() || count < 1)
        return ERR_WRONG_USAGE;
    if (origin.x < 0 || origin.y < 0)
        return ERR_NEGATIVE_COORDINATES;
    const int32_t per_row = given_per_row < 1 ? count : given_per_row;
    const int32_t rows = (count - 1) / per_row + 1;
    if (int64_t{per_row} * frame.width + origin.x > source.width ||
        int64_t{rows} * frame.height + origin.y > source.height)
        return ERR_BRUSH_SIZE;
    VQ_TRY(frames_check_memory(count, frame));

    std::vector<vqRect> cells;
    for (int32_t i = 0; i < count; ++i)
        cells.push_back(rect_at(
            origin + vqPoint{i % per_row * frame.width, i / per_row * frame.height}, frame));
    return cells;
}

void add_loaded_frame(vqFrames& sequence, vqFrame frame) {
    picture_realize_loaded(frame.picture, frame.retained, sequence.transparent_colour);
    sequence.frames.push_back(std::move(frame));
}

vqResult<vqFrames> load_picture(const vqAnimLoadRequest& request) {
    const vqLoadedPicture loaded =
        VQ_TRY(picture_load(request.file_name, {.load_alpha = request.load_alpha}, request.cache));
    const auto grid = request.grid.frame.empty() ? std::nullopt : std::optional(request.grid);
    const std::vector<vqRect> cells = VQ_TRY(grid_cells(grid, loaded.image.size));

    vqFrames sequence{cells.front().size(), {}, request.transparent_colour};
    for (const vqRect cell : cells)
        add_loaded_frame(sequence, {image_copy_region({nullptr, nullptr, loaded.alpha.get()}, cell),
                                    argb_image_crop(loaded.image, cell)});
    return sequence;
}

vqResult<vqFrames> decode_all(vqAnimFile& file, int32_t transparent_colour) {
    VQ_TRY(frames_check_memory(file.frame_count, file.size));
    vqFrames sequence{file.size, {}, transparent_colour};
    for (int32_t index = 0; index < file.frame_count; ++index) {
        vqArgbImage image{VQ_TRY(anim_decode_frame(file, index)), file.size};
        add_loaded_frame(sequence, {{}, std::move(image), anim_file_frame_delay(file, index)});
    }
    return sequence;
}

// Null for what is to be loaded as a still picture.
std::unique_ptr<vqAnimFile> open_as_animation(const vqAnimLoadRequest& request) {
    const bool cached = rt_settings.declarations_running && !request.cache.take_from.empty();
    if (cached || request.grid.count != 0)
        return nullptr;
    auto file = anim_open(request.file_name);
    return file ? *std::move(file) : nullptr;
}

vqResult<vqFrames> load_into_memory(vqAnimFile* file, const vqAnimLoadRequest& request) {
    return file ? decode_all(*file, request.transparent_colour) : load_picture(request);
}

} // namespace

vqResult<vqAnimLoadRequest> anim_load_options(vqState* L, vqObjectType kind) {
    constexpr int OPTIONS_ARG = 3;
    vqAnimLoadRequest request{.file_name = rt_get_filename_arg(L, 2)};
    if (vm_type(L, OPTIONS_ARG) == VM_TYPE_TABLE)
        read_load_table(L, OPTIONS_ARG, kind, request);
    else if (vm_get_top(L) == OPTIONS_ARG)
        request.transparent_colour = vm_check_int(L, OPTIONS_ARG);

    if (request.load_alpha && request.transparent_colour != NO_TRANSPARENCY)
        return ERR_MASK_AND_ALPHA;
    if (request.from_disk && request.grid.count != 0)
        return ERR_WRONG_USAGE;
    return request;
}

vqFrameGrid frames_get_grid_args(vqState* L, int index) {
    return {rt_get_size_args(L, index),
            rt_get_int_arg(L, index + 2),
            rt_get_int_arg(L, index + 3),
            {rt_opt_int_arg(L, index + 4, 0), rt_opt_int_arg(L, index + 5, 0)}};
}

vqError anim_load(vqObjectId id, const vqAnimLoadRequest& request) {
    std::shared_ptr<vqAnimFile> file = open_as_animation(request);
    if (!file || !request.from_disk) {
        anim_list_add(id, VQ_TRY(load_into_memory(file.get(), request)));
        return VQ_OK;
    }
    VQ_TRY(frames_check_memory(file->frame_count, {}));
    vqAnim& anim = anim_list_add(
        id, {file->size, std::vector<vqFrame>(file->frame_count), request.transparent_colour});
    anim.file = std::move(file);
    anim.file_name = request.file_name;
    return VQ_OK;
}

vqResult<vqFrames> frames_load(const vqAnimLoadRequest& request) {
    return load_into_memory(open_as_animation(request).get(), request);
}

vqResult<vqFrames> frames_cut(const vqPicture& picture, const std::optional<vqFrameGrid>& grid) {
    const std::vector<vqRect> cells = VQ_TRY(grid_cells(grid, picture.size()));
    vqFrames sequence{cells.front().size()};
    for (const vqRect cell : cells)
        sequence.frames.push_back({image_copy_region(picture, cell)});
    return sequence;
}

vqResult<vqPicture> anim_file_picture(vqAnimFile& file, int32_t index, int32_t transparent_colour) {
    const std::vector<uint32_t> pixels = VQ_TRY(anim_decode_frame(file, index));
    return gfx_bitmap_from_argb({pixels, file.size}, transparent_colour);
}
