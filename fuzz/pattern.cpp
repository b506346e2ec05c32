// Wildcard patterns: a pattern, a NUL and a name to match, of at most a file name's 255 bytes.
// Matching costs the pattern's length times the square of the name's, and a negation up to the
// cube of the name's over 64.
#include "host/pattern.h"

namespace {

constexpr size_t NAME_LIMIT = 255;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const size_t split = std::min(input.find('\0'), input.size());
    const vqPattern pattern(input.substr(0, split));
    (void)pattern.matches(input.substr(std::min(split + 1, input.size())).substr(0, NAME_LIMIT));
    (void)pattern.globs();
    return 0;
}
