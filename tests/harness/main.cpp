#include <vector>

#include "app/app.h"
#include "base/random.h"
#include "failing_allocations.h"
#include "test_commands.h"

namespace {

std::vector<vqLibReg>& test_commands() {
    static std::vector<vqLibReg> commands;
    return commands;
}

} // namespace

vqTestCommands::vqTestCommands(std::initializer_list<vqLibReg> commands) {
    test_commands().insert(test_commands().end(), commands);
}

[[gnu::used, gnu::section(".preinit_array")]] static auto* catch_signals = app_catch_signals;

int main(int argc, char** argv) {
    allocations_begin();
    const int status = app_main(argc, argv, [](vqState* L) {
        vm_open_library(L, test_commands());
        crt_seed(1); // not the date, so that a run can be repeated, random numbers and all
    });
    allocations_end();
    return status;
}
