// InKeyStr: reading a line from the keyboard, with an echo at the cursor.
//
// Each character of the echo is a layer for the time being, so that Backspace can take it away
// whatever lies under it. At the end the whole line is printed in their place.
#include "base/scope.h"
#include "host/window/input.h"
#include "image/output.h"
#include "platform/event_queue.h"
#include "platform/waits.h"
#include "scene/text/commands.h"
#include "scene/text/request.h"

namespace {

constexpr size_t MAX_LINE_LENGTH = 1024;

// Of Latin-1.
bool is_letter(uint8_t c) { return char_is_letter(c) || (c >= 0xC0 && c != 0xD7 && c != 0xF7); }
bool is_printable(uint8_t c) { return (c >= ' ' && c <= '~') || c > 0xA0; }

// An unknown mode accepts nothing, which leaves Enter as the way to end an empty line.
bool mode_accepts(int32_t mode, char c) {
    switch (mode) {
    case INPUT_ALL:
        return is_printable(c);
    case INPUT_ALPHANUMERICAL:
        return is_letter(c) || char_is_digit(c) || c == ' ';
    case INPUT_ALPHABETICAL:
        return is_letter(c) || c == ' ';
    case INPUT_NUMERICAL:
        return char_is_digit(c);
    case INPUT_HEXNUMERICAL:
        return char_is_hex_digit(c);
    default:
        return false;
    }
}

// Runs before read() turns layers on for the echo; these states are refused rather than changed.
vqError check_echo_possible(const vqDisplay& display) {
    if (!display.is_open())
        return ERR_DISPLAY_CLOSED;
    if (display.output_kind == vqObjectType::Brush &&
        display.double_buffering != vqDoubleBuffering::Off)
        return ERR_DOUBLE_BUFFER_ACTIVE;
    VQ_TRY(output_check_no_plane_selected());
    return display.output_kind == vqObjectType::BGPic ? ERR_BGPIC_SELECTED : VQ_OK;
}

// `text` and `cursors` grow and shrink together, with one entry for each character echoed. The
// command fills the first four fields by position, so their order matters.
struct LineInput {
    vqDisplay& display;
    int32_t mode = INPUT_ALL;
    int32_t max_length = 0; // 0 for any
    bool is_password = false;

    std::string text;
    std::vector<vqTextCursor> cursors; // where each character was echoed
    bool ended = false;

    // Serves both the echo and the final line, so a password shows as asterisks in either while
    // `text` keeps what was typed.
    vqError print(std::string_view typed) const {
        return text_print(is_password ? std::string(typed.size(), '*') : typed, true);
    }

    vqError add(char c) {
        // A character too many or of the wrong kind is dropped without a word, and the line goes
        // on until Enter.
        if ((max_length != 0 && std::ssize(text) == max_length) || !mode_accepts(mode, c))
            return VQ_OK;
        // The limit itself can be reached; the next accepted character, the 1025th, ends the line
        // and is dropped.
        ended = text.size() == MAX_LINE_LENGTH;
        if (ended)
            return VQ_OK;
        // Taken before printing, which moves the cursor, and stored after the print has succeeded,
        // so that no entry stands without an echo.
        const vqTextCursor before = display.cursor;
        VQ_TRY(print({&c, 1}));
        cursors.push_back(before);
        text += c;
        return VQ_OK;
    }

    // Returns the area that the echo covered.
    vqRect remove_last_echo() {
        // Needs at least one entry. The cursor goes back to where the character was printed, so
        // the next one takes its place.
        display.cursor = cursors.back();
        cursors.pop_back();
        const vqResult<vqRect> area = layer_remove_by_id(vqObjectType::Print, {}, 1);
        return area ? *area : vqRect{};
    }

    vqError take_key(int32_t key) {
        switch (static_cast<vqSpecialKey>(key)) {
        case vqSpecialKey::Enter:
        case vqSpecialKey::Return:
            ended = true;
            return VQ_OK;
        case vqSpecialKey::Backspace:
            if (!text.empty()) {
                text.pop_back();
                layers_refresh_rect(remove_last_echo());
            }
            return VQ_OK;
        case vqSpecialKey::Tab:
        case vqSpecialKey::Space:
            return add(' ');
        default:
            return key <= UINT8_MAX ? add(static_cast<char>(key)) : VQ_OK;
        }
    }

    // Whatever else is waiting is lost.
    vqError take_waiting_keys() {
        event_queue_expire(rt_settings.max_event_age);
        while (const std::optional<vqEvent> event = event_queue_get())
            if (!ended && event->type == vqEventType::Key && event->pressed)
                VQ_TRY(take_key(event->key));
        return VQ_OK;
    }

    vqError read() {
        // The guards end in reverse order: the echo is taken away while layers are still on, and
        // then the old setting returns.
        const vqOverride layers(display.layers_on, true);
        const vqScopeExit remove_echo([this] {
            vqRect echo;
            while (!cursors.empty())
                echo = rect_unite(echo, remove_last_echo());
            layers_refresh_rect(echo);
        });
        while (!ended && !plat_pump_messages()) {
            VQ_TRY(take_waiting_keys());
            // Enter may have come in just now, and waiting then would hold the finished line until
            // another signal.
            if (!ended)
                plat_wait_signals();
        }
        return VQ_OK;
    }
};

} // namespace

// InKeyStr(mode[, maximum length[, password]])
int cmd_in_key_str(vqState* L) {
    rt_check_arg_count(L, 1, 3);
    LineInput input{*current_output.display, rt_get_int_arg(L, 1), rt_opt_int_arg(L, 2, 0),
                    rt_opt_int_arg(L, 3, 0) != 0};
    VQ_TRY(check_echo_possible(input.display));
    VQ_TRY(input.read());
    // By now read() has put the cursor back at the first character and restored the layer setting,
    // so this prints in the echo's place like ordinary text.
    VQ_TRY(input.print(input.text));
    return rt_return_string(L, input.text);
}
