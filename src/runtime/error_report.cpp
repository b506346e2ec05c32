/*
 * Builds the message for an error code and finds the place in the script's sources, then joins
 * both for the debug channel or a requester. It reads the error context, rt_error_site and
 * vm_error_line as the failure left them, so these texts must be made before rt_forget_error_site
 * runs.
 */
#include "runtime/error_report.h"

#include "platform/dos.h"
#include "platform/file.h"
#include "platform/messages.h"
#include "runtime/applet_config.h"
#include "runtime/error_policy.h"
#include "runtime/linked_files.h"
#include "runtime/settings.h"
#include "vm/embedder.h"

namespace {

// The messages about a file that failed to load show its name without the directory.
bool shows_file_part(int32_t code) {
    switch (code) {
    case ERR_LOAD_PICTURE:
    case ERR_READ_FILE:
    case ERR_LOAD_SAMPLE:
    case ERR_NO_ALPHA_CHANNEL:
    case ERR_ANIM_FORMAT:
    case ERR_SAMPLE_FORMAT:
    case ERR_IMAGE_FORMAT:
        return true;
    default:
        return false;
    }
}

std::string_view text_to_show(int32_t code) {
    const std::string& text = rt_error_text_buf();
    if (text.starts_with(CHUNK_NAME_PREFIX)) {
        // The short name goes back into the error context, so the chunk's offsets and path do not
        // reach the player.
        rt_set_error_text(rt_chunk_display_name(text));
        return text;
    }
    return shows_file_part(code) ? dos_file_part(text) : std::string_view(text);
}

} // namespace

std::string rt_error_text(int32_t code) {
    const std::optional<vqMessage> message = message_of_error(code);
    // A code without a message of its own is shown by the error text alone.
    if (!message)
        return rt_error_text_buf();
    const std::string text = plat_error_text(*message);
    // The template decides what fills it: one with "%s" takes the error text, any other is given
    // the number of the argument.
    if (text.find("%s") != text.npos)
        return message_fill(text, {text_to_show(code)});
    return message_fill(text, {std::to_string(rt_error_arg())});
}

std::optional<vqSourcePosition> rt_error_position() {
    if (!rt_settings.position_valid)
        return std::nullopt;
    for (const vqSourceRange& range : rt_get_applet().source_ranges)
        if (range.chunk_name == rt_error_site.chunk && vm_error_line >= range.first_line &&
            vm_error_line <= range.last_line)
            return vqSourcePosition{range.source_file,
                                    vm_error_line - range.first_line + range.line_offset + 1};
    // This differs from nothing: callers still print a place, though an unknown one.
    return vqSourcePosition{"---", VM_NO_LINE};
}

std::string rt_error_line(int32_t code) {
    const std::optional<vqSourcePosition> position = rt_error_position();
    // Without a position the general word for an error stands where file and line would.
    const std::string place = position ? position->file + ':' + std::to_string(position->line)
                                       : plat_error_text(MSG_ERROR);
    return place + ": " + rt_error_text(code) + '\n';
}

std::string rt_error_requester_body(int32_t code) {
    std::string body = rt_error_text(code);
    const std::optional<vqSourcePosition> position = rt_error_position();
    if (!position)
        return body;
    body += '\n' + plat_error_text(MSG_FILE) + ": " + std::string(dos_file_part(position->file));
    body += " (" + plat_error_text(MSG_CURRENT_LINE) + ": " + std::to_string(position->line);
    // The function is optional inside the parenthesis, which the return below closes in either
    // case.
    if (!rt_error_site.function.empty())
        body += " - " + plat_error_text(MSG_IN_FUNCTION) + ": " + rt_error_site.function;
    return body + ')';
}
