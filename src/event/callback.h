// Calling the script back with a message table.
//
// A callback can free anything, so whoever serves an event finishes with its records first, and
// makes the call its last act.
#pragma once

#include <string_view>

#include "runtime/attributes.h"
#include "runtime/reference.h"

// What came of looking at a source of events.
struct vqDispatch {
    enum class Kind { Nothing, Callback, LabelJump };

    Kind kind = Kind::Nothing;
    int message = 0; // where a callback's message lies on the stack, below its results

    bool happened() const { return kind != Kind::Nothing; }
};

using vqDispatchResult = vqResult<vqDispatch>;

// Pushes a message, for the caller to add its fields to.
void event_begin_message(vqState* L, std::string_view action);
void event_begin_message(vqState* L, std::string_view action, vqObjectId id);

// Calls the function with the message on top of the stack. Once the player must stop, the outcome
// is ERR_USER_ABORT whatever the function did.
vqDispatchResult event_call_callback(vqState* L, const vqReference& function,
                                     const vqReference& userdata);

inline vqDispatchResult event_call_callback(vqState* L, const vqCallback& callback) {
    return event_call_callback(L, callback.function, callback.userdata);
}

// GetAttribute's answer for ATTRFUNCTION and ATTRUSERDATA.
int event_callback_attribute(vqState* L, const vqCallback& callback, vqAttribute attribute);
