// The handler slots that InstallEventHandler fills: each display's own, and four of the program.
#pragma once

#include <string_view>

#include "display/display.h"
#include "runtime/attributes.h"

enum class vqGlobalEvent { SampleLoop, SampleEnd, MusicEnd, ARexx };

// A slot with its event's name, which is the message's "action" and, in lower case, the field that
// installs it.
struct vqHandlerSlot {
    std::string_view action;
    vqCallback& callback;
};

vqHandlerSlot event_handler(vqDisplay& display, vqDisplayEvent event);
vqHandlerSlot event_handler(vqGlobalEvent event);

int event_handler_attribute(vqState* L, vqObjectId id, vqAttribute attribute);

void event_handlers_free();
