/*
 * Opens music by name and describes it, telling modules from sound files by a signature at a fixed
 * offset. A module is read whole, while any other file goes to snd_open_object, which keeps it
 * open for streaming. Each step seeks before it reads, so none relies on where the last one left
 * the file.
 */
#include "media/sound/music_file.h"

namespace {

constexpr std::string_view MODULE_FORMAT_NAME = "Protracker";

bool is_module(vqFileHandle& file) {
    file_seek(file, MOD_SIGNATURE_OFFSET);
    return file_read_be32(file) == MOD_SIGNATURE;
}

vqResult<vqMusicSource> read_module(vqFileHandle& file) {
    file_seek(file, 0);
    vqBytes image = file_read_bytes(file);
    // Checked first, so that a partial read is not reported as an unknown format.
    if (std::ssize(image) < file_length(file))
        return ERR_SHORT_READ;
    if (std::optional<vqModule> module = mod_load(std::move(image)))
        return *std::move(module);
    return ERR_UNKNOWN_MUSIC_FORMAT;
}

} // namespace

vqResult<vqMusicSource> snd_open_music(std::string_view name) {
    vqFileHandle file = VQ_TRY(file_open(name));
    if (is_module(file))
        return read_module(file);
    if (std::optional<vqSoundObject> object = snd_open_object(file))
        return *std::move(object);
    return ERR_UNKNOWN_MUSIC_FORMAT;
}

std::optional<std::string_view> snd_format_name(std::string_view name) {
    vqResult<vqFileHandle> file = file_open(name);
    if (!file)
        return std::nullopt;
    // The signature alone decides here; the module is not loaded.
    if (is_module(*file))
        return MODULE_FORMAT_NAME;
    if (const std::optional<vqSoundObject> object = snd_open_object(*file))
        return snd_object_format_name(*object);
    return std::nullopt;
}

std::string_view snd_music_format_name(const vqMusicSource& source) {
    const auto* stream = std::get_if<vqSoundObject>(&source);
    return stream ? snd_object_format_name(*stream) : MODULE_FORMAT_NAME;
}

vqSoundFormat snd_music_format(const vqMusicSource& source) {
    // Null means a module, the variant's only other type.
    const auto* stream = std::get_if<vqSoundObject>(&source);
    return stream ? stream->format : vqSoundFormat{2, 16, MOD_OUTPUT_RATE};
}
