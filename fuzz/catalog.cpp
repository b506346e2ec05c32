// Catalogs of translated texts, opened by their full name and looked up.
#include "platform/catalog.h"
#include "input_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const vqInputFile file = fuzz_write_file(data, size, "fuzz.catalog");
    for (const int32_t version : {0, 1})
        if (plat_open_script_catalog(file.name, version))
            for (int32_t number = -1; number < 4; ++number)
                (void)plat_get_script_catalog_str(number, "none");
    plat_close_script_catalog();
    return 0;
}
