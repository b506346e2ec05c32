/*
 * Asks the user by running a dialog as another process and reading its result. Each requester
 * describes its dialog, req_send_and_wait starts the dialog's command and waits, and the dialog's
 * own answer function decodes what came back. File and path requesters share last_choice, which
 * holds host paths, while callers give and get the player's names. A choice can still be asked
 * with host_message_box when the process could not show it; the other requesters return an error
 * then.
 */
#include "platform/requesters.h"

#include <charconv>

#include "base/numbers.h"
#include "base/text.h"
#include "host/dialogs.h"
#include "host/files.h"
#include "host/paths.h"
#include "host/window/message_box.h"
#include "host/window/screen.h"
#include "platform/messages.h"
#include "platform/waits.h"

namespace {

// Counted in bytes, as std::string counts.
constexpr int32_t MAX_ANSWER_LENGTH = 1024;

// What a dialog gives that the user has closed.
const vqProcessResult CLOSED = {.status = 1};

// The directory is empty until initial_directory first needs it. The file is empty after a choice
// of several files or of a directory.
struct {
    std::string directory; // a host path
    std::string file;
} last_choice;

// Nothing when the dialog could not be shown.
template <typename Dialog>
std::optional<vqProcessResult> req_send_and_wait(const Dialog& dialog,
                                                 vqWaiter wait = plat_wait_for) {
    if (!host_has_desktop())
        return std::nullopt;
    std::optional<vqProcess> process = host_process_start(dialog.command());
    if (!process)
        return std::nullopt;
    // A wait that brings no result is read as CLOSED, so callers see a cancelled dialog and not
    // one that could not be shown.
    const vqProcessResult result = plat_await_process(*process, wait).value_or(CLOSED);
    return host_dialog_was_shown(result) ? std::optional(result) : std::nullopt;
}

// Empty for all files.
std::string pattern_of_filter(std::string_view filter) {
    if (filter.empty() || filter.starts_with('*') || filter == "#?")
        return "";
    // Already a pattern, so it is used unchanged.
    if (filter.starts_with('#'))
        return std::string(filter);
    // Each extension is added with a dot in front, if it has none, and a bar behind; the last bar
    // then becomes the closing parenthesis. The filter txt|.doc grows to #?(.txt|.doc| and ends as
    // #?(.txt|.doc).
    std::string pattern = "#?(";
    for (const std::string_view extension : text_split(filter, '|'))
        pattern.append(extension.starts_with('.') ? "" : ".").append(extension).append("|");
    pattern.back() = ')';
    return pattern;
}

std::string initial_directory(std::optional<std::string_view> name) {
    // The first use fills in the current directory, even when the caller names another one.
    if (last_choice.directory.empty())
        last_choice.directory = host_current_directory().value_or("/");
    // A name that has no host path falls back to the last choice, just like no name.
    return (name ? host_path_of(*name) : std::nullopt).value_or(last_choice.directory);
}

vqResult<std::vector<std::string>> choose_paths(const vqFileDialog& dialog) {
    const std::optional<vqProcessResult> result = req_send_and_wait(dialog);
    if (!result)
        return ERR_OUT_OF_MEMORY;
    // These are host paths; the callers turn them into the player's names. An empty list means
    // that the user cancelled.
    return dialog.answer(*result);
}

// What a number field accepts: a whole number of 32 bits, or nothing at all for 0.
std::optional<int32_t> number_in_field(std::string text) {
    // std::from_chars takes neither leading blanks nor a plus sign, so they go first. A minus sign
    // stays.
    text.erase(0, text.find_first_not_of(" +"));
    // For a text that is now empty the search gives npos, and adding 1 wraps to 0, so the erase is
    // harmless.
    text.erase(text.find_last_not_of(' ') + 1);
    int32_t number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // The whole text must be used up: 12a stops before the a and is refused, and 3000000000 is out
    // of range. An empty text skips the test and leaves the 0.
    if (!text.empty() && (error != std::errc() || end != text.data() + text.size()))
        return std::nullopt;
    return number;
}

// Scripts know a text requester that cannot be shown as a missing library.
vqResult<std::string> ask_for_text(const vqTextDialog& dialog) {
    const std::optional<vqProcessResult> result = req_send_and_wait(dialog);
    if (!result)
        return error_with_text(ERR_CANNOT_OPEN, "reqtools.library");
    // An empty text is still an answer; only the lack of one is an abort.
    if (std::optional<std::string> text = dialog.answer(*result))
        return std::move(*text);
    return ERR_USER_ABORT;
}

// The dialog takes any text, so it comes back until that is a number.
vqResult<std::string> ask_for_number(vqTextDialog dialog) {
    // Makes the preset a number that the field would accept: 12abc becomes 12, and a text without
    // leading digits becomes 0. Values beyond 32 bits are brought to the nearest limit.
    dialog.preset =
        std::to_string(saturate_to_int32(std::strtoll(dialog.preset.c_str(), nullptr, 10)));
    for (;;) {
        // What the user typed becomes the next preset, so a refused text comes back for
        // correction. Cancelling leaves the loop through VQ_TRY.
        dialog.preset = VQ_TRY(ask_for_text(dialog)).substr(0, MAX_ANSWER_LENGTH);
        // The answer is written anew from the number, so +007 is returned as 7 and an empty field
        // as 0.
        if (const std::optional<int32_t> number = number_in_field(dialog.preset))
            return std::to_string(*number);
    }
}

std::optional<int> ask_for_choice(std::string_view title, std::string_view body,
                                  std::string_view gadgets, vqWaiter wait) {
    // The pieces below are views into this string, so it needs a name that lives as long as they
    // do.
    const std::string labels = gadgets.empty() ? plat_error_text(MSG_OK) : std::string(gadgets);
    const std::vector<std::string_view> pieces = text_split(labels, '|');
    const std::vector<std::string> buttons(pieces.begin(), pieces.end());

    const vqChoiceDialog dialog{title, body, buttons};
    const std::optional<vqProcessResult> result = req_send_and_wait(dialog, wait);
    // The message box takes over when the dialog process could not be shown. It does not use
    // `wait`.
    const std::optional<size_t> chosen =
        result ? dialog.answer(*result) : host_message_box(title, body, buttons);
    if (!chosen)
        return std::nullopt;
    // Turns an index from 0 into the number of the answer. With three buttons 0, 1 and 2 become 1,
    // 2 and 0; a single button gives 0.
    return static_cast<int>((*chosen + 1) % buttons.size());
}

} // namespace

vqResult<std::vector<std::string>> req_file(const vqFileRequest& request) {
    const bool several = request.mode == REQ_MULTISELECT;
    std::vector<std::string> chosen =
        VQ_TRY(choose_paths({.title = request.title,
                             .directory = initial_directory(request.directory),
                             .file = std::string(request.file.value_or(last_choice.file)),
                             .pattern = pattern_of_filter(request.filter),
                             .several = several,
                             .saving = request.mode == REQ_SAVEMODE}));
    // Must come before the loop below, which replaces the host paths by names. A cancelled
    // requester keeps the earlier choice.
    if (!chosen.empty())
        last_choice = {host_parent_path(chosen[0]), several ? "" : host_last_component(chosen[0])};
    for (std::string& path : chosen)
        path = host_name_of(path);
    return chosen;
}

vqResult<std::string> req_path(std::string_view title, vqRequestMode mode,
                               std::optional<std::string_view> directory) {
    const std::vector<std::string> chosen =
        VQ_TRY(choose_paths({.title = title,
                             .directory = initial_directory(directory),
                             .directories_only = true,
                             .saving = mode == REQ_SAVEMODE}));
    if (chosen.empty())
        return std::string();
    // Dropping the file keeps the next file requester from offering a name that belonged to
    // another directory.
    last_choice = {chosen[0], ""};
    return host_name_of(chosen[0]);
}

vqResult<std::string> req_string(const vqStringRequest& request) {
    // `buttons` holds views into this string, so it must stay alive while they are used.
    const std::string labels = plat_error_text(MSG_OK_CANCEL);
    const std::vector<std::string_view> buttons = text_split(labels, '|');
    vqTextDialog dialog{.title = request.title,
                        .body = request.body,
                        .ok_label = buttons.front(),
                        .cancel_label = buttons.back(),
                        .preset = std::string(request.default_text),
                        .hidden = request.hidden};
    // A number has its own limits, so max_length plays no part in it.
    if (request.want_number)
        return ask_for_number(dialog);

    // The range is tested on the signed value, so a negative length never reaches the conversion
    // to size_t. A length of 80 is kept, while 0, -1 and 2000 all give 1024.
    const bool has_limit = request.max_length >= 1 && request.max_length <= MAX_ANSWER_LENGTH;
    const size_t limit = has_limit ? request.max_length : MAX_ANSWER_LENGTH;
    dialog.preset = dialog.preset.substr(0, limit);
    // The dialog is not told the limit, so it is applied to the answer as well as to the preset.
    return VQ_TRY(ask_for_text(dialog)).substr(0, limit);
}

std::optional<int> req_system(std::string_view title, std::string_view body,
                              std::string_view gadgets) {
    // The way of waiting is all that sets this apart from plat_message_request.
    return ask_for_choice(title, body, gadgets, plat_wait_for);
}

std::optional<int> plat_message_request(std::string_view title, std::string_view body,
                                        std::string_view gadgets) {
    return ask_for_choice(title, body, gadgets, plat_wait_without_pump);
}
