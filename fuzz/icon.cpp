// Icons: read, written back with their own properties, and read again, which must give the same.
#include <cstdlib>

#include "input_file.h"
#include "platform/icon.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string name = fuzz_write_file(data, size, "icon.info").name;
    const std::string file = name.substr(0, name.size() - 5);
    const std::optional<vqIconProperties> properties = icon_get_properties(file);
    if (!properties || icon_put_properties(file, *properties) != VQ_OK)
        return 0;
    const std::optional<vqIconProperties> again = icon_get_properties(file);
    if (!again || again->type != properties->type ||
        again->default_tool != properties->default_tool ||
        again->tool_types != properties->tool_types)
        std::abort();
    return 0;
}
