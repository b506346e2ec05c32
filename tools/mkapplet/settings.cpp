// The declarations that become loose sections: the applet's texts and its display settings.
#include "app/declaration.h"
#include "sections.h"

namespace mkapplet {

namespace {

using KeyedSections = std::initializer_list<std::pair<const char*, vqSection>>;

// In the order of vqDisplayMode and vqBackfillType.
constexpr std::string_view DISPLAY_MODES[] = {"Window", "FullScreen", "Ask",
                                              "Manual", "OwnScreen",  "FakeFullScreen"};
constexpr std::string_view BACKFILL_TYPES[] = {"Color", "Gradient", "Texture", "Picture"};

void put_byte_sections(vqSectionWriter& out, vqOptionFields& options, KeyedSections sections) {
    for (const auto& [key, section] : sections) {
        if (const auto value = options.word(key)) {
            out.begin(section);
            out.u8(*value);
        }
    }
}

void put_size(vqSectionWriter& out, vqOptionFields& options, vqSection section, vqSize fallback) {
    if (!options.has("width") && !options.has("height"))
        return;
    out.begin(section);
    out.be16(options.word("width").value_or(fallback.width));
    out.be16(options.word("height").value_or(fallback.height));
}

void put_texts(vqSectionWriter& out, vqOptionFields& options) {
    for (const auto& [key, section] : KeyedSections{{"title", vqSection::Title},
                                                    {"version", vqSection::VersionString},
                                                    {"copyright", vqSection::Text13},
                                                    {"author", vqSection::Author},
                                                    {"description", vqSection::Description}}) {
        if (const auto text = options.text(key)) {
            out.begin(section);
            out.text(*text);
        }
    }
}

void put_screen(vqAppletDraft& applet, vqOptionFields& options) {
    vqSectionWriter& out = applet.settings;
    applet.settings_locked |= options.word("locked").value_or(false) != 0;
    if (options.word("desktop").value_or(false))
        out.begin(vqSection::DesktopDisplay);
    if (const auto mode = options.choice("mode", DISPLAY_MODES)) {
        out.begin(vqSection::DisplayMode);
        out.u8(*mode);
    }
    put_size(out, options, vqSection::ScreenSize, {SETTING_NOT_GIVEN, SETTING_NOT_GIVEN});
    put_byte_sections(
        out, options,
        {{"depth", vqSection::ScreenDepth}, {"hidetitlebar", vqSection::HideTitleBar}});
}

void put_backfill(vqSectionWriter& out, vqOptionFields& options) {
    using enum vqBackfillType;
    const vqBackfill defaults;
    const auto type = vqBackfillType{options.choice("type", BACKFILL_TYPES).value_or(0)};
    out.begin(vqSection::Backfill);
    out.u8(static_cast<uint8_t>(type));
    if (type == Texture || type == Picture)
        out.be32(options.word("brush").value_or(defaults.brush));
    if (type == Picture) {
        out.be32(options.word("x").value_or(defaults.picture_x));
        out.be32(options.word("y").value_or(defaults.picture_y));
    }
    if (type == Color || type == Gradient || type == Picture)
        out.be32(options.word("startcolor").value_or(defaults.start_color));
    if (type == Gradient || type == Picture)
        out.be32(options.word("endcolor").value_or(defaults.end_color));
    if (type == Picture)
        out.u8(options.word("scale").value_or(defaults.scale_picture));
}

void put_window(vqSectionWriter& out, vqOptionFields& options) {
    const vqDisplayDesc defaults;
    if (const auto title = options.text("title")) {
        out.begin(vqSection::DisplayTitle);
        out.counted_text(*title);
    }
    // Always there, since a title alone describes no display.
    out.begin(vqSection::DisplayColor);
    out.be32(options.word("color").value_or(defaults.color));

    put_size(out, options, vqSection::DisplaySize, defaults.area.size());
    if (options.has("x") || options.has("y")) {
        out.begin(vqSection::DisplayPosition);
        out.be32(options.word("x").value_or(defaults.area.x));
        out.be32(options.word("y").value_or(defaults.area.y));
    }
    put_byte_sections(out, options,
                      {{"borderless", vqSection::Borderless},
                       {"sizeable", vqSection::Sizeable},
                       {"fixed", vqSection::Fixed},
                       {"nomodeswitch", vqSection::NoModeSwitch},
                       {"hidepointer", vqSection::HidePointer},
                       {"nohide", vqSection::NoHide}});

    const bool layer_scale = options.word("layerscale").value_or(false);
    if (options.word("autoscale").value_or(false) || layer_scale) {
        out.begin(vqSection::Scaling);
        out.u8(layer_scale);
        out.be32(options.word("scalewidth").value_or(0));
        out.be32(options.word("scaleheight").value_or(0));
        out.u8(options.word("smoothscale").value_or(false));
    }
}

} // namespace

bool declare_settings(vqAppletDraft& applet, const std::string& kind, vqArguments& arguments) {
    if (kind == "applet")
        put_texts(applet.settings, arguments.options());
    else if (kind == "screen")
        put_screen(applet, arguments.options());
    else if (kind == "backfill")
        put_backfill(applet.settings, arguments.options());
    else if (kind == "window")
        put_window(applet.settings, arguments.options());
    else
        return false;
    return true;
}

} // namespace mkapplet
