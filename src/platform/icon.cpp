// An icon file is a fixed header and then, each only where the header has a pointer that is not
// zero: a drawer's data, two images, the default tool and the tool types. What comes after those
// (newer images, mostly) is none of our business.
#include "platform/icon.h"

#include "base/text.h"
#include "host/paths.h"
#include "platform/file.h"

namespace {

constexpr uint16_t ICON_MAGIC = 0xE310;
constexpr size_t HEADER_SIZE = 78;
constexpr size_t DRAWER_DATA_SIZE = 56;

// Offsets in the header.
constexpr size_t FIRST_IMAGE_POINTER = 22;
constexpr size_t SECOND_IMAGE_POINTER = 26;
constexpr size_t TYPE_FIELD = 48;
constexpr size_t DEFAULT_TOOL_POINTER = 50;
constexpr size_t TOOL_TYPES_POINTER = 54;
constexpr size_t DRAWER_DATA_POINTER = 66;

struct Icon {
    vqBytes head; // up to the default tool
    vqIconProperties properties;
    vqBytes tail; // after the tool types
};

std::string icon_file_of(std::string_view name) {
    return std::string(text_until_nul(name)) + ".info";
}

void skip_image(vqByteReader& reader) {
    reader.skip(4); // position
    const uint64_t row_bytes = (reader.be16() + 15) / 16 * 2;
    const uint64_t height = reader.be16();
    const uint64_t depth = reader.be16();
    reader.skip(10); // pointers and plane masks
    reader.skip(row_bytes * height * depth);
}

std::string read_text(vqByteReader& reader) {
    const uint32_t length = reader.be32();
    return std::string(text_until_nul(text_of(reader.take(length))));
}

void write_text(vqByteWriter& writer, std::string_view text) {
    text = text_until_nul(text);
    writer.be32(static_cast<uint32_t>(text.size() + 1));
    writer.put(text);
    writer.u8(0);
}

std::optional<Icon> read_icon(std::string_view name) {
    const vqResult<vqBytes> bytes = file_read_all(icon_file_of(name));
    if (!bytes || bytes->size() < HEADER_SIZE || vqByteReader(*bytes).be16() != ICON_MAGIC)
        return std::nullopt;
    const auto has = [&](size_t pointer) {
        return load_integer<uint32_t>(&(*bytes)[pointer], std::endian::big) != 0;
    };
    vqByteReader reader(*bytes);
    reader.skip(HEADER_SIZE + (has(DRAWER_DATA_POINTER) ? DRAWER_DATA_SIZE : 0));
    for (const size_t pointer : {FIRST_IMAGE_POINTER, SECOND_IMAGE_POINTER})
        if (has(pointer))
            skip_image(reader);

    Icon icon{{bytes->begin(), bytes->begin() + reader.position()}, {(*bytes)[TYPE_FIELD]}};
    if (has(DEFAULT_TOOL_POINTER))
        icon.properties.default_tool = read_text(reader);
    // The count is the size of an array of pointers, its end mark included.
    for (uint32_t left = has(TOOL_TYPES_POINTER) ? reader.be32() / 4 : 0;
         left > 1 && !reader.failed(); --left)
        icon.properties.tool_types.push_back(read_text(reader));
    if (reader.failed())
        return std::nullopt;
    icon.tail.assign(reader.rest().begin(), reader.rest().end());
    return icon;
}

vqBytes encode_icon(const Icon& icon) {
    const auto& [type, default_tool, tool_types] = icon.properties;
    vqByteWriter writer{icon.head};
    writer.bytes[TYPE_FIELD] = type;
    const auto announce = [&](size_t pointer, bool present) {
        store_integer<uint32_t>(&writer.bytes[pointer], present, std::endian::big);
        return present;
    };
    if (announce(DEFAULT_TOOL_POINTER, !default_tool.empty()))
        write_text(writer, default_tool);
    if (announce(TOOL_TYPES_POINTER, !tool_types.empty())) {
        writer.be32(static_cast<uint32_t>((tool_types.size() + 1) * 4));
        for (const std::string& tool_type : tool_types)
            write_text(writer, tool_type);
    }
    writer.put(icon.tail);
    return std::move(writer.bytes);
}

} // namespace

std::optional<vqIconProperties> icon_get_properties(std::string_view name) {
    std::optional<Icon> icon = read_icon(name);
    return icon ? std::optional(std::move(icon->properties)) : std::nullopt;
}

vqError icon_put_properties(std::string_view name, const vqIconProperties& properties) {
    std::optional<Icon> icon = read_icon(name);
    if (!icon)
        return error_with_text(ERR_READ_FILE, name);
    icon->properties = properties;
    const std::optional<std::string> path = host_path_of(icon_file_of(name));
    if (!path || !host_rewrite_file(*path, encode_icon(*icon)))
        return error_with_text(ERR_WRITE_FILE, name);
    return VQ_OK;
}
