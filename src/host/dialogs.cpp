#include "host/dialogs.h"

#include <algorithm>

#include "base/text.h"
#include "host/pattern.h"
#include "host/places.h"
#include "host/system.h"
#include "host/window/screen.h"

namespace {

constexpr std::string_view PROGRAM = "zenity";
constexpr int STATUS_CONFIRMED = 0;
constexpr int STATUS_OTHER_BUTTON = 1;

// Linux refuses long words, and no screen has room for more.
constexpr size_t MAX_SHOWN_TEXT = 16384;

constexpr std::string_view ZERO_WIDTH_SPACE = "\xE2\x80\x8B";

// No absolute path holds it.
constexpr std::string_view PATH_SEPARATOR = "//";

std::string shown(std::string_view text) {
    return latin1_to_utf8(text_until_nul(text.substr(0, MAX_SHOWN_TEXT)));
}

std::string with_doubled(std::string_view text, std::string_view special) {
    std::string result;
    for (const char character : text)
        result.append(special.find(character) == special.npos ? 1 : 2, character);
    return result;
}

// The invisible tail keeps a label from being taken for the name of a stock button.
std::string label_of(std::string_view text) {
    return with_doubled(shown(text), "_").append(ZERO_WIDTH_SPACE);
}

// Zenity tells the chosen button by its label, so equal labels get different invisible tails.
std::string button_label(std::span<const std::string> buttons, size_t index) {
    std::string label = label_of(buttons[index]);
    for (auto twins = std::ranges::count(buttons.first(index), buttons[index]); twins > 0; --twins)
        label += ZERO_WIDTH_SPACE;
    return label;
}

// Every value is joined to its option, so none can be taken for an option itself.
vqProcessOptions dialog_command(const char* kind, std::optional<std::string_view> title) {
    vqProcessOptions options{
        .arguments = {host_find_program(PROGRAM).value_or(""), kind},
        .output = vqProcessOutput::Pipe,
        .environment = {"CHARSET=UTF-8"}, // of its words and its output, whatever the locale
    };
    if (title)
        options.arguments.push_back("--title=" + shown(*title));
    if (const auto window = host_active_x11_window();
        window && !host_environment("WAYLAND_DISPLAY"))
        options.arguments.push_back("--attach=" + std::to_string(*window));
    return options;
}

std::string_view output_of(const vqProcessResult& result) {
    std::string_view text = text_of(result.output);
    text.remove_suffix(text.ends_with('\n'));
    return text;
}

// Every user can read a command line. In a hidden field all characters look alike, so the preset is
// given as private-use characters, from U+E000 up, that stand for its positions.
std::string stand_in_for(size_t position) {
    return {'\xEE', static_cast<char>(0x80 | (position >> 6 & 0x3F)),
            static_cast<char>(0x80 | (position & 0x3F))};
}

std::string with_stand_ins_replaced(std::string_view text, std::string_view preset) {
    std::string result(text);
    for (size_t position = 0; position < preset.size(); ++position) {
        const std::string stand_in = stand_in_for(position);
        if (const size_t found = result.find(stand_in); found != result.npos)
            result.replace(found, stand_in.size(), latin1_to_utf8(preset.substr(position, 1)));
    }
    return result;
}

// "NAME | GLOB GLOB...": the name ends at the first bar.
std::string filter_option(std::string_view pattern) {
    std::string name = shown(pattern);
    std::ranges::replace(name, '|', ',');
    std::string option = "--file-filter=" + name + " |";
    for (const std::string& glob : vqPattern(pattern).globs())
        option += ' ' + glob;
    return option;
}

} // namespace

bool host_dialog_was_shown(const vqProcessResult& result) {
    return result.status == STATUS_CONFIRMED || result.status == STATUS_OTHER_BUTTON;
}

vqProcessOptions vqChoiceDialog::command() const {
    vqProcessOptions options = dialog_command("--question", title);
    std::vector<std::string>& words = options.arguments;
    words.insert(words.end(), {"--switch", "--no-markup", "--text=" + shown(body)});
    for (size_t index = 0; index < buttons.size(); ++index)
        words.push_back("--extra-button=" + button_label(buttons, index));
    return options;
}

size_t vqChoiceDialog::answer(const vqProcessResult& result) const {
    size_t index = 0;
    while (index + 1 < buttons.size() && button_label(buttons, index) != output_of(result))
        ++index;
    return index;
}

vqProcessOptions vqTextDialog::command() const {
    std::string field = hidden ? "" : shown(preset);
    for (size_t position = 0; hidden && position < preset.size(); ++position)
        field += stand_in_for(position);

    vqProcessOptions options = dialog_command("--entry", title);
    std::vector<std::string>& words = options.arguments;
    words.insert(words.end(),
                 {"--text=" + with_doubled(shown(body), "_\\"), "--ok-label=" + label_of(ok_label),
                  "--cancel-label=" + label_of(cancel_label), "--entry-text=" + field});
    if (hidden)
        words.emplace_back("--hide-text");
    return options;
}

std::optional<std::string> vqTextDialog::answer(const vqProcessResult& result) const {
    if (result.status != STATUS_CONFIRMED)
        return std::nullopt;
    return utf8_to_latin1(with_stand_ins_replaced(output_of(result), hidden ? preset : ""));
}

vqProcessOptions vqFileDialog::command() const {
    vqProcessOptions options =
        dialog_command("--file-selection", title.empty() ? std::nullopt : std::optional(title));
    std::vector<std::string>& words = options.arguments;
    words.push_back("--filename=" + directory + (directory.ends_with('/') ? "" : "/") + file);
    if (directories_only)
        words.emplace_back("--directory");
    if (saving)
        words.emplace_back("--save");
    if (several)
        words.insert(words.end(), {"--multiple", "--separator=" + std::string(PATH_SEPARATOR)});
    if (!pattern.empty())
        words.insert(words.end(), {filter_option(pattern), filter_option("#?")});
    return options;
}

std::vector<std::string> vqFileDialog::answer(const vqProcessResult& result) const {
    std::vector<std::string> paths;
    std::string_view rest = result.status == STATUS_CONFIRMED ? output_of(result) : "";
    while (rest.starts_with('/')) {
        paths.emplace_back(rest.substr(0, rest.find(PATH_SEPARATOR)));
        rest.remove_prefix(std::min(rest.size(), paths.back().size() + PATH_SEPARATOR.size()));
    }
    return paths;
}
