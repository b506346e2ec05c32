// Writing GIF and AVI files: a whole anim at once, or a stream of brushes frame by frame.
#include "display/blit/primitives.h"
#include "display/geometry.h"
#include "image/brush.h"
#include "kernels/palette.h"
#include "media/gif/writer.h"
#include "media/video/avi_writer.h"
#include "platform/dos.h"
#include "runtime/command.h"
#include "scene/anim/anim.h"
#include "scene/anim/commands.h"

namespace {

enum AnimFormat : int32_t { ANMFMT_GIF, ANMFMT_MJPEG };

struct FileOptions {
    int32_t quality = 90;
    int32_t fps = 25;
};

// These matter to a GIF, and the transparent colour also to a frame that is composed.
struct FrameOptions {
    int32_t colours = 256;
    bool dither = false;
    int32_t transparent_colour = NO_TRANSPARENCY;
    bool optimize = true;
    int32_t delay = 0;
};

// One of the two writers is there until stream_close.
struct vqAnimStream : vqListedObject {
    vqSize size;
    vqGIFWriterPtr gif;
    vqAVIWriterPtr avi;
};

vqObjectList<vqAnimStream> streams(ERR_ANIM_STREAM_NOT_FOUND);

FileOptions read_file_options(vqState* L, int table) {
    const FileOptions defaults;
    if (!rt_has_table_arg(L, table))
        return defaults;
    return {rt_opt_int(L, table, "quality").value_or(defaults.quality),
            rt_opt_int(L, table, "fps").value_or(defaults.fps)};
}

vqResult<FrameOptions> read_frame_options(vqState* L, int table) {
    FrameOptions options;
    if (!rt_has_table_arg(L, table))
        return options;
    options.colours = rt_opt_int(L, table, "colors").value_or(options.colours);
    options.dither = rt_opt_bool(L, table, "dither").value_or(options.dither);
    options.transparent_colour = rt_opt_uint(L, table, "transparency").value_or(NO_TRANSPARENCY);
    options.optimize = rt_opt_bool(L, table, "optimize").value_or(options.optimize);
    if (options.colours < 2 || options.colours > 256)
        return ERR_WRONG_USAGE;
    return options;
}

vqResult<vqAnimStream> stream_open(std::string_view name, vqSize size, int32_t format,
                                   FileOptions options, vqWriting writing) {
    vqAnimStream stream{.size = size};
    if (format == ANMFMT_GIF)
        stream.gif = VQ_TRY(gif_open_writer(name, size, writing));
    else if (format == ANMFMT_MJPEG)
        stream.avi = VQ_TRY(avi_open(name, {.size = size,
                                            .fps = options.fps,
                                            .quality = options.quality,
                                            .title = std::string(dos_file_part(name)),
                                            .writing = writing}));
    else
        return ERR_WRONG_USAGE;
    return stream;
}

vqError stream_write(vqAnimStream& stream, const vqBitmap& frame, const FrameOptions& options) {
    if (stream.avi) {
        const vqArgbImage image = gfx_bitmap_read_argb(frame);
        return avi_write_frame(*stream.avi, vqPixelRows(image));
    }
    vqQuantizeOptions reduction{
        .colours = options.colours, .reserve = true, .dither = options.dither};
    if (options.transparent_colour != NO_TRANSPARENCY)
        reduction.key = options.transparent_colour;
    const vqQuantized reduced = pix_quantize_colors(frame, reduction);
    return gif_write_frame(*stream.gif, {.indices = reduced.indexes,
                                         .colors = reduced.palette,
                                         .last_color = reduction.key ? vqGIFLastColor::Transparent
                                                                     : vqGIFLastColor::Unchanged,
                                         .delay_ms = options.delay,
                                         .optimize = options.optimize});
}

vqError stream_close(vqAnimStream& stream) {
    return stream.gif ? gif_close_writer(std::move(stream.gif)) : avi_close(std::move(stream.avi));
}

vqError stream_finish(vqAnimStream& stream) {
    const std::shared_ptr<vqAnimStream> last_share = streams.share(stream);
    streams.remove(stream.id);
    return stream_close(stream);
}

// Running out of memory comes back as an error too, so that the file is let go in order.
vqError write_all_frames(vqAnimStream& stream, const vqAnim& anim, FrameOptions options) try {
    for (int32_t index = 0; index < anim.frame_count(); ++index) {
        const vqPicture frame = VQ_TRY(anim_get_frame(anim, index));
        options.delay = anim_frame_delay(anim, index);
        VQ_TRY(stream_write(stream, *frame.bitmap, options));
    }
    return VQ_OK;
} catch (const std::bad_alloc&) {
    return ERR_OUT_OF_MEMORY;
}

vqBitmap compose_frame(const vqBitmap& brush, vqPoint position, vqSize size, int32_t background) {
    vqBitmap frame(size);
    if (background != NO_TRANSPARENCY)
        gfx_rect_fill(&frame, frame.bounds(), background);
    gfx_blt_bitmap(brush, &frame, {{}, position, brush.size()});
    return frame;
}

} // namespace

vqError anim_finish_all_streams() {
    vqError failure = VQ_OK;
    while (!streams.empty())
        if (const vqError error = stream_finish(streams.all().front()); error != VQ_OK)
            failure = error;
    return failure;
}

// SaveAnim(id, file[, format[, options]])
int cmd_save_anim(vqState* L) {
    rt_check_arg_count(L, 2, 4);
    const vqObjectId id = rt_get_object_id_arg(L, 1);
    const std::string_view name = vm_check_string(L, 2);
    const int32_t format = rt_opt_int_arg(L, 3, ANMFMT_GIF);
    const FileOptions file_options = read_file_options(L, 4);
    const FrameOptions frame_options = VQ_TRY(read_frame_options(L, 4));
    const vqAnim& anim = *VQ_TRY(anim_find(id));

    // The file takes the place of one of that name only when it is complete.
    vqAnimStream stream =
        VQ_TRY(stream_open(name, anim.size, format, file_options, vqWriting::Whole));
    VQ_TRY(write_all_frames(stream, anim, frame_options));
    return stream_close(stream);
}

// BeginAnimStream(id, file, width, height[, format[, options]])
int cmd_begin_anim_stream(vqState* L) {
    rt_check_arg_count(L, 4, 6);
    const vqObjectId id = rt_get_new_id_arg(L, 1);
    const std::string_view name = vm_check_string(L, 2);
    const vqSize size = rt_get_size_args(L, 3);
    const int32_t format = rt_opt_int_arg(L, 5, ANMFMT_GIF);
    const FileOptions options = read_file_options(L, 6);
    if (name.empty() || size.empty())
        return ERR_WRONG_USAGE;
    if (vqAnimStream* old = streams.find(id))
        VQ_TRY(stream_finish(*old));
    vqAnimStream stream = VQ_TRY(stream_open(name, size, format, options, vqWriting::AsItGoes));
    streams.add(id, std::make_shared<vqAnimStream>(std::move(stream)));
    return rt_return_new_id(L, id);
}

// WriteAnimFrame(stream, brush[, options])
int cmd_write_anim_frame(vqState* L) {
    constexpr int TABLE = 3;
    rt_check_arg_count(L, 2, 3);
    const vqObjectId id = rt_get_object_id_arg(L, 1);
    const vqObjectId brush_id = rt_get_object_id_arg(L, 2);
    FrameOptions options = VQ_TRY(read_frame_options(L, TABLE));
    vqPoint position;
    if (rt_has_table_arg(L, TABLE)) {
        options.delay = rt_opt_int(L, TABLE, "delay").value_or(0);
        position = {rt_opt_int(L, TABLE, "x").value_or(0), rt_opt_int(L, TABLE, "y").value_or(0)};
    }
    vqAnimStream& stream = *VQ_TRY(streams.require(id));
    const vqBitmap& brush = *VQ_TRY(brush_find(brush_id))->picture.bitmap;

    position = gfx_resolve_position_in(stream.size, position, brush.size());
    if (rect_at(position, brush.size()) == rect_of(stream.size))
        return stream_write(stream, brush, options);
    return stream_write(
        stream, compose_frame(brush, position, stream.size, options.transparent_colour), options);
}

// FinishAnimStream(stream)
int cmd_finish_anim_stream(vqState* L) {
    rt_check_arg_count(L, 1, 1);
    return stream_finish(*VQ_TRY(streams.require(rt_get_object_id_arg(L, 1))));
}
