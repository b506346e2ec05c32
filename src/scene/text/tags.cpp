/*
 * Parses one format tag at the front of a text and applies it to a running style. text_apply_tag
 * takes off the bracket, the slash, the keyword and the arguments in turn, and each helper
 * shortens the same string view, so what is left is what comes after the tag. Shadow and edge
 * write over the style's values, while colours are stacked so that they can nest.
 */
#include "scene/text/tags.h"

#include "base/text.h"
#include "runtime/library.h"
#include "runtime/number_syntax.h"

namespace {

// The style commands allow more.
constexpr int32_t MAX_TAG_EDGE_SIZE = 8;

// No bits, so that setting or clearing this flag leaves the style's flags alone.
constexpr uint32_t COLOUR_TAG = 0;

bool is_blank(char c) { return c == ' ' || c == '\t'; }

void skip_blanks(std::string_view& text) {
    while (!text.empty() && is_blank(text.front()))
        text.remove_prefix(1);
}

// Takes `word` off the text if it comes next, in either case. Leading blanks go even if the word
// is not there.
bool accept(std::string_view& text, std::string_view word) {
    skip_blanks(text);
    const bool found = text_starts_with_nocase(text, word);
    text.remove_prefix(found ? word.size() : 0);
    return found;
}

// The flag that the tag switches, or COLOUR_TAG.
vqResult<uint32_t> read_keyword(std::string_view& text) {
    using Keyword = std::pair<std::string_view, uint32_t>;
    constexpr Keyword KEYWORDS[] = {{"b", TEXT_BOLD},        {"i", TEXT_ITALIC},
                                    {"u", TEXT_UNDERLINED},  {"color", COLOUR_TAG},
                                    {"shadow", TEXT_SHADOW}, {"edge", TEXT_EDGE}};
    for (const auto& [word, flag] : KEYWORDS) {
        if (!accept(text, word))
            continue;
        // A one-letter tag must end here, or [bold] would pass for [b]. No longer keyword begins
        // with b, i or u, so there is nothing left to try.
        if (word.size() == 1 && !text.empty() && !is_blank(text.front()) && text.front() != ']')
            break;
        return flag;
    }
    return ERR_UNKNOWN_TEXT_TAG;
}

vqResult<double> read_constant(vqState* L, std::string_view& text) {
    if (!L)
        return ERR_CONSTANT_NOT_FOUND;
    const vqNamedConstant constant = VQ_TRY(rt_parse_constant_name(L, text));
    text.remove_prefix(constant.length);
    if (const double* number = std::get_if<double>(&constant.value))
        return *number;
    return ERR_VALUE_EXPECTED;
}

vqResult<uint32_t> read_value(vqState* L, std::string_view& text) {
    skip_blanks(text);
    if (text.starts_with('#'))
        return to_word(VQ_TRY(read_constant(L, text)));
    // A colour needs all 32 bits for its transparency.
    const vqParsedNumber number = VQ_TRY(app_parse_number(text, UINT32_MAX));
    text.remove_prefix(number.length);
    return to_word(number.value);
}

// Those that are left out stay as they are.
vqError read_values(vqState* L, std::string_view& text, std::span<uint32_t> values) {
    for (uint32_t& value : values) {
        value = VQ_TRY(read_value(L, text));
        // After the last value a comma is left in the text, where the search for the closing
        // bracket then fails. Only values at the end can be left out: [shadow=#RED] keeps size and
        // direction.
        if (&value == &values.back() || !accept(text, ","))
            break;
    }
    return VQ_OK;
}

vqError open_colour(vqState* L, std::string_view& text, vqTagState& state) {
    if (!accept(text, "="))
        return ERR_TEXT_TAG_ARGUMENTS;
    state.outer_colours.push_back(state.style.colour);
    state.style.colour = VQ_TRY(read_value(L, text));
    return VQ_OK;
}

vqError close_colour(vqTagState& state) {
    // A [/color] needs an open [color=C] to go back to.
    if (state.outer_colours.empty())
        return ERR_TEXT_TAG_SYNTAX;
    state.style.colour = state.outer_colours.back();
    state.outer_colours.pop_back();
    return VQ_OK;
}

vqError read_shadow(vqState* L, std::string_view& text, vqTextStyle& style) {
    uint32_t values[] = {style.shadow_colour, static_cast<uint32_t>(style.shadow_size),
                         static_cast<uint32_t>(style.shadow_direction)};
    VQ_TRY(read_values(L, text, values));
    style.shadow_colour = values[0];
    style.shadow_size = values[1];
    style.shadow_direction = values[2] & 0xFF;
    // A size out of range is refused here, not clamped as in text_clamp_style.
    return style.shadow_size == form_clamp_size(style.shadow_size) ? VQ_OK : ERR_WRONG_USAGE;
}

vqError read_edge(vqState* L, std::string_view& text, vqTextStyle& style) {
    uint32_t values[] = {style.edge_colour, static_cast<uint32_t>(style.edge_size)};
    VQ_TRY(read_values(L, text, values));
    style.edge_colour = values[0];
    style.edge_size = values[1];
    // The values are read unsigned, so 0xFFFFFFFF arrives as -1 and fails the lower bound.
    return style.edge_size >= 1 && style.edge_size <= MAX_TAG_EDGE_SIZE ? VQ_OK : ERR_WRONG_USAGE;
}

} // namespace

vqError text_apply_tag(vqState* L, std::string_view& text, vqTagState& state) {
    accept(text, "[");
    const bool closing = accept(text, "/");
    const uint32_t flag = VQ_TRY(read_keyword(text));
    vqTextStyle& style = state.style;
    // Closing a shadow or an edge only clears its flag. Its colour and size stay, and a later
    // [shadow] or [edge] without arguments takes them up again.
    style.flags = closing ? style.flags & ~flag : style.flags | flag;

    if (flag == COLOUR_TAG)
        VQ_TRY(closing ? close_colour(state) : open_colour(L, text, state));
    else if (flag == TEXT_SHADOW && !closing && accept(text, "="))
        VQ_TRY(read_shadow(L, text, style));
    else if (flag == TEXT_EDGE && !closing && accept(text, "="))
        VQ_TRY(read_edge(L, text, style));
    // Arguments that a tag cannot have, as in [b=1] or [/edge=3], are still in the text and fail
    // here. Blanks after the bracket belong to the text and are kept.
    return accept(text, "]") ? VQ_OK : ERR_CLOSE_SQUARE_EXPECTED;
}
