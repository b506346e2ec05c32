// What the player holds of the system, for tests that look for leaks.
#include <dirent.h>
#ifdef __SANITIZE_ADDRESS__
extern "C" void __sanitizer_purge_allocator();
#define RETURN_FREED_MEMORY() __sanitizer_purge_allocator()
#else
#define RETURN_FREED_MEMORY()
#endif

#include <fstream>
#include <string>

#include "runtime/command.h"
#include "test_commands.h"

namespace {

// The resident memory in KiB, from the kernel's account of the process. The address sanitizer
// holds freed memory back for a while, and gives it to the system only when asked.
double resident_kib() {
    RETURN_FREED_MEMORY();
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("VmRSS:"))
            return std::stod(line.substr(6));
    return 0;
}

// Not counting the one that reads the list.
int open_descriptors() {
    DIR* directory = opendir("/proc/self/fd");
    if (!directory)
        return 0;
    int count = 0;
    while (const dirent* entry = readdir(directory))
        count += entry->d_name[0] != '.';
    closedir(directory);
    return count - 1;
}

// ProcessUse(): the resident memory in KiB and the number of open descriptors.
int cmd_process_use(vqState* L) {
    rt_check_arg_count(L, 0, 0);
    vm_push_number(L, resident_kib());
    vm_push_number(L, open_descriptors());
    return 2;
}

const vqTestCommands commands = {{"ProcessUse", cmd_process_use}};

} // namespace
