// Format tags in a text, laid out and arranged. The first bytes choose the rules.
#include "scene/text/layout.h"
#include "scene/text/raster.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3)
        return 0;
    vqLayoutRules rules;
    rules.tags_off = data[0] & 1;
    rules.align = data[0] >> 1 & 3;
    rules.wrap_width = data[1];
    if (data[2] != 0)
        rules.tab_stops = {{data[2], data[2] * 2, data[2] * 5}};
    const std::string_view text(reinterpret_cast<const char*>(data) + 3, size - 3);
    vqResult<vqTextLayout> layout = text_parse_format_tags(nullptr, text, rules);
    if (!layout)
        return 0;
    rules.replay = &layout->breaks;
    (void)text_parse_format_tags(nullptr, text, rules);
    (void)text_arrange_runs(layout->runs, rules);
    return 0;
}
