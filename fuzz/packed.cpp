// Packed files, inflated to a file beside the input.
#include "input_file.h"
#include "platform/pack.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const vqInputFile source = fuzz_write_file(data, size, "packed");
    const std::string destination = source.name + ".out";
    (void)pack_decompress_stream(PACKED_FILE_MAGIC, source.name, destination);
    return 0;
}
