/*
 * Builds message tables for the script and calls its functions with them, leaving the message on
 * the stack below the results.
 */
#include "event/callback.h"

#include "runtime/command.h"
#include "vm/embedder.h"

void event_begin_message(vqState* L, std::string_view action) {
    vm_new_table(L);
    rt_table_set_string(L, "action", action);
}

void event_begin_message(vqState* L, std::string_view action, vqObjectId id) {
    event_begin_message(L, action);
    rt_table_set_id(L, "id", id);
}

vqDispatchResult event_call_callback(vqState* L, const vqReference& function,
                                     const vqReference& userdata) {
    const int message = vm_get_top(L);
    if (userdata) {
        userdata.push(L);
        vm_set_field(L, message, "userdata");
    }
    // Everything taken from the references is on the stack before the call, so the callback may
    // free their owner. With the message at 5, the function is at 6 and the argument at 7; the
    // results then start at 6.
    function.push(L);
    vm_push_value(L, message);

    const vqCallbackScope scope;
    const vqError error = vm_pcall(L, 1, VM_MULTRET);
    // Tested before the function's own error, so that a stop wins over it.
    if (rt_quit_flag)
        return ERR_USER_ABORT;
    VQ_TRY(error);
    return vqDispatch{vqDispatch::Kind::Callback, message};
}

int event_callback_attribute(vqState* L, const vqCallback& callback, vqAttribute attribute) {
    if (attribute != ATTRFUNCTION && attribute != ATTRUSERDATA)
        return ERR_UNKNOWN_ATTRIBUTE;
    const vqReference& value = attribute == ATTRFUNCTION ? callback.function : callback.userdata;
    // An unset callback or user data reads as the number 0.
    if (!value)
        return rt_return_number(L, 0);
    value.push(L);
    return 1;
}
