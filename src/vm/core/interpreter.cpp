// The interpreter is a set of shortcuts in front of vm_step.
//
// Each form of op (see vm/core/decoder.h) has a handler that does the common case and jumps
// straight to the next op's handler. One that meets anything else goes to `General` before it has
// changed a thing, and the instruction is run in full. Only there, and in a command, can foreign
// code run, so only on the way back, at `resume`, need the quit flag and the hooks be looked at.
#include "vm/core/interpreter.h"

#include "vm/core/calls.h"
#include "vm/core/collector.h"
#include "vm/core/hooks.h"
#include "vm/core/instructions.h"
#include "vm/core/operators.h"
#include "vm/core/table.h"

#include <cstring>

namespace {

#define VQ_INLINE [[gnu::always_inline]] inline

VQ_INLINE bool pump_is_due() { return vm_pump_due.load(std::memory_order_relaxed); }

// Serves the pump, and steps for as long as a hook is set. False when `entry` has been left.
[[gnu::cold]] bool attend(vqState* L, vqCallRecord* entry) {
    while (L->cur_call >= entry) {
        if (pump_is_due() && !rt_quit_flag)
            vm_run_pump(L);
        if (rt_quit_flag) {
            vm_close_upvalues(L, entry->base);
            L->cur_call = entry;
            L->top = entry->base;
            vm_postcall(L, 0);
        } else if (L->hook_mask != 0) {
            vm_step(L);
        } else {
            return true;
        }
    }
    return false;
}

// The slot of the op's string constant in `table`, if it lies in the node where the op found it
// last: tables that were built alike keep a key in the same node. Else null, and the op learns the
// node and starts again (see FIND_FIELD).
VQ_INLINE vqValue* find_field(const vqTable* table, const vqOp* op) {
    vqNode* node = &table->nodes[op->c & table->node_mask];
    return node->key.is_identical(op->constant) ? &node->value : nullptr;
}

// Points the op at the node that holds its key in `table`. False if the table lacks the key.
VQ_INLINE bool learn_field(const vqTable* table, vqOp* op) {
    const vqNode* node = vm_table_find_string(table, op->constant);
    if (node == nullptr)
        return false;
    op->c = static_cast<uint32_t>(node - table->nodes);
    return true;
}

// Stores the op's absent string key as the table would, if the node where its chain begins was
// never used, and is not the one that the table would give the next colliding key. The decoder
// has marked the key as one already.
VQ_INLINE bool add_field(vqTable* table, vqOp* op, vqValue value) {
    const uint32_t index = op->constant.as_string()->hash & table->node_mask;
    vqNode* node = &table->nodes[index];
    if (table->node_mask == 0 || !node->key.is_nil() || index == table->first_free)
        return false;
    node->key = op->constant;
    node->value = value;
    table->absent_events = 0;
    op->c = index;
    return true;
}

VQ_INLINE bool holds_value(const vqValue* slot) { return slot != nullptr && !slot->is_nil(); }

VQ_INLINE bool accepts_new_keys(const vqTable* table) {
    return vm_surely_lacks(table->metatable, vqMetaEvent::NewIndex);
}

// Every value that is no number is a NaN, so one test covers the types of both operands.
template <vqOpcode OP>
VQ_INLINE bool compute(double& result, double left, double right) {
    constexpr bool PASSES_NAN_ON = !vm_is_integer_operator(OP) && OP != OP_POW;
    if ((!PASSES_NAN_ON && std::isunordered(left, right)) || vm_divides_by_zero(OP, right))
        return false;
    const double number = vm_compute(OP, left, right);
    if (!vm_is_integer_operator(OP) && std::isnan(number))
        return false;
    result = number;
    return true;
}

// An op's result reaches the next op through memory, which takes several cycles longer than a
// register, and in a chain of arithmetic each op waits for that. So every arithmetic op, and every
// read of a global, a field or an item, also leaves its value in `carried`, which keeps to one
// register. Where the decoder has seen that an operand of an arithmetic op is the value of the op
// just before, the op's form takes it from there. Anything may have come in between (another way
// into the op, an op that was run in full, a command that used the register), so the form makes
// sure that the operand's slot holds the very same bits, and else runs as the form without it. The
// check is predicted to pass, so the computation goes on beside it.

VQ_INLINE bool holds_carried(const vqValue& slot, double carried) {
    return std::bit_cast<uint64_t>(slot) == std::bit_cast<uint64_t>(carried);
}

// Keeps the compiler from reading the slot in place of `carried`, once the two are known to agree.
VQ_INLINE double opaque(double carried) {
    asm("" : "+x"(carried));
    return carried;
}

// Answers a command's call from its quick form, into the command's slot, which is the place of its
// one result only for a caller that keeps exactly that. Only when the call passes one argument of
// the form's kind, and when nothing could tell that the command was not entered: no hook or trace
// hears of calls, there is room for the call's record, and no variable of a closure lies at or
// above the command's slot.
VQ_INLINE bool answer_at_once(vqState* L, const vqCallRecord* call, vqValue* command,
                              const vqValue* arguments_end) {
    const vqClosure* closure = command->as_function();
    const vqQuickForm* form = closure->quick_form;
    if (form == nullptr || arguments_end != command + 2 || vm_calls_are_heard(L) ||
        call == L->last_call || (L->open_upvals != nullptr && L->open_upvals->location >= command))
        return false;
    const vqValue argument = command[1];
    double result;
    if (form->of_number != nullptr && argument.is_number())
        result = form->of_number(argument.as_number());
    else if (form->of_text != nullptr && argument.is_string())
        result = form->of_text(argument.as_string()->text());
    else
        return false;
    vm_clear_last_error_for(closure);
    *command = vqValue::number(result);
    return true;
}

// Clears at least the slots up to `end`, in groups that the stack's reserve has room for.
VQ_INLINE void clear_slots(vqValue* slot, const vqValue* end) {
    constexpr size_t GROUP = 4;
    static_assert(GROUP <= VM_STACK_RESERVE);
    static_assert(std::bit_cast<uint64_t>(vqValue::nil()) == UINT64_MAX);
    do {
        std::memset(static_cast<void*>(slot), 0xFF, GROUP * sizeof *slot); // nil in every byte
        slot += GROUP;
    } while (slot < end);
}

} // namespace

// clang-format off

#define DISPATCH() goto* HANDLERS[static_cast<size_t>(op->form)]
#define ADVANCE(count) do { op += (count); DISPATCH(); } while (false)
#define REQUIRE(condition) do { if (!(condition)) [[unlikely]] goto General; } while (false)

// Where `call` stopped, in its function.
#define GO_ON_IN_CALL()                                                                            \
    do {                                                                                           \
        base = call->base;                                                                         \
        globals = call->closure->globals;                                                          \
        op = call->pc;                                                                             \
        DISPATCH();                                                                                \
    } while (false)

// Before anything that may raise, or look at the call stack.
#define SAVE_POSITION() (call->pc = op + 1)

// Every loop and every recursion passes here.
#define JUMP_TO(destination)                                                                       \
    do {                                                                                           \
        op = (destination);                                                                        \
        if (pump_is_due()) [[unlikely]]                                                            \
            goto interrupted;                                                                      \
        DISPATCH();                                                                                \
    } while (false)

#define BRANCH(taken) do { if (taken) JUMP_TO(op[1].target); ADVANCE(2); } while (false)

// The handlers of an op's three shapes, each under the label that LABEL makes of its form.
#define SHAPES(LABEL, HANDLER, name, ...)                                                          \
    LABEL(name##RR) HANDLER(base[op->b], base[op->c] __VA_OPT__(,) __VA_ARGS__)                    \
    LABEL(name##RK) HANDLER(base[op->b], op->constant __VA_OPT__(,) __VA_ARGS__)                   \
    LABEL(name##KR) HANDLER(op->constant, base[op->c] __VA_OPT__(,) __VA_ARGS__)

#define PLAIN(name) name:

// A test that a JMP leads to is entered from the JMP's form, which then goes on into the test's.
#define ENTERED_BY_JUMP(name)                                                                      \
    JumpTo##name:                                                                                  \
        op = op->target;                                                                           \
        if (pump_is_due()) [[unlikely]]                                                            \
            goto interrupted;                                                                      \
    name:

#define EACH_SHAPE(HANDLER, name, ...) SHAPES(PLAIN, HANDLER, name __VA_OPT__(,) __VA_ARGS__)
#define EACH_TEST_SHAPE(HANDLER, name, ...)                                                        \
    SHAPES(ENTERED_BY_JUMP, HANDLER, name __VA_OPT__(,) __VA_ARGS__)

// Stores the result, and carries it to the next op.
#define COMPUTE(left, right, opcode) {                                                             \
        double number;                                                                             \
        REQUIRE(compute<opcode>(number, left, right));                                             \
        base[op->a] = vqValue::ordinary_number(number);                                            \
        carried = number;                                                                          \
        ADVANCE(1);                                                                                \
    }

#define ARITHMETIC(left, right, opcode) COMPUTE((left).as_number(), (right).as_number(), opcode)

// The three shapes, and the four with a carried operand, each of which leaves the op to the shape
// without it when the operand is not what was carried.
#define EACH_ARITHMETIC_SHAPE(name, opcode)                                                        \
    EACH_SHAPE(ARITHMETIC, name, opcode)                                                           \
    name##CR:                                                                                      \
        if (!holds_carried(base[op->b], carried)) [[unlikely]]                                     \
            goto name##RR;                                                                         \
        COMPUTE(opaque(carried), base[op->c].as_number(), opcode)                                  \
    name##RC:                                                                                      \
        if (!holds_carried(base[op->c], carried)) [[unlikely]]                                     \
            goto name##RR;                                                                         \
        COMPUTE(base[op->b].as_number(), opaque(carried), opcode)                                  \
    name##CK:                                                                                      \
        if (!holds_carried(base[op->b], carried)) [[unlikely]]                                     \
            goto name##RK;                                                                         \
        COMPUTE(opaque(carried), op->constant.as_number(), opcode)                                 \
    name##KC:                                                                                      \
        if (!holds_carried(base[op->c], carried)) [[unlikely]]                                     \
            goto name##KR;                                                                         \
        COMPUTE(op->constant.as_number(), opaque(carried), opcode)

#define ORDER(left, right, relation, expected) {                                                   \
        REQUIRE(!std::isunordered((left).as_number(), (right).as_number()));                       \
        BRANCH(relation((left).as_number(), (right).as_number()) == (expected));                   \
    }

#define EQUALITY(left, right, expected) {                                                          \
        if (!std::isunordered((left).as_number(), (right).as_number()))                            \
            BRANCH(std::islessgreater((left).as_number(), (right).as_number()) != (expected));     \
        const std::optional<bool> verdict = vm_equal_at_once(left, right);                         \
        REQUIRE(verdict);                                                                          \
        BRANCH(*verdict == (expected));                                                            \
    }

#define TRUTH(expected) {                                                                          \
        const vqValue value = base[op->b];                                                         \
        if (vm_is_true(value) != (expected))                                                       \
            ADVANCE(2);                                                                            \
        base[op->a] = value;                                                                       \
        JUMP_TO(op[1].target);                                                                     \
    }

#define GET(lookup) {                                                                              \
        const vqValue* slot = (lookup);                                                            \
        REQUIRE(holds_value(slot));                                                                \
        const vqValue value = *slot;                                                               \
        base[op->a] = value;                                                                       \
        carried = value.as_number();                                                               \
        ADVANCE(1);                                                                                \
    }

// The slot of the op's string constant in `table`, which holds it. Where the op has to learn the
// node first, it starts again: a path that joined the quick one after the search would join it at a
// label, and every read would run through the padding that starts a cache line there.
#define FIND_FIELD(slot, table)                                                                    \
    vqValue* slot = find_field(table, op);                                                         \
    if (slot == nullptr) [[unlikely]] {                                                            \
        REQUIRE(learn_field(table, op));                                                           \
        DISPATCH();                                                                                \
    }

#define GET_FIELD(table) {                                                                         \
        FIND_FIELD(field, table)                                                                   \
        GET(field)                                                                                 \
    }

#define SET_FIELD(target_table, value) {                                                           \
        vqTable* table = (target_table);                                                           \
        vqValue* slot = find_field(table, op);                                                     \
        if (holds_value(slot)) [[likely]] {                                                        \
            *slot = (value);                                                                       \
            ADVANCE(1);                                                                            \
        }                                                                                          \
        if (slot == nullptr && learn_field(table, op))                                             \
            DISPATCH();                                                                            \
        REQUIRE(accepts_new_keys(table));                                                          \
        if (slot == nullptr && add_field(table, op, value))                                        \
            ADVANCE(1);                                                                            \
        SAVE_POSITION();                                                                           \
        vm_table_set_string(L, table, op->constant, value);                                        \
        ADVANCE(1);                                                                                \
    }

#define SET_ITEM(key, value) {                                                                     \
        REQUIRE(base[op->a].is_table());                                                           \
        vqTable* table = base[op->a].as_table();                                                   \
        vqValue* item = vm_table_find_item(table, key);                                            \
        if (item != nullptr && !(value).is_nil()) [[likely]] {                                     \
            /* a store on each way, as a label where the two joined would start a cache line */  \
            if (!item->is_nil()) [[likely]] {                                                      \
                *item = (value);                                                                   \
                ADVANCE(1);                                                                        \
            }                                                                                      \
            if (accepts_new_keys(table)) {                                                         \
                *item = (value);                                                                   \
                ADVANCE(1);                                                                        \
            }                                                                                      \
        }                                                                                          \
        REQUIRE(accepts_new_keys(table));                                                          \
        SAVE_POSITION();                                                                           \
        if ((key).is_string())                                                                     \
            vm_table_set_string(L, table, key, value);                                             \
        else                                                                                       \
            vm_table_set(L, table, key, value);                                                    \
        ADVANCE(1);                                                                                \
    }

// A caller that wants at most one result, or all, needs no padding.
#define RETURN(result, count) {                                                                    \
        REQUIRE(call != entry && call->wanted <= 1);                                               \
        base[-1] = (result);                                                                       \
        L->top = base - 1 + (count);                                                               \
        L->cur_call = --call;                                                                      \
        GO_ON_IN_CALL();                                                                           \
    }

void vm_execute(vqState* L) {
#define VQ_HANDLER_ADDRESS(name) &&name,
    static const void* const HANDLERS[] = {VQ_FORMS(VQ_HANDLER_ADDRESS)};

    vqCallRecord* const entry = L->cur_call;
    vqCallRecord* call;
    vqValue* base;
    vqOp* op;
    vqValue* arguments_end;
    vqTable* globals; // of the running function
    register double carried asm("xmm15") = 0; // what the last op left for the next, most likely
    goto resume;

General:
    call->pc = op;
    vm_step(L);
    if (L->cur_call < entry)
        return;
resume:
    if (rt_quit_flag || pump_is_due() || L->hook_mask != 0) [[unlikely]] {
        if (!attend(L, entry))
            return;
    }
    call = L->cur_call;
    GO_ON_IN_CALL();

interrupted:
    call->pc = op;
    goto resume;

allocated:
    if (!vm_gc_is_due(L)) [[likely]]
        ADVANCE(1);
    L->top = call->frame_top();
    vm_collect_garbage(L);
    goto resume;

Move:
    base[op->a] = base[op->b];
    ADVANCE(1);

Load:
    base[op->a] = op->constant;
    ADVANCE(1);

LoadAndSkip:
    base[op->a] = op->constant;
    ADVANCE(2);

GetUpvalue:
    base[op->a] = *call->closure->upvalues()[op->b]->location;
    ADVANCE(1);

SetUpvalue:
    *call->closure->upvalues()[op->b]->location = base[op->a];
    ADVANCE(1);

GetGlobal:
    GET_FIELD(globals)

SetGlobal:
    SET_FIELD(globals, base[op->a])

// A SetGlobal that a GetGlobal of the same name follows: that is given the value stored. Where the
// field is absent or nil, or the value is, a metamethod may have its say, and each op runs alone.
SetGlobalAndGet: {
    FIND_FIELD(slot, globals)
    const vqValue value = base[op->a];
    REQUIRE(!slot->is_nil() && !value.is_nil());
    *slot = value;
    base[op[1].a] = value;
    carried = value.as_number();
    ADVANCE(2);
}

GetField:
    REQUIRE(base[op->b].is_table());
    GET_FIELD(base[op->b].as_table())

GetMethod: {
    const vqValue object = base[op->b];
    REQUIRE(object.is_table());
    FIND_FIELD(method, object.as_table())
    REQUIRE(!method->is_nil());
    base[op->a + 1] = object;
    base[op->a] = *method;
    ADVANCE(1);
}

SetField:
    REQUIRE(base[op->a].is_table());
    SET_FIELD(base[op->a].as_table(), base[op->b])

SetFieldToConstant:
    REQUIRE(base[op->a].is_table());
    SET_FIELD(base[op->a].as_table(), call->proto().constants[op->b])

GetItemR:
    REQUIRE(base[op->b].is_table());
    GET(vm_table_find(base[op->b].as_table(), base[op->c]))

GetItemK:
    REQUIRE(base[op->b].is_table());
    GET(vm_table_find(base[op->b].as_table(), op->constant))

    EACH_SHAPE(SET_ITEM, SetItem)

NewTable:
    SAVE_POSITION();
    base[op->a] = vqValue(vm_table_new(L, vm_table_size_hint(op->b), op->c));
    goto allocated;

Concat: {
    SAVE_POSITION();
    vqString* text = vm_join_texts(L, {base + op->b, base + op->c + 1});
    REQUIRE(text != nullptr);
    base[op->a] = base[op->b] = vqValue(text);
    goto allocated;
}

Negate:
    REQUIRE(!std::isnan(base[op->b].as_number()));
    base[op->a] = vqValue::ordinary_number(-base[op->b].as_number());
    ADVANCE(1);

Not:
    base[op->a] = vqValue::ordinary_number(!vm_is_true(base[op->b]));
    ADVANCE(1);

    EACH_ARITHMETIC_SHAPE(Add, OP_ADD)
    EACH_ARITHMETIC_SHAPE(Sub, OP_SUB)
    EACH_ARITHMETIC_SHAPE(Mul, OP_MUL)
    EACH_ARITHMETIC_SHAPE(Div, OP_DIV)
    EACH_ARITHMETIC_SHAPE(DivInt, OP_DIVINT)
    EACH_ARITHMETIC_SHAPE(Mod, OP_MOD)
    EACH_ARITHMETIC_SHAPE(Lsh, OP_LSH)
    EACH_ARITHMETIC_SHAPE(Rsh, OP_RSH)
    EACH_ARITHMETIC_SHAPE(Or, OP_OR)
    EACH_ARITHMETIC_SHAPE(And, OP_AND)
    EACH_ARITHMETIC_SHAPE(Xor, OP_XOR)
    EACH_ARITHMETIC_SHAPE(Pow, OP_POW)

    EACH_TEST_SHAPE(EQUALITY, UnlessEqual, false)
    EACH_TEST_SHAPE(EQUALITY, IfEqual, true)
    EACH_TEST_SHAPE(ORDER, UnlessLess, std::isless, false)
    EACH_TEST_SHAPE(ORDER, IfLess, std::isless, true)
    EACH_TEST_SHAPE(ORDER, UnlessLessEqual, std::islessequal, false)
    EACH_TEST_SHAPE(ORDER, IfLessEqual, std::islessequal, true)

ENTERED_BY_JUMP(UnlessTrue)
    TRUTH(false)

ENTERED_BY_JUMP(IfTrue)
    TRUTH(true)

Jump:
    JUMP_TO(op->target);

ENTERED_BY_JUMP(ForLoop) {
    vqValue* loop = base + op->a;
    const double limit = loop[1].as_number();
    const double step = loop[2].as_number();
    const double index = loop[0].as_number() + step;
    if (step > 0 ? index <= limit : index >= limit) [[likely]] {
        loop[0] = vqValue::ordinary_number(index);
        JUMP_TO(op->target);
    }
    REQUIRE(!std::isunordered(index, limit));
    ADVANCE(1);
}

// A script function's frame is made here, and a command is left to call_native. Call and CallOpen
// each have a copy, as a label that one of them fell into would start a cache line, and the call
// would run through the padding before it.
#define CALL(end_of_arguments) {                                                                   \
        arguments_end = (end_of_arguments);                                                        \
        vqValue* function = base + op->a;                                                          \
        REQUIRE(function->is_function());                                                          \
        vqClosure* callee = function->as_function();                                               \
        if (callee->entry == nullptr) [[unlikely]] {                                               \
            REQUIRE(callee->is_native());                                                          \
            goto call_native;                                                                      \
        }                                                                                          \
        vqValue* frame_top = function + 1 + callee->register_count;                                \
        REQUIRE(frame_top <= L->stack_limit && call != L->last_call);                              \
        SAVE_POSITION();                                                                           \
        clear_slots(arguments_end, frame_top);                                                     \
        L->cur_call = ++call;                                                                      \
        call->base = base = function + 1;                                                          \
        call->closure = callee;                                                                    \
        globals = callee->globals;                                                                 \
        call->wanted = static_cast<int>(op->c) - 1;                                                \
        call->lost_tail_calls = 0;                                                                 \
        JUMP_TO(callee->entry);                                                                    \
    }

CallOpen:
    CALL(L->top)

// A command is called as from the function that it would replace; a script function has to take
// over the frame, which is General's to do.
TailCall:
    REQUIRE(base[op->a].is_function() && base[op->a].as_function()->is_native());
    arguments_end = base + op->a + op->b;
    goto call_native;

Call:
    CALL(base + op->a + op->b)

call_native: {
    vqValue* function = base + op->a;
    const int wanted = static_cast<int>(op->c) - 1;
    // Where the caller keeps just the one result in the command's slot: one that wants none still
    // finds the command there, and one that wants more finds nils after it, as the return in full
    // leaves them.
    const bool takes_one = wanted == 1 || wanted == VM_MULTRET;
    if (takes_one && answer_at_once(L, call, function, arguments_end)) {
        L->top = function + 1;
        ADVANCE(1);
    }
    SAVE_POSITION();
    L->top = arguments_end;
    const int outcome = vm_invoke_native(L, function, wanted);
    // One result, and no hook to hear of it. The stack may have moved, so the command's own record
    // gives the slots. The top is right for a caller that keeps all results, and as stale as the
    // quick paths leave it for one that keeps one.
    vqValue* const results = call[1].base;
    if (outcome == 1 && takes_one && L->top > results && L->hook_mask == 0) [[likely]] {
        results[-1] = L->top[-1];
        L->top = results;
        L->cur_call = call;
        if (rt_quit_flag || pump_is_due()) [[unlikely]]
            goto resume;
        GO_ON_IN_CALL();
    }
    vm_finish_command(L, outcome);
    goto resume;
}

ReturnNothing:
    RETURN(vqValue::nil(), 0)

ReturnOne:
    RETURN(base[op->a], 1)

// What a call left up to the top: after a tail call, its result.
ReturnOpen: {
    const ptrdiff_t count = L->top - (base + op->a);
    REQUIRE(count == 0 || count == 1);
    RETURN(count == 1 ? base[op->a] : vqValue::nil(), count)
}
}

// clang-format on
