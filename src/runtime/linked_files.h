// Files and fonts that travel inside the applet.
//
// A script names them as it would on disk. The resolver turns such a name into a ":::chunk" name,
// which the file layer opens as a byte range of the applet's file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

constexpr std::string_view LINKED_FONT_PREFIX = "::font:";

enum class vqLinkKind { File, Font };

// The chunk name of the linked file or font of that name, else the name as it is.
std::string rt_resolve_linked_file(std::string_view name, vqLinkKind kind = vqLinkKind::File);

// ":::chunkOFFSET:LENGTH*NAME/FILE". NAME is the file part of `name` and serves error messages.
std::string rt_applet_chunk_path(std::string_view name, uint64_t offset, uint64_t length,
                                 std::string_view file);

// The chunk name of bytes of the running applet, `offset` counting from its first.
std::string rt_applet_data_path(std::string_view name, uint32_t offset, uint32_t length);

// The NAME of a chunk name; any other name as it is.
std::string_view rt_chunk_display_name(std::string_view name);
