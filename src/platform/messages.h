// Everything that the player says to its user, by message number.
//
// A text comes from the program's catalog when that has the number, else from the built-in English
// table. The labels and progress words have the numbers of messages.def; the error texts take the
// numbers that are left, from 0 up, in the order of their codes.
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "base/error.h"

enum vqMessage : int32_t {
#define VQ_MESSAGE(number, name, text) name = number,
#include "platform/messages.def"
#undef VQ_MESSAGE
};

// Empty for a number that has no text.
std::string plat_error_text(vqMessage message);

// The message of an error code, that of ERR_UNKNOWN_CODE for what is no code, and nothing for the
// codes whose text is composed at run time.
std::optional<vqMessage> message_of_error(int32_t code);

// Replaces each "%s", "%d" or "%ld" of `text` by the next of `values`, as plain text: a catalog is
// outside input, so a message is never a printf format.
std::string message_fill(std::string_view text, std::initializer_list<std::string_view> values);
