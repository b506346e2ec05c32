// Wildcard patterns: a pattern, a NUL and a name to match.
#include "host/pattern.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const size_t split = std::min(input.find('\0'), input.size());
    const vqPattern pattern(input.substr(0, split));
    (void)pattern.matches(input.substr(std::min(split + 1, input.size())));
    (void)pattern.globs();
    return 0;
}
