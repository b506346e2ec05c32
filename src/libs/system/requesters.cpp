/*
 * Turns a script's arguments into requests for the platform's dialogs and pushes the answers back
 * as script values. Each command checks its argument count, reads its texts through the shared
 * helpers and refuses bad modes or types before it marks a requester as open on the current
 * display. Only then does it call the platform.
 */
#include "platform/requesters.h"

#include "base/scope.h"
#include "display/display.h"
#include "libs/system/commands.h"
#include "runtime/command.h"
#include "scene/text/commands.h"

namespace {

// Text ends at its first NUL, so "ab\0cd" is passed on as "ab".
std::string_view text_arg(vqState* L, int index) {
    return text_until_nul(vm_check_string(L, index));
}

// Position alone decides whether the argument was given: an explicit nil at `index` still goes to
// text_arg and does not become nullopt.
std::optional<std::string_view> optional_text_arg(vqState* L, int index) {
    return vm_get_top(L) >= index ? std::optional(text_arg(L, index)) : std::nullopt;
}

vqOverride<bool> mark_requester_open() {
    return {current_output.display->input.requester_open, true};
}

} // namespace

// name or names = FileRequest(title, filter[, mode, drawer, file])
int cmd_file_request(vqState* L) {
    rt_check_arg_count(L, 2, 5);
    const vqFileRequest request{text_arg(L, 1), text_arg(L, 2),
                                vqRequestMode{rt_opt_int_arg(L, 3, REQ_NORMAL)},
                                optional_text_arg(L, 4), optional_text_arg(L, 5)};
    if (request.mode < REQ_NORMAL || request.mode > REQ_SAVEMODE)
        return ERR_WRONG_USAGE;

    // Held in a named local so that the override spans the blocking call below; a discarded
    // temporary would end before the requester is shown.
    const auto open = mark_requester_open();
    std::vector<std::string> names = VQ_TRY(req_file(request));
    // The extra empty name keeps front() valid when nothing was chosen, and it also ends the
    // multiselect list.
    names.emplace_back();
    if (request.mode != REQ_MULTISELECT)
        return rt_return_string(L, names.front());
    vm_new_table(L);
    // Keys start at 0: names "a" and "b" give t[0] = "a", t[1] = "b" and t[2] = "".
    for (int32_t index = 0; const std::string& name : names) {
        vm_push_string(L, name);
        vm_raw_seti(L, -2, index++);
    }
    return 1;
}

// drawer = PathRequest(title[, mode, drawer])
int cmd_path_request(vqState* L) {
    rt_check_arg_count(L, 1, 3);
    const std::string_view title = text_arg(L, 1);
    const vqRequestMode mode{rt_opt_int_arg(L, 2, REQ_NORMAL)};
    const std::optional<std::string_view> drawer = optional_text_arg(L, 3);
    // Unlike FileRequest, this refuses REQ_MULTISELECT, since one path is returned.
    if (mode != REQ_NORMAL && mode != REQ_SAVEMODE)
        return ERR_WRONG_USAGE;

    const auto open = mark_requester_open();
    return rt_return_string(L, VQ_TRY(req_path(title, mode, drawer)));
}

// text, confirmed = StringRequest(title, body[, default, type, max_length, hidden])
int cmd_string_request(vqState* L) {
    rt_check_arg_count(L, 2, 6);
    vqStringRequest request{text_arg(L, 1), text_arg(L, 2), optional_text_arg(L, 3).value_or("")};
    const int32_t type = rt_opt_int_arg(L, 4, INPUT_ALL);
    request.want_number = type == INPUT_NUMERICAL;
    request.max_length = rt_opt_int_arg(L, 5, 0);
    request.hidden = rt_opt_int_arg(L, 6, 0) != 0;
    if (type != INPUT_ALL && type != INPUT_NUMERICAL)
        return ERR_WRONG_USAGE;

    const auto open = mark_requester_open();
    const vqResult<std::string> answer = req_string(request);
    // An abort is an answer and not an error: the script gets "" and 0, whereas confirming an
    // empty field gives "" and 1.
    if (!answer && answer.error() != ERR_USER_ABORT)
        return answer.error();
    vm_push_string(L, answer ? *answer : "");
    vm_push_number(L, answer ? 1 : 0);
    return 2;
}

// button = SystemRequest(title, body, buttons[, icon])
int cmd_system_request(vqState* L) {
    rt_check_arg_count(L, 3, 4);
    const std::string_view title = text_arg(L, 1);
    const std::string_view body = text_arg(L, 2);
    const std::string_view buttons = text_arg(L, 3);
    vm_opt_number(L, 4, 0); // the icon is checked and not used

    const auto open = mark_requester_open();
    const std::optional<int> chosen = req_system(title, body, buttons);
    return chosen ? rt_return_number(L, *chosen) : ERR_OUT_OF_MEMORY;
}
