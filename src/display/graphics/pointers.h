// Mouse pointers: images made from a brush or a sprite, and the two built-in ones.
//
// One that the script frees while a display shows it is retired, and goes when none does any more.
#pragma once

#include "host/window/window.h"
#include "runtime/attributes.h"
#include "runtime/object_list.h"

struct vqDisplay;

enum vqPointerKind : int32_t { STDPTR_SYSTEM, STDPTR_BUSY, STDPTR_CUSTOM };

constexpr vqSize BUILTIN_POINTER_SIZE = {16, 16};

struct vqPointerImage : vqListedObject {
    vqPointerKind kind = STDPTR_SYSTEM;
    vqSize size = BUILTIN_POINTER_SIZE;
    std::shared_ptr<vqHostPointer> host; // null for the system's
};

// Gives an open display's window its pointer, or none.
void pointer_apply(vqDisplay& display, bool hidden);

size_t pointer_count();
void pointer_free_all();
int pointer_attribute(vqState* L, vqObjectId id, vqAttribute attribute);

int cmd_create_pointer(vqState* L);
int cmd_free_pointer(vqState* L);
int cmd_set_pointer(vqState* L);
int cmd_move_pointer(vqState* L);
int cmd_hide_pointer(vqState* L);
int cmd_show_pointer(vqState* L);
