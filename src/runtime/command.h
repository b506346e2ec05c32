// The one include of a file of script commands.
//
// A command is an `int cmd_name(vqState* L)`. It checks its argument count, reads its arguments,
// does its work and returns the number of results that it pushed, or an error code:
//
//     // CreateThing(id, size[, options])
//     int cmd_create_thing(vqState* L) {
//         rt_check_arg_count(L, 2, 3);
//         const vqObjectId id = rt_get_new_id_arg(L, 1);
//         const int32_t size = vm_check_int(L, 2);
//         const int32_t color = rt_has_table_arg(L, 3) ? rt_opt_int(L, 3, "color").value_or(0) : 0;
//         things.add(id, VQ_TRY(thing_make(size, color)));
//         return rt_return_new_id(L, id);
//     }
//
// A reader that fails raises its error and does not return, whatever ExitOnError says. A code that
// the command returns goes through the error policy (error_policy.h).
#pragma once

#include "base/error.h"
#include "base/numbers.h"
#include "base/text.h"
#include "runtime/arguments.h"
#include "runtime/attributes.h"
#include "runtime/library.h"
#include "runtime/object_list.h"
#include "runtime/option_table.h"
#include "runtime/progress.h"
#include "runtime/reference.h"
#include "runtime/results.h"
#include "runtime/settings.h"
#include "vm/vm.h"
