#include "applet.h"

#include <algorithm>
#include <zlib.h>

#include "app/stamp.h"
#include "generator.h"
#include "platform/pack.h"
#include "sections.h"

namespace mkapplet {

namespace {

void declare(vqAppletDraft& applet, const vqDeclarationSyntax& declaration) {
    const std::string& kind = declaration.kind;
    vqArguments arguments(declaration);
    if (!declare_object(applet, kind, arguments) && !declare_link(applet, kind, arguments) &&
        !declare_settings(applet, kind, arguments))
        throw vqCompileError(declaration.line, "there is no declaration called " + kind);
    arguments.finish();
}

void put_source_ranges(vqSectionWriter& out, const std::vector<vqStretch>& stretches) {
    out.begin(vqSection::NamedSourceRanges);
    out.be32(stretches.size());
    for (size_t index = 0; index < stretches.size(); ++index) {
        out.be32(stretches[index].first_line);
        out.be32(index + 1 < stretches.size() ? stretches[index + 1].first_line - 1 : INT32_MAX);
        out.be32(stretches[index].lines_before);
        out.text(stretches[index].file.filename().string());
        out.text(""); // the main chunk has no name
    }
}

void put_labels(vqSectionWriter& out, const std::map<std::string, int>& labels) {
    out.begin(vqSection::Labels);
    out.be32(labels.size());
    for (const auto& [name, place] : labels) {
        out.be32(place);
        out.text(name);
    }
}

} // namespace

vqBytes build_applet(const vqProgramSyntax& program, const vqSources& sources, std::endian order) {
    vqSectionWriter out;
    out.be32(APPLET_MAGIC);
    out.begin(vqSection::Version);
    out.u8(NEWEST_VERSION.major);
    out.u8(NEWEST_VERSION.minor);

    out.begin(vqSection::Data);
    vqAppletDraft applet{sources, static_cast<uint32_t>(out.bytes.size() + sizeof(uint32_t))};
    for (const vqDeclarationSyntax& declaration : program.declarations)
        declare(applet, declaration);
    out.counted_bytes(applet.data.bytes);

    // Locking resets the display settings, so it goes before them.
    if (applet.settings_locked)
        out.begin(vqSection::LockSettings);
    out.put(applet.settings.bytes);

    out.begin(vqSection::Declarations);
    out.be32(applet.objects.count);
    out.put(applet.objects.bytes);

    out.begin(vqSection::LinkedFiles);
    out.be32(applet.links.count);
    out.be32(0);
    out.put(applet.links.bytes);

    const vqFunctionCode main = vqGenerator::compile(program.main);
    put_source_ranges(out, sources.stretches);
    put_labels(out, main.labels);
    out.begin(vqSection::Chunk);
    out.counted_bytes(write_chunk(main, order));
    return std::move(out.bytes);
}

vqBytes pack_applet(vqByteView applet) {
    uLongf size = compressBound(applet.size());
    vqBytes stream(size);
    if (compress(stream.data(), &size, applet.data(), applet.size()) != Z_OK)
        throw std::runtime_error("cannot pack the applet");
    vqByteWriter out;
    out.be32(PACKED_APPLET_MAGIC);
    out.be32(0);
    out.put(vqByteView(stream).first(size));
    return std::move(out.bytes);
}

vqBytes link_applet(vqBytes player, vqByteView applet) {
    const auto stamp = std::ranges::search(
        player, std::bit_cast<std::array<uint8_t, sizeof(vqAppStamp)>>(vqAppStamp{}));
    if (stamp.empty())
        throw std::runtime_error("that is no player, or it has an applet already");
    store_integer<uint32_t>(&stamp[offsetof(vqAppStamp, applet_offset)], player.size(),
                            std::endian::big);
    player.insert(player.end(), applet.begin(), applet.end());
    return player;
}

} // namespace mkapplet
