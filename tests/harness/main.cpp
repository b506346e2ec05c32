#include <vector>

#include "app/app.h"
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

int main(int argc, char** argv) {
    allocations_begin();
    const int status =
        app_main(argc, argv, [](vqState* L) { vm_open_library(L, test_commands()); });
    allocations_end();
    return status;
}
