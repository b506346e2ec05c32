#include "host/window/clipboard.h"

#include <algorithm>

#include "base/text.h"
#include "host/places.h"
#include "host/process.h"
#include "host/system.h"
#include "host/window/sdl_window.h"
#include "host/window/x11_selection.h"

namespace {

using namespace std::chrono_literals;

// For an owner that has stopped answering.
constexpr vqDuration PATIENCE = 3s;

// SDL hands a text over in one piece, which the X server limits.
constexpr size_t MAX_SDL_TEXT = 1 << 20;

constexpr std::string_view TEXT_NAMES[] = {TEXT_MEDIA_TYPE, "text/plain", "UTF8_STRING", "STRING"};
constexpr std::string_view TYPE_LIST = "TARGETS";

enum class Direction { Copy, Paste };

// SDL's window that holds the player's text. While it does, only SDL may be asked: the player would
// not answer a program that it is waiting for.
vqSelectionOwner own_window = vqSelectionOwner::Nobody;

// Null without X11.
vqX11Selection* x11_selection() {
    static const std::unique_ptr<vqX11Selection> selection =
        video_is_x11() ? vqX11Selection::open() : nullptr;
    return selection.get();
}

// Empty when no such program is installed.
std::vector<std::string> tool_words(Direction direction, std::string_view type) {
    const bool copies = direction == Direction::Copy;
    if (const auto xclip = video_is_x11() ? host_find_program("xclip") : std::nullopt)
        return {*xclip,      "-selection",
                "clipboard", copies ? "-in" : "-out",
                "-target",   std::string(type == TEXT_MEDIA_TYPE ? "UTF8_STRING" : type)};

    const auto tool = host_find_program(copies ? "wl-copy" : "wl-paste");
    if (!tool || !host_environment("WAYLAND_DISPLAY"))
        return {};
    if (type == TYPE_LIST)
        return {*tool, "--list-types"};
    std::vector<std::string> words = {*tool, "--type", std::string(type)};
    if (!copies)
        words.emplace_back("--no-newline");
    return words;
}

std::optional<vqBytes> paste_with_tool(std::string_view type) {
    std::optional<vqProcessResult> result = host_process_run(
        {.arguments = tool_words(Direction::Paste, type), .output = vqProcessOutput::Pipe},
        PATIENCE);
    return result && result->status == 0 ? std::optional(std::move(result->output)) : std::nullopt;
}

// The program leaves a child behind that serves the clip, also after the player has ended.
bool copy_with_tool(std::string_view type, vqByteView bytes) {
    vqX11Selection* selection = x11_selection();
    const vqSelectionOwner before = selection ? selection->owner() : vqSelectionOwner::Nobody;
    const std::optional<vqProcessResult> result =
        host_process_run({.arguments = tool_words(Direction::Copy, type),
                          .input = {bytes.begin(), bytes.end()},
                          .own_session = true},
                         PATIENCE);
    const bool copied = result && result->status == 0;
    if (!copied || !selection)
        return copied;
    const bool taken = selection->await_other_owner(before, PATIENCE);
    selection->forget_changes();
    return taken;
}

vqBytes paste_with_sdl() {
    const std::unique_ptr<char, decltype(&SDL_free)> text(SDL_GetClipboardText(), SDL_free);
    const vqByteView bytes = bytes_of(text ? text.get() : "");
    return {bytes.begin(), bytes.end()};
}

bool copy_with_sdl(std::string_view text) {
    if (SDL_SetClipboardText(std::string(text).c_str()) != 0)
        return false;
    if (vqX11Selection* selection = x11_selection()) {
        SDL_HasClipboardText(); // returns once the server has heard of it
        selection->forget_changes();
        own_window = selection->owner();
    }
    return true;
}

bool may_have_foreign_owner() {
    vqX11Selection* selection = x11_selection();
    if (!selection)
        return true;
    const vqSelectionOwner owner = selection->owner();
    return owner != vqSelectionOwner::Nobody && owner != own_window;
}

} // namespace

std::vector<std::string> host_clipboard_types() {
    std::vector<std::string> types;
    if (const auto list = may_have_foreign_owner() ? paste_with_tool(TYPE_LIST) : std::nullopt) {
        for (const std::string_view type : text_split(text_of(*list), '\n'))
            if (!type.empty())
                types.emplace_back(std::ranges::count(TEXT_NAMES, type) ? TEXT_MEDIA_TYPE : type);
    } else if (SDL_HasClipboardText()) {
        types.emplace_back(TEXT_MEDIA_TYPE);
    }
    return types;
}

std::optional<vqBytes> host_clipboard_read(std::string_view type) {
    if (type != TEXT_MEDIA_TYPE)
        return paste_with_tool(type);
    // On X11 a long text comes in pieces, which SDL cannot take.
    std::optional<vqBytes> text =
        x11_selection() && may_have_foreign_owner() ? paste_with_tool(type) : std::nullopt;
    return text ? std::move(*text) : paste_with_sdl();
}

bool host_clipboard_write(std::string_view type, vqByteView bytes) {
    if (type == TEXT_MEDIA_TYPE && bytes.size() <= MAX_SDL_TEXT)
        return copy_with_sdl(text_of(bytes));
    if (copy_with_tool(type, bytes))
        return true;
    copy_with_sdl("");
    return false;
}

void host_clipboard_watch(std::function<void()> on_change) {
    if (vqX11Selection* selection = x11_selection())
        selection->watch(std::move(on_change));
}
