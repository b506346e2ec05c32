// Declared objects, and linked files.
#include <algorithm>

#include "app/declaration.h"
#include "base/text.h"
#include "runtime/linked_files.h"
#include "scene/fonts/font_files.h"
#include "sections.h"

namespace mkapplet {

namespace {

using Type = vqDeclarationType;

// In the order of vqDeclarationType.
constexpr std::string_view OBJECT_KINDS[] = {"bgpic", "brush",  "anim", "music", "sample", "button",
                                             "key",   "sprite", "file", "font",  "display"};

// The switches of a display, by their names as options.
constexpr std::pair<const char*, vqDisplayFlag> DISPLAY_SWITCHES[] = {
    {"borderless", DISPLAY_BORDERLESS},
    {"sizeable", DISPLAY_SIZEABLE},
    {"fixed", DISPLAY_FIXED},
    {"nomodeswitch", DISPLAY_NO_MODE_SWITCH},
    {"hidepointer", DISPLAY_HIDE_POINTER},
    {"nohide", DISPLAY_NO_HIDE},
    {"autoscale", DISPLAY_AUTO_SCALE},
    {"smoothscale", DISPLAY_SMOOTH_SCALE},
    {"layerscale", DISPLAY_LAYER_SCALE},
    {"active", DISPLAY_ACTIVE},
    {"hidden", DISPLAY_HIDDEN},
    {"layers", DISPLAY_LAYERS},
    {"usequartz", DISPLAY_USE_QUARTZ},
    {"noclose", DISPLAY_NO_CLOSE},
};

// The offset includes data_offset: if that is 100 and 20 bytes are stored already, the next 5 get
// offset 120 and size 5. The range has to be worked out before the put, which moves the end.
vqDataRange store(vqAppletDraft& applet, vqByteView bytes) {
    const vqDataRange range{static_cast<uint32_t>(applet.data_offset + applet.data.bytes.size()),
                            static_cast<uint32_t>(bytes.size())};
    applet.data.put(bytes);
    return range;
}

vqDataRange store_file(vqAppletDraft& applet, const std::string& name, int line) {
    const std::filesystem::path file = applet.sources.find(name, line);
    // A file found at the same path again shares the range of its first copy, so several objects
    // can name one picture and the data holds it once.
    if (!applet.stored_files.contains(file))
        applet.stored_files[file] = store(applet, read_whole_file(file));
    return applet.stored_files[file];
}

// Stores the size files that a bitmap font lists, and makes its entries name their places.
void store_font_sizes(vqAppletDraft& applet, const std::string& name,
                      const std::filesystem::path& directory, std::span<uint8_t> entries) {
    // Walks over whole entries and leaves a shorter rest untouched. The span lies in the caller's
    // own bytes, so the new paths are part of what the caller stores afterwards.
    for (; entries.size() >= FONT_ENTRY_BYTES; entries = entries.subspan(FONT_ENTRY_BYTES)) {
        const std::span<uint8_t> path = entries.first(FONT_ENTRY_PATH_BYTES);
        const std::filesystem::path file = directory / text_until_nul(text_of(path));
        std::string place(FONT_ENTRY_INCOMPLETE);
        if (std::filesystem::is_regular_file(file)) {
            const vqDataRange range = store(applet, read_whole_file(file));
            place = rt_applet_chunk_path(name, range.offset, range.size, "");
        }
        // Fills the field up to its fixed length with NULs, so that nothing of the old path
        // remains behind a shorter one.
        place.resize(path.size());
        std::ranges::copy(place, path.begin());
    }
}

// The file is the contents of a bitmap font, or else holds outlines.
vqDataRange store_font(vqAppletDraft& applet, const std::string& name, const std::string& file_name,
                       int line) {
    const std::filesystem::path file = applet.sources.find(file_name, line);
    vqBytes bytes = read_whole_file(file);
    vqByteReader contents(bytes);
    const bool has_bitmaps = font_read_entry_count(contents).has_value();
    // The sizes go into the data first, because the entries must hold their offsets before the
    // font itself is stored. The sharing of store_file is not used here: the entries contain the
    // link's name, so one bitmap font under two names gives different bytes.
    if (has_bitmaps)
        store_font_sizes(applet, name, file.parent_path(),
                         std::span(bytes).subspan(contents.position()));
    vqByteWriter font;
    font.be32(has_bitmaps ? 0 : uint32_t{LINKED_FONT_OUTLINE});
    font.put(bytes);
    return store(applet, font.bytes);
}

// What the records of all kinds have.
struct vqCommonFields {
    vqDataRange name;
    vqDataRange file;
    uint32_t transparency = SETTING_NOT_GIVEN;
    uint32_t load_alpha = 0;
};

void put_halfwords(vqSectionWriter& out, vqOptionFields& options,
                   std::initializer_list<const char*> keys) {
    for (const char* key : keys)
        out.be16(options.word(key).value_or(0));
}

// Writes what a kind adds, in the order of its record: a brush five halfwords, an anim one byte
// and six halfwords, a sprite the same six without the byte, and a bgpic nothing.
void put_picture(vqSectionWriter& out, Type type, vqOptionFields& options) {
    if (type == Type::Brush) {
        put_halfwords(out, options, {"width", "height", "x", "y"});
        out.be16(options.word("globalalpha").value_or(SETTING_NOT_GIVEN));
    }
    if (type == Type::Anim)
        out.u8(options.word("fromdisk").value_or(false));
    if (type == Type::Anim || type == Type::Sprite)
        put_halfwords(out, options, {"width", "height", "frames", "fpr", "x", "y"});
}

// The count comes first and then five words for each region, so two regions take 1 + 2 * 5 = 11
// words and an empty list takes one.
void put_regions(vqSectionWriter& out, std::vector<vqOptionFields> regions) {
    out.be32(regions.size());
    for (vqOptionFields& region : regions) {
        for (const char* key : {"type", "x", "y", "width", "height"})
            out.be32(region.word(key).value_or(0));
        region.finish();
    }
}

void put_display(vqSectionWriter& out, vqOptionFields& options) {
    const vqDisplayDesc defaults;
    uint32_t flags = defaults.flags | (options.has("bgpic") ? DISPLAY_ON_BGPIC : vqDisplayFlag{});
    uint32_t flags_given = 0;
    for (const auto& [key, flag] : DISPLAY_SWITCHES) {
        if (const auto on = options.word(key)) {
            // An option set to 0 clears its flag but still marks it as given. So a switch that was
            // turned off can be told from one that was not mentioned, which keeps its default and
            // gets no mark.
            flags = *on ? flags | flag : flags & ~flag;
            flags_given |= flag;
        }
    }
    out.be32(options.word("bgpic").value_or(0));
    out.be32(options.word("x").value_or(defaults.area.x));
    out.be32(options.word("y").value_or(defaults.area.y));
    out.be32(options.word("width").value_or(defaults.area.width));
    out.be32(options.word("height").value_or(defaults.area.height));
    out.be32(options.word("color").value_or(defaults.color));
    out.be32(flags);
    out.be32(flags_given);
    out.be32(options.word("scalewidth").value_or(0));
    out.be32(options.word("scaleheight").value_or(0));
    put_regions(out, options.list("dragregion"));
    put_regions(out, options.list("sizeregion"));
    out.counted_text(options.text("title").value_or(defaults.title));
}

// Reads what follows the identifier. What only this kind's record has goes to `details`.
vqCommonFields read_object(vqAppletDraft& applet, Type type, vqArguments& arguments,
                           vqSectionWriter& details) {
    if (type == Type::Display) {
        put_display(details, arguments.options());
        return {};
    }
    if (type == Type::Button) {
        for (int coordinate = 0; coordinate < 4; ++coordinate)
            details.be16(arguments.word());
        return {};
    }

    const std::string name = arguments.text();
    // The NUL is stored and counted with the name, so "ab" takes three bytes.
    vqCommonFields fields{store(applet, bytes_of(name + '\0'))};
    if (type == Type::Font)
        fields.transparency = arguments.word();
    if (type == Type::Font || type == Type::Key)
        return fields;

    vqOptionFields& options = arguments.options();
    // Linking is the default: without the option the file is looked up and stored. With it off, no
    // file is searched for and the record has the name alone.
    if (options.word("link").value_or(true))
        fields.file = store_file(applet, name, arguments.line());
    if (type != Type::Music && type != Type::Sample && type != Type::File) {
        fields.transparency = options.word("transparency").value_or(fields.transparency);
        fields.load_alpha = options.word("loadalpha").value_or(false);
        put_picture(details, type, options);
    }
    return fields;
}

} // namespace

// Gives false, with the arguments untouched, for a kind that is no object, so the caller can try
// it as something else. The index in OBJECT_KINDS becomes the type, as "brush" becomes 1, so a new
// kind has to take the same place in that list and in the enumeration.
bool declare_object(vqAppletDraft& applet, const std::string& kind, vqArguments& arguments) {
    const auto* known = std::ranges::find(OBJECT_KINDS, kind);
    if (known == std::end(OBJECT_KINDS))
        return false;
    const auto type = static_cast<Type>(known - OBJECT_KINDS);
    const uint32_t id = arguments.word();
    // The kind's own fields are gathered apart, because read_object meets them while it is still
    // working out the common ones, which come first in the record.
    vqSectionWriter details;
    const vqCommonFields fields = read_object(applet, type, arguments, details);

    vqRecordList& out = applet.objects;
    ++out.count;
    out.u8(static_cast<uint8_t>(type));
    for (const uint32_t word : {id, fields.name.offset, fields.name.size, fields.file.offset,
                                fields.file.size, fields.transparency, fields.load_alpha})
        out.be32(word);
    out.be32(arguments.line());
    out.put(details.bytes);
    return true;
}

bool declare_link(vqAppletDraft& applet, const std::string& kind, vqArguments& arguments) {
    if (kind != "link" && kind != "linkfont")
        return false;
    const std::string name = arguments.text();
    // A second text names the file if it differs from the name that the link is listed under; a
    // single text serves as both.
    const std::string file_name = arguments.at_end() ? name : arguments.text();
    const vqDataRange file = kind == "link" ? store_file(applet, file_name, arguments.line())
                                            : store_font(applet, name, file_name, arguments.line());

    vqRecordList& out = applet.links;
    ++out.count;
    out.text(kind == "link" ? name : std::string(LINKED_FONT_PREFIX) + name);
    out.be32(DATA_LIES_ELSEWHERE);
    // The size comes before the offset here, the other way round than in an object's record.
    out.be32(file.size);
    out.be32(file.offset);
    return true;
}

} // namespace mkapplet
