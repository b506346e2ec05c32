/*
 * Labels and error texts are merged at compile time into one table indexed by message number, with
 * a second table leading from error codes to those numbers. Lookups pass the built-in text to the
 * program catalog, and message_fill then puts values into a text.
 */
#include "platform/messages.h"

#include <algorithm>
#include <array>

#include "platform/catalog.h"

namespace {

constexpr int32_t MESSAGE_COUNT = 462;
constexpr int32_t FIRST_CODE = ERR_NO_ERROR;
constexpr int32_t CODE_COUNT = 384;
constexpr int16_t COMPOSED_AT_RUN_TIME = -1;
constexpr int16_t UNKNOWN_CODE_MESSAGE = 91;

struct Entry {
    int32_t number;
    const char* text;
};

constexpr Entry LABELS[] = {
#define VQ_MESSAGE(number, name, text) {number, text},
#include "platform/messages.def"
#undef VQ_MESSAGE
};

constexpr Entry ERRORS[] = {
#define VQ_ERROR(code, name, text) {code, text},
#include "base/error_codes.def"
#undef VQ_ERROR
};

struct Tables {
    std::array<const char*, MESSAGE_COUNT> text{};
    std::array<int16_t, CODE_COUNT> message_of_code{};
};

constexpr Tables TABLES = [] {
    Tables tables;
    tables.message_of_code.fill(UNKNOWN_CODE_MESSAGE);
    for (const Entry& label : LABELS)
        tables.text[label.number] = label.text;

    // Error texts take the numbers that the labels leave free, in list order: with labels at 0, 1
    // and 3, the first two errors get 2 and 4. Inserting an error that has a text therefore shifts
    // the numbers of those after it.
    int16_t number = 0;
    for (const Entry& error : ERRORS) {
        while (tables.text[number])
            ++number;
        const bool has_text = error.text[0] != '\0';
        tables.message_of_code[error.number - FIRST_CODE] =
            has_text ? number : COMPOSED_AT_RUN_TIME;
        if (has_text)
            tables.text[number] = error.text;
    }
    return tables;
}();

// Breaks the build if a change to either list moves the fallback message.
static_assert(TABLES.message_of_code[ERR_UNKNOWN_CODE - FIRST_CODE] == UNKNOWN_CODE_MESSAGE);

size_t placeholder_length(std::string_view text) {
    for (const std::string_view placeholder : {"%s", "%d", "%ld"})
        if (text.starts_with(placeholder))
            return placeholder.size();
    return 0;
}

} // namespace

std::string plat_error_text(vqMessage message) {
    const bool built_in = message >= 0 && message < MESSAGE_COUNT && TABLES.text[message];
    return plat_get_program_catalog_str(message, built_in ? TABLES.text[message] : "");
}

// Codes outside the table get the unknown-code message; nothing is returned for errors whose text
// is composed at run time.
std::optional<vqMessage> message_of_error(int32_t code) {
    const bool in_range = code >= FIRST_CODE && code < FIRST_CODE + CODE_COUNT;
    const int16_t number =
        in_range ? TABLES.message_of_code[code - FIRST_CODE] : UNKNOWN_CODE_MESSAGE;
    return number == COMPOSED_AT_RUN_TIME ? std::nullopt : std::optional(vqMessage{number});
}

// "%s of %ld" with "a" and "7" gives "a of 7". Placeholders beyond the last value stay as they
// are, and inserted values are not searched for placeholders.
std::string message_fill(std::string_view text, std::initializer_list<std::string_view> values) {
    std::string filled;
    for (auto value = values.begin(); !text.empty();) {
        const size_t length = value == values.end() ? 0 : placeholder_length(text);
        filled += length > 0 ? *value++ : text.substr(0, 1);
        text.remove_prefix(std::max<size_t>(length, 1));
    }
    return filled;
}
