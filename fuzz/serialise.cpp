// Tables and functions as WriteTable and WriteFunction store them, read back by ReadTable and
// ReadFunction; the first byte chooses which.
#include "input_file.h"
#include "libs/dos/commands.h"
#include "libs/dos/dos_library.h"
#include "vm/vm.h"

namespace {

void call(vqState* L, vqNativeFunction command, std::initializer_list<std::string_view> arguments) {
    (void)vm_run_protected(L, [&] {
        vm_push_cclosure(L, command);
        vm_push_number(L, 1);
        for (const std::string_view argument : arguments)
            vm_push_string(L, argument);
        (void)vm_call(L, static_cast<int>(arguments.size()) + 1, 0);
    });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const vqInputFile file = fuzz_write_file(data + 1, size - 1);
    vqState* L = vm_open();
    call(L, cmd_open_file, {file.name});
    call(L, data[0] & 1 ? cmd_read_function : cmd_read_table, {});
    call(L, cmd_close_file, {});
    vm_close(L);
    dos_free_all();
    return 0;
}
