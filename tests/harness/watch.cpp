// A look at the display in the middle of a command that plays to its end.
#include "base/scope.h"
#include "platform/waits.h"
#include "runtime/command.h"
#include "runtime/reference.h"
#include "test_commands.h"

namespace {

// Watch(watcher, function, arguments...)
int cmd_watch(vqState* L) {
    const int count = rt_check_arg_count(L, 2, ANY_ARG_COUNT);
    vm_check_function(L, 1);
    vm_check_function(L, 2);
    const vqReference watcher(L, 1);

    bool watching = false;
    vqError seen = VQ_OK;
    const vqScopeExit stop([] { plat_set_pump({}); });
    plat_set_pump([&] {
        if (watching || seen != VQ_OK)
            return;
        const vqOverride once(watching, true);
        watcher.push(L);
        seen = vm_call(L, 0, 0);
    });
    VQ_TRY(vm_call(L, count - 2, 0));
    return seen;
}

const vqTestCommands commands = {{"Watch", cmd_watch}};

} // namespace
