/*
 * Turns the sections of an applet into a program, which is returned, and settings, which are
 * written straight into the caller's config. One loop reads a section's type byte and hands over
 * to the reader for it, until the chunk has been read. Read errors collect in the stream and are
 * looked at after each section, so the readers themselves carry on without checking. Sections
 * depend on earlier ones: the version decides which fields exist, and a display title waits for
 * the display it belongs to. After a failure the config may be partly filled.
 */
#include "app/applet_format.h"

#include <optional>

#include "base/text.h"
#include "platform/dos.h"

namespace {

using Section = vqSection;
using Version = vqAppletVersion;

// The versions from which certain fields are present. An older applet lacks those bytes, and
// reading them anyway would shift everything after them.
constexpr Version HAS_DISK_ANIMS{3, 0};
constexpr Version HAS_SCALED_BACKFILL{3, 2};
constexpr Version HAS_ANIM_GRIDS{4, 1};

constexpr size_t MAX_SHORT_TEXT = 255;
constexpr size_t MAX_REGIONS = 64;

// Good for one reading: the program is moved out at the end. The stream and the config are held by
// reference and must outlive the reader, while the path is copied.
class SectionReader {
public:
    SectionReader(vqAppletStream& stream, std::string_view path, vqAppletConfig& config)
        : in(stream), path_(path), config_(config) {}

    // The error is checked before the loop's condition, so a chunk that fails to read gives the
    // error and not a broken program. Whatever follows the chunk is left unread.
    vqResult<vqAppletProgram> read_all() {
        Section section;
        do {
            section = Section{in.u8()};
            read_section(section);
            VQ_TRY(in.error());
        } while (section != Section::Chunk);
        return std::move(program_);
    }

private:
    // clang-format off
    void read_section(Section section) {
        switch (section) {
        case Section::Data:              in.skip(in.i32()); break;
        case Section::Chunk:             program_.chunk = in.bytes(in.i32()); break;
        case Section::Version:           read_version(); break;
        case Section::Declarations:      read_declarations(); break;
        case Section::Labels:            read_labels(); break;
        case Section::LinkedFiles:       read_linked_files(); break;
        case Section::SourceRanges:
        case Section::NamedSourceRanges: read_source_ranges(section); break;

        case Section::Title:             config_.title = in.text(MAX_SHORT_TEXT); break;
        case Section::VersionString:     config_.version_string = in.text(MAX_SHORT_TEXT); break;
        case Section::Text13:            config_.text13 = in.text(MAX_SHORT_TEXT); break;
        case Section::Author:            config_.author = in.text(MAX_SHORT_TEXT); break;
        case Section::Description:       config_.description = in.text(MAX_SHORT_TEXT); break;

        case Section::LockSettings:      lock_settings(); break;
        case Section::DesktopDisplay:    config_.desktop_display = true; break;
        case Section::DisplayMode:       config_.display_mode = vqDisplayMode{in.u8()}; break;
        case Section::HideTitleBar:      config_.title_bar = vqTitleBar{in.u8()}; break;
        case Section::ScreenSize:        read_screen_size(); break;
        case Section::ScreenDepth:       config_.screen_depth = in.u8(); break;
        case Section::Backfill:          read_backfill(config_.backfill); break;

        // A title alone declares no display. It is kept until the first section that needs display
        // 1, and so has to come before it.
        case Section::DisplayTitle:      display_title_ = in.counted_text(MAX_NAME_LENGTH); break;
        case Section::DisplaySize:       read_display_size(first_display().area); break;
        case Section::DisplayPosition:   read_display_position(first_display().area); break;
        case Section::DisplayColor:      first_display().color = in.i32(); break;
        case Section::Borderless:        read_display_flag(DISPLAY_BORDERLESS); break;
        case Section::Fixed:             read_display_flag(DISPLAY_FIXED); break;
        case Section::Sizeable:          read_display_flag(DISPLAY_SIZEABLE); break;
        case Section::HidePointer:       read_display_flag(DISPLAY_HIDE_POINTER); break;
        case Section::NoModeSwitch:      read_display_flag(DISPLAY_NO_MODE_SWITCH); break;
        case Section::NoHide:            read_display_flag(DISPLAY_NO_HIDE); break;
        case Section::Scaling:           read_scaling(first_display()); break;

        // Sections carry no common length, so an unknown one cannot be stepped over and ends the
        // reading.
        default:                         in.fail(ERR_UNKNOWN_SECTION);
        }
    }
    // clang-format on

    // Every item takes at least a byte, so even an absurd count ends with the file.
    template <typename ReadItem>
    void repeat(int32_t count, ReadItem read_item) {
        // A negative count is taken as unsigned, so -1 asks for 4294967295 items and stops when
        // the stream fails. The item being read at that moment has already been added by some
        // callers.
        for (auto left = static_cast<uint32_t>(count); left > 0 && in.ok(); --left)
            read_item();
    }

    void read_version() {
        // Values in braces are read from left to right, as the language guarantees, which many
        // readers here rely on. In a plain call's arguments the order would be open.
        version_ = {in.u8(), in.u8()};
        if (version_ > NEWEST_VERSION)
            in.fail(error_with_text(ERR_APPLET_TOO_NEW,
                                    text_format("%d.%d", version_.major, version_.minor)));
    }

    void read_labels() {
        program_.labels.clear();
        repeat(in.i32(), [&] {
            // The file has the number before the name, the label the name before the number, so
            // the number is read ahead.
            const int32_t instruction = in.i32();
            program_.labels.push_back({in.text(MAX_SHORT_TEXT), instruction});
        });
    }

    void read_source_ranges(Section section) {
        repeat(in.i32(), [&] {
            // The plain form carries no name of its own and gets the applet's path in its place.
            // Repeated sections add to the list, whereas labels start afresh.
            config_.source_ranges.push_back(
                {in.i32(), in.i32(), in.i32(), in.text(MAX_NAME_LENGTH),
                 section == Section::NamedSourceRanges ? in.text(MAX_NAME_LENGTH) : path_});
        });
    }

    void read_linked_files() {
        const int32_t count = in.i32();
        in.skip(4);
        repeat(count, [&] {
            vqLinkedFile& file = config_.linked_files.emplace_back();
            file.name = in.text(MAX_NAME_LENGTH);
            // The size field doubles as a marker. With the marker, the true size and then the
            // offset follow, and the next entry comes right after them. Otherwise the data itself
            // follows: a size of 100 read up to position 2000 gives offset 2000, and the next
            // entry starts at 2100.
            if (const int32_t size = in.i32(); size == DATA_LIES_ELSEWHERE) {
                file.size = in.i32();
                file.offset = in.i32();
                in.check_range(file.offset, file.size);
            } else {
                file.size = size;
                file.offset = static_cast<uint32_t>(in.position());
                in.skip(size);
            }
        });
    }

    // The settings for all displays

    void lock_settings() {
        // Assigns only the base part, which puts the display settings back to their defaults and
        // leaves the config's other members alone. Settings sections that came earlier lose their
        // effect, and the lock is set after the reset.
        static_cast<vqDisplaySettings&>(config_) = {};
        config_.settings_locked = true;
    }

    void read_screen_size() {
        config_.screen_width = in.i16();
        config_.screen_height = in.i16();
    }

    void read_backfill(vqBackfill& backfill) {
        // The type decides how many fields follow; a type not named below has none.
        backfill.type = vqBackfillType{in.u8()};
        if (backfill.type == vqBackfillType::Color) {
            backfill.start_color = in.i32();
        } else if (backfill.type == vqBackfillType::Gradient) {
            backfill.start_color = in.i32();
            backfill.end_color = in.i32();
        } else if (backfill.type == vqBackfillType::Texture) {
            backfill.brush = in.i32();
        } else if (backfill.type == vqBackfillType::Picture) {
            backfill.brush = in.i32();
            backfill.picture_x = in.i32();
            backfill.picture_y = in.i32();
            backfill.start_color = in.i32();
            backfill.end_color = in.i32();
            // Before version 3.2 the picture's entry ends with the second colour.
            if (version_ >= HAS_SCALED_BACKFILL)
                backfill.scale_picture = in.u8() != 0;
            backfill.brush_file.clear();
        }
    }

    // Display 1 in separate sections, the first of which declares it

    vqDisplayDesc& first_display() {
        // Remembers an index and not a reference, since the vector may move its elements as more
        // declarations are added. For the same reason the returned reference holds only until the
        // next one is added.
        if (!first_display_) {
            first_display_ = program_.declarations.size();
            vqDisplayDesc& display = program_.declarations.emplace_back().display;
            if (!display_title_.empty())
                display.title = display_title_;
        }
        return program_.declarations[*first_display_].display;
    }

    // Replaces the size and keeps the origin, as the position's reader does the reverse, so the
    // two sections may come in either order.
    void read_display_size(vqRect& area) { area = rect_at(area.origin(), {in.i16(), in.i16()}); }

    void read_display_position(vqRect& area) { area = rect_at({in.i32(), in.i32()}, area.size()); }

    void read_display_flag(vqDisplayFlag flag) {
        vqDisplayDesc& display = first_display();
        // Marked as given even when the byte is 0, which tells a flag that was turned down from
        // one that was never mentioned.
        display.flags_given |= flag;
        if (in.u8() != 0)
            display.flags |= flag;
    }

    void read_scaling(vqDisplayDesc& display) {
        display.flags |= in.u8() != 0 ? DISPLAY_LAYER_SCALE : DISPLAY_AUTO_SCALE;
        // One byte picks between the two ways of scaling, so both count as given. Smoothing
        // differs: a 0 leaves it as not mentioned.
        display.flags_given |= DISPLAY_LAYER_SCALE | DISPLAY_AUTO_SCALE;
        display.scale = {in.i32(), in.i32()};
        if (in.u8() != 0) {
            display.flags |= DISPLAY_SMOOTH_SCALE;
            display.flags_given |= DISPLAY_SMOOTH_SCALE;
        }
    }

    // Declarations

    void read_declarations() {
        repeat(in.i32(), [&] { read_declaration(program_.declarations.emplace_back()); });
    }

    void read_declaration(vqDeclaration& declaration) {
        declaration.type = vqDeclarationType{in.u8()};
        declaration.id = in.i32();
        // Read in a statement of its own, because the order of a call's arguments is not fixed and
        // the length might otherwise be read first.
        const int32_t name_offset = in.i32();
        declaration.name = in.text_at(name_offset, in.i32(), MAX_NAME_LENGTH);
        declaration.data_offset = in.i32();
        declaration.data_length = in.i32();
        in.check_range(declaration.data_offset, declaration.data_length);
        declaration.transparency = in.i32();
        declaration.load_alpha = in.i32();
        declaration.source_line = in.i32();
        read_details(declaration);
    }

    void read_details(vqDeclaration& declaration) {
        switch (declaration.type) {
        case vqDeclarationType::Brush:
            return read_brush(declaration.picture);
        case vqDeclarationType::Anim:
            return read_anim(declaration.picture);
        case vqDeclarationType::Sprite:
            return read_frame_grid(declaration.picture);
        case vqDeclarationType::Button:
            declaration.button = {{in.i16(), in.i16()}, {in.i16(), in.i16()}};
            return;
        case vqDeclarationType::Display:
            return read_display(declaration.display);
        default:
            // Lower types without a case have no details and are complete already. Above the last
            // known type the length of the details is unknown, so reading cannot go on.
            if (declaration.type > vqDeclarationType::Display)
                in.fail(ERR_UNKNOWN_SECTION);
        }
    }

    void read_brush(vqPictureDesc& picture) {
        // The file puts the size before the position. The values 32, 16, 5, 6 make an area of 32 x
        // 16 at (5, 6).
        const vqSize size{in.i16(), in.i16()};
        picture.area = rect_at({in.i16(), in.i16()}, size);
        picture.global_alpha = in.i16();
    }

    void read_anim(vqPictureDesc& picture) {
        // Version 2 has neither field, 3.0 to 4.0 only the disk byte, and 4.1 onwards the grid as
        // well. Sprites have the grid in every version.
        if (version_ >= HAS_DISK_ANIMS)
            picture.from_disk = in.u8();
        if (version_ >= HAS_ANIM_GRIDS)
            read_frame_grid(picture);
    }

    void read_frame_grid(vqPictureDesc& picture) {
        const vqSize size{in.i16(), in.i16()};
        picture.frames = in.i16();
        picture.frames_per_row = in.i16();
        picture.area = rect_at({in.i16(), in.i16()}, size);
    }

    vqRect read_rect() { return {in.i32(), in.i32(), in.i32(), in.i32()}; }

    void read_display(vqDisplayDesc& display) {
        display.bgpic = in.i32();
        display.area = read_rect();
        display.color = in.i32();
        // Both sets of flags are taken whole from the file here, unlike display 1's sections,
        // which add theirs bit by bit.
        display.flags = in.i32();
        display.flags_given = in.i32();
        display.scale = {in.i32(), in.i32()};
        read_regions(display.drag_regions);
        read_regions(display.size_regions);
        display.title = in.counted_text(MAX_SHORT_TEXT);
    }

    void read_regions(std::vector<vqRegion>& regions) {
        repeat(in.i32(), [&] { regions.push_back({in.i32(), read_rect()}); });
        // Checked after the loop on what was really read: 64 regions pass, 65 fail.
        if (regions.size() > MAX_REGIONS)
            in.fail(ERR_INTERNAL_LIMIT);
    }

    vqAppletStream& in;
    std::string path_;
    vqAppletConfig& config_;
    vqAppletProgram program_;
    // Set by the version section, which must therefore come before the backfills and anims that
    // ask for it.
    Version version_;
    std::string display_title_;
    std::optional<size_t> first_display_; // its place among the declarations
};

} // namespace

vqResult<vqAppletProgram> app_read_sections(vqAppletStream& in, std::string_view path,
                                            vqAppletConfig& config) {
    return SectionReader(in, path, config).read_all();
}
