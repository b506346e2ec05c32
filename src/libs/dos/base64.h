// Base64 as the text form of stored functions has it: RFC 4648, in lines of 72 characters.
#pragma once

#include <string>

#include "base/bytes.h"
#include "base/error.h"

// No line feed follows the last line.
std::string base64_encode(vqByteView bytes);

// Skips blanks and control characters, and ends after a padded group. Fails with ERR_BASE64.
vqResult<vqBytes> base64_decode(vqByteView text);
