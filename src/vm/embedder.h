// All that the machine knows of the program around it: a few callbacks and the state they share.
//
// Everything here is process-wide and, but for vm_pump_due, belongs to the main thread. A callback
// that is null is left out.
#pragma once

#include "base/error.h"
#include "vm/types.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string_view>

struct vqEmbedder {
    // The error policy, for a code that a command called by a script returned. The command is
    // still level 0. It throws with vm_throw, or returns to let the script go on without results.
    // Without a policy the code is raised.
    void (*handle_command_error)(vqState* L, vqError error) = nullptr;

    // Called by every raise just before it unwinds, with vm_error_line set.
    void (*name_failing_function)(vqState* L) = nullptr;

    // Takes the call trace, piece by piece.
    void (*print_trace)(std::string_view text) = nullptr;

    // Serves the system's messages while a script is busy. See vm_pump_due.
    void (*pump)(vqState* L) = nullptr;

    // The one command before which rt_last_error is not cleared.
    vqNativeFunction get_last_error = nullptr;

    // Called after a command has ended, while vm_watch_command_ends asks for it.
    void (*command_ended)() = nullptr;

    // Address space for the machine's small blocks: `size` bytes on a boundary of their size,
    // which is a power of two, zero-filled and made resident as they are touched, in large pages
    // where the system has them. Null when there is none. Without these the blocks come from the
    // free store.
    void* (*map_memory)(size_t size, bool large_pages) = nullptr;
    // A large block of its own, which goes back to the system as it is released: `size` bytes,
    // any number of them, on a boundary of a page. Null when there is none. Without it large blocks
    // come from the free store, which may keep them once they are released.
    void* (*map_block)(size_t size) = nullptr;
    // Gives back what either of the two gave, of the same size.
    void (*unmap_memory)(void* block, size_t size) = nullptr;
    // Gives the system back the pages that the free store holds free, where it can.
    void (*return_free_memory)() = nullptr;
};

inline vqEmbedder vm_embedder;

// The interpreter looks at this flag at backward jumps, calls and returns from commands; when it is
// set, it clears it and calls `pump`. Any thread or signal handler may set it. It starts out set,
// so a pump that arms a one-shot timer to set it again runs every few milliseconds while a script
// is busy, and costs nothing while the player sleeps.
inline std::atomic<bool> vm_pump_due = true;

// Script code that runs inside a command may free what the command still holds, which then lives
// on until the command lets go (runtime/object_list.h). vm_watch_command_ends() asks for
// `command_ended` once the command running now has ended, and again as each command around it ends,
// by a return or by an error, so that the embedder can free what the last of them held. Commands
// are the native functions; each whose call record lies at or below the index `vm_command_watch`
// calls back as it ends, and -1 watches none.
inline ptrdiff_t vm_command_watch = -1;

inline void vm_watch_command_ends() { vm_command_watch = PTRDIFF_MAX; }

// Once a command, the pump or the error policy has set this, no further instruction runs: every
// call of a script function ends at once, without results.
inline bool rt_quit_flag = false;

// The code with which the last command ended, 0 when it succeeded. Cleared before and after every
// command but `get_last_error`; the error policy stores a failure.
inline vqError rt_last_error = VQ_OK;

// The line of the last raise: -1 inside a command, 0 in a function without line numbers.
constexpr int32_t VM_NO_LINE = -1;
inline int32_t vm_error_line = VM_NO_LINE;

// Whether every call of a command is printed, with its arguments.
inline bool vm_call_trace = false;
