// A disk that fills up: no file of the player may grow beyond a size.
#include <sys/resource.h>

#include "runtime/command.h"
#include "test_commands.h"

namespace {

// LimitFileSize([bytes]). Without a size there is no limit again.
int cmd_limit_file_size(vqState* L) {
    const int count = rt_check_arg_count(L, 0, 1);
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = count == 0 ? limit.rlim_max : static_cast<rlim_t>(vm_check_number(L, 1));
    return setrlimit(RLIMIT_FSIZE, &limit) == 0 ? VQ_OK : ERR_WRONG_USAGE;
}

const vqTestCommands commands = {{"LimitFileSize", cmd_limit_file_size}};

} // namespace
