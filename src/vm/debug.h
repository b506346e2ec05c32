// Raising errors, and how the machine describes itself: call levels, local variables and hooks.
#pragma once

#include "base/error.h"
#include "vm/types.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Records the line in vm_error_line, lets the embedder name the failing function, and unwinds to
// the innermost protected call: `vm_raise_error(L, error_with_arg(ERR_TABLE_EXPECTED, 2));`
[[noreturn]] void vm_raise_error(vqState* L, vqError error);

enum class vqHookEvent { Call, Return, Line, Count, TailReturn };

// The letters are the options of vm_get_info that fill a field.
struct vqDebugRecord {
    vqHookEvent event = vqHookEvent::Call;
    std::optional<std::string_view> name; // n
    std::string_view name_what;           // n: "global", "local", "field", "method" or ""
    std::string_view what;                // S: "Velquorin", "main", "C" or "tail"
    std::string_view source;              // S
    std::string short_source;             // S: `source` in printable form
    int32_t line_defined = -1;            // S
    int32_t current_line = -1;            // l
    int32_t upvalue_count = 0;            // u
    int32_t call_index = 0;               // set by vm_get_stack; 0 for a lost tail call
};

// Points `record` at a call level: 0 is the running function, 1 its caller. False if there is none.
bool vm_get_stack(vqState* L, int level, vqDebugRecord& record);

// Fills the fields that `options` asks for; "f" pushes the function. After a leading ">" it pops
// and describes the function on top in place of a level. False when a letter is no option.
bool vm_get_info(vqState* L, std::string_view options, vqDebugRecord& record);

// Local `number`, counted from 1, of a level. Getting pushes the value if there is a name; setting
// pops a value in every case.
std::optional<std::string_view> vm_get_local(vqState* L, const vqDebugRecord& record, int number);
std::optional<std::string_view> vm_set_local(vqState* L, const vqDebugRecord& record, int number);

// Hooks. One for lines or counts slows the interpreter down severalfold, so the message pump is no
// hook: see vm/embedder.h.

using vqHook = void (*)(vqState*, vqDebugRecord&);

constexpr unsigned VM_HOOK_CALL = 1;
constexpr unsigned VM_HOOK_RETURN = 2;
constexpr unsigned VM_HOOK_LINE = 4;
constexpr unsigned VM_HOOK_COUNT = 8; // every `count` instructions

void vm_set_hook(vqState* L, vqHook hook, unsigned mask, int32_t count);
vqHook vm_get_hook(vqState* L);
unsigned vm_get_hook_mask(vqState* L);
int32_t vm_get_hook_count(vqState* L);
