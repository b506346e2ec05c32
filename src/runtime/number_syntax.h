// The one number syntax of options, of Val and of the text format tags: an optional minus sign,
// then "$FF", "0xFF", "%101" or a decimal number with an optional fraction and exponent.
#pragma once

#include <string_view>

#include "base/error.h"

struct vqParsedNumber {
    double value = 0;
    size_t length = 0; // characters used; whatever follows is left to the caller
};

// Hexadecimal and binary numbers saturate at `limit`. Fails with ERR_SYNTAX for a hexadecimal
// prefix without digits and with ERR_VALUE_EXPECTED when the text begins with no number.
vqResult<vqParsedNumber> app_parse_number(std::string_view text, uint32_t limit = INT32_MAX);
