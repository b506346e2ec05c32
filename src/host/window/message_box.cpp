/*
 * Shows a question in SDL's own message box and turns the id of the pressed button back into an
 * index into the caller's list.
 */
#include "host/window/message_box.h"

#include "base/text.h"
#include "host/wait.h"
#include "host/window/screen.h"
#include "host/window/sdl_window.h"

std::optional<size_t> host_message_box(std::string_view title, std::string_view body,
                                       std::span<const std::string> buttons) {
    if (buttons.empty() || !host_video_open() || video_is_headless())
        return std::nullopt;
    host_prepare_to_block();

    std::vector<std::string> labels;
    for (const std::string& button : buttons.first(std::min(buttons.size(), MAX_MESSAGE_BUTTONS)))
        labels.push_back(latin1_to_utf8(button));
    labels.back() = latin1_to_utf8(buttons.back());
    // Taken only once `labels` is complete, since a vector that grows moves its strings and would
    // leave these pointers dangling.
    std::vector<SDL_MessageBoxButtonData> choices;
    for (const std::string& label : labels)
        choices.push_back({0, static_cast<int>(choices.size()), label.c_str()});
    choices.front().flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
    choices.back().flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;

    const std::string title_text = latin1_to_utf8(title);
    const std::string body_text = latin1_to_utf8(body);
    const SDL_MessageBoxData box = {
        .flags = SDL_MESSAGEBOX_INFORMATION | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT,
        .title = title_text.c_str(),
        .message = body_text.c_str(),
        .numbuttons = static_cast<int>(choices.size()),
        .buttons = choices.data(),
    };
    int chosen = -1;
    if (SDL_ShowMessageBox(&box, &chosen) != 0)
        return std::nullopt;
    // Ids count the shown buttons. Of ten, ids 0 to 6 are indices as they stand, and id 7 is the
    // last button, index 9. SDL gives -1 when the box is closed without a button.
    const bool is_last = chosen < 0 || chosen == choices.back().buttonid;
    return is_last ? buttons.size() - 1 : static_cast<size_t>(chosen);
}
