#include "vm/core/instructions.h"

#include "base/text.h"
#include "vm/core/calls.h"
#include "vm/core/collector.h"
#include "vm/core/fields.h"
#include "vm/core/hooks.h"
#include "vm/core/operators.h"
#include "vm/core/string_table.h"
#include "vm/core/table.h"
#include "vm/core/verifier.h"
#include "vm/vm.h"

namespace {

constexpr size_t MAX_GOSUB_DEPTH = 4096;

vqInstruction fetch(vqCallRecord& call) {
    ++call.pc;
    return call.proto().code[call.current_pc()];
}

void push_gosub_return(vqState* L, int pc) {
    std::vector<vqGosubReturn>& stack = L->global_state->gosub_stack;
    if (stack.size() == MAX_GOSUB_DEPTH)
        vm_raise_error(L, ERR_INTERNAL_LIMIT);
    const vqCallRecord& call = *L->cur_call;
    stack.push_back({&call.proto(), &call, call.lost_tail_calls, pc});
}

// For a target that the verifier has not seen. If it expects the results of a call, it finds none.
void continue_at(vqState* L, int pc) {
    vqCallRecord& call = *L->cur_call;
    vqProto& proto = call.proto();
    call.pc = &proto.ops[pc];
    if (vm_uses_open_top(proto.code[pc]))
        L->top = call.base + vm_operand_a(proto.code[pc - 1]);
}

// Labels are positions in the main function: the outermost script function, unless it is gone.
bool runs_main_function(const vqState* L) {
    const vqCallRecord* call = L->cur_call;
    return call->lost_tail_calls == 0 &&
           std::none_of<const vqCallRecord*>(L->calls.get(), call,
                                             std::mem_fn(&vqCallRecord::is_script));
}

void jump_to_label(vqState* L, int request) {
    const vqCallRecord& call = *L->cur_call;
    if (!runs_main_function(L))
        vm_raise_error(L, ERR_JUMP_IN_FUNCTION);

    // A call without arguments is made again by going back to the instruction that loads the
    // function.
    const int return_pc = call.current_pc() + (request == VM_JUMP_TO_LABEL ? 1 : -1);
    const int32_t target = L->global_state->label_target;
    if (return_pc < 0 || target < 0 || target >= std::ssize(call.proto().code))
        vm_raise_error(L, ERR_BAD_BYTECODE);
    push_gosub_return(L, return_pc);
    continue_at(L, target);
}

std::string describe_key(vqValue key) {
    if (key.is_string()) {
        const std::string_view text = text_until_nul(key.as_string()->text());
        return '"' + std::string(text.substr(0, MAX_ERROR_TEXT - 2)) + '"';
    }
    if (key.is_number() || key.is_nil())
        return text_format("%g", *vm_tonumber_value(key));
    return std::string(vm_typename(key.type()));
}

// One instruction of the current record, whose `pc` has already passed it. Registers are found
// anew at each use, since nearly everything here can move the stack.
class Instruction {
public:
    Instruction(vqState* state, vqInstruction word) : L(state), word_(word) {}

    void run();

private:
    int b() const { return vm_operand_b(word_); }
    int c() const { return vm_operand_c(word_); }
    int bx() const { return vm_operand_bx(word_); }

    vqValue& R(int number) const { return call_.base[number]; }
    vqValue& U(int number) const { return *call_.closure->upvalues()[number]->location; }
    vqValue K(int number) const { return call_.proto().constants[number]; }
    vqValue RK(int operand) const {
        return vm_is_constant_operand(operand) ? K(vm_operand_constant(operand)) : R(operand);
    }

    void set_result(vqValue value) const { R(a_) = value; }
    vqIndexed globals() const { return {vqValue(call_.closure->globals)}; }

    std::optional<vqValue> read_field(vqIndexed object, vqValue key) const {
        return vm_gettable_value(L, object, key, VM_MAX_REDIRECTIONS + 1);
    }

    void load_nil() const { std::fill(&R(std::min(a_, b())), &R(b()) + 1, vqValue::nil()); }

    void get_table() const {
        const vqValue object = R(b());
        const vqValue key = RK(c());
        const std::optional<vqValue> field = read_field({object, b()}, key);
        if (!field && object.is_table())
            vm_raise_error(L, error_with_text(ERR_FIELD_NOT_INITIALIZED, describe_key(key)));
        set_result(field.value_or(vqValue::nil()));
    }

    void get_method() const {
        const vqValue object = R(b());
        const vqValue key = RK(c());
        if (!key.is_string())
            vm_raise_error(L, ERR_BAD_BYTECODE);
        R(a_ + 1) = object;
        set_result(read_field({object, b()}, key).value_or(vqValue::nil()));
    }

    void new_table() const {
        set_result(vqValue(vm_table_new(L, vm_table_size_hint(b()), c())));
        vm_gc_check(L);
    }

    void concatenate() const {
        vm_concat_values(L, &R(b()), c() - b() + 1);
        set_result(R(b()));
        vm_gc_check(L);
    }

    void jump() const {
        if (vm_jump_kind(word_) == VM_JUMP_GOSUB)
            push_gosub_return(L, call_.current_pc() + 1);
        call_.pc += vm_jump_offset(word_);
    }

    // Takes or skips the JMP that follows a test, whatever its kind.
    void branch(bool taken) const {
        const int offset = vm_jump_offset(fetch(call_));
        if (taken)
            call_.pc += offset;
    }

    void compare(bool verdict) const { branch(int{verdict} == a_); }

    void test() const {
        const bool taken = int{vm_is_true(R(b()))} == c();
        if (taken)
            set_result(R(b()));
        branch(taken);
    }

    void call_function(bool is_tail_call) const {
        if (b() != 0)
            L->top = &R(a_) + b();
        vqValue* function = vm_make_callable(L, &R(a_));
        if (function->as_function()->is_native())
            return vm_finish_command(L, vm_invoke_native(L, function, c() - 1));
        if (!is_tail_call)
            return vm_enter_script(L, function, c() - 1);

        const vqCallRecord replaced = *L->cur_call--;
        vm_close_upvalues(L, replaced.base);
        L->top = std::copy(function, L->top, replaced.base - 1);
        vm_enter_script(L, replaced.base - 1, replaced.wanted,
                        saturate_to_int32(int64_t{replaced.lost_tail_calls} + 1));
    }

    void return_from_function() const {
        if (b() != 0)
            L->top = &R(a_) + (b() - 1);
        vm_close_upvalues(L, call_.base);
        vm_postcall(L, L->top - &R(a_));
    }

    void return_from_gosub() const {
        std::vector<vqGosubReturn>& stack = L->global_state->gosub_stack;
        if (stack.empty() || !stack.back().belongs_to(call_))
            vm_raise_error(L, ERR_RETURN_WITHOUT_GOSUB);
        continue_at(L, stack.back().pc);
        stack.pop_back();
    }

    double convert_loop_bound(int number) const {
        const std::optional<double> bound = vm_tonumber_value(R(number));
        if (!bound)
            vm_raise_error(L, ERR_VALUE_EXPECTED);
        R(number) = vqValue::number(*bound);
        return *bound;
    }

    void step_numeric_loop() const {
        if (!R(a_).is_number())
            vm_raise_error(L, ERR_VALUE_EXPECTED);
        const double limit = convert_loop_bound(a_ + 1);
        const double step = convert_loop_bound(a_ + 2);
        const double index = R(a_).as_number() + step;
        if (step > 0 ? index <= limit : index >= limit) {
            set_result(vqValue::number(index));
            call_.pc += vm_operand_sbx(word_);
        }
    }

    void prepare_generic_loop() const {
        if (R(a_).is_table()) {
            R(a_ + 1) = R(a_);
            set_result(vm_table_get(L->globals.as_table(), vqValue(vm_new_lstring(L, "next"))));
        }
        call_.pc += vm_operand_sbx(word_);
    }

    void step_generic_loop() const {
        const int count = c() + 1;
        vm_call_with(L, {R(a_), R(a_ + 1), R(a_ + 2)}, count);
        std::copy(L->top - count, L->top, &R(a_ + 2));
        branch(!R(a_ + 2).is_nil());
    }

    // Last item first: the order of insertion decides the order of traversal.
    void set_list(ptrdiff_t count) const {
        if (!R(a_).is_table())
            vm_raise_error(L, ERR_BAD_BYTECODE);
        const int first_key = bx() - bx() % VM_LIST_BATCH;
        for (ptrdiff_t item = count; item-- > 0;) {
            const vqValue key = vqValue::number(static_cast<double>(first_key + item));
            vm_table_set(L, R(a_).as_table(), key, call_.base[a_ + 1 + item]);
        }
    }

    void make_closure() const {
        vqProto* nested = call_.proto().functions[bx()];
        vqClosure* closure = vm_new_script_closure(L, nested, call_.closure->globals);
        for (vqUpVal*& upvalue : closure->upvalues()) {
            const vqInstruction capture = fetch(call_);
            const int source = vm_operand_b(capture);
            upvalue = vm_opcode(capture) == OP_GETUPVAL ? call_.closure->upvalues()[source]
                                                        : vm_find_upvalue(L, &R(source));
        }
        set_result(vqValue(closure));
        vm_gc_check(L);
    }

    vqState* const L;
    vqCallRecord& call_ = *L->cur_call;
    const vqInstruction word_;
    const int a_ = vm_operand_a(word_);
};

[[gnu::always_inline]] inline void Instruction::run() {
    switch (const vqOpcode op = vm_opcode(word_)) {
    case OP_MOVE:
        return set_result(R(b()));
    case OP_LOADK:
        return set_result(K(bx()));
    case OP_LOADBOOL:
        call_.pc += c() != 0;
        return set_result(vqValue::number(b()));
    case OP_LOADNIL:
        return load_nil();
    case OP_GETUPVAL:
        return set_result(U(b()));
    case OP_GETGLOBAL:
        return set_result(read_field(globals(), K(bx())).value_or(vqValue::nil()));
    case OP_GETTABLE:
        return get_table();
    case OP_SETGLOBAL:
        return vm_settable_value(L, globals(), K(bx()), R(a_));
    case OP_SETUPVAL:
        U(b()) = R(a_);
        return;
    case OP_SETTABLE:
        return vm_settable_value(L, {R(a_), a_}, RK(b()), RK(c()));
    case OP_NEWTABLE:
        return new_table();
    case OP_ADD ... OP_POW:
        return set_result(vm_arith(L, op, RK(b()), RK(c())));
    case OP_UNM:
        return set_result(vm_negate(L, R(b())));
    case OP_NOT:
        return set_result(vqValue::number(!vm_is_true(R(b()))));
    case OP_BNOT:
        return set_result(vm_complement(L, R(b())));
    case OP_CONCAT:
        return concatenate();
    case OP_JMP:
        return jump();
    case OP_EQ:
        return compare(vm_equal_values(L, RK(b()), RK(c())));
    case OP_LT:
        return compare(vm_less_than_values(L, RK(b()), RK(c()), vqCase::Respect));
    case OP_LE:
        return compare(vm_less_equal_values(L, RK(b()), RK(c())));
    case OP_TEST:
        return test();
    case OP_CALL:
    case OP_TAILCALL:
        return call_function(op == OP_TAILCALL);
    case OP_RETURN:
        return c() == VM_RETURN_GOSUB ? return_from_gosub() : return_from_function();
    case OP_FORLOOP:
        return step_numeric_loop();
    case OP_TFORLOOP:
        return step_generic_loop();
    case OP_TFORPREP:
        return prepare_generic_loop();
    case OP_SETLIST:
        return set_list(bx() % VM_LIST_BATCH + 1);
    case OP_SETLISTO:
        return set_list(L->top - &R(a_) - 1);
    case OP_CLOSE:
        return vm_close_upvalues(L, &R(a_));
    case OP_CLOSURE:
        return make_closure();
    case OP_SELF:
        return get_method();
    } // the opcodes that have no name do nothing
}

} // namespace

void vm_step(vqState* L) {
    vqCallRecord& call = *L->cur_call;
    const vqInstruction word = fetch(call);
    if (!vm_uses_open_top(word))
        L->top = call.frame_top();
    if (L->hook_mask != 0) [[unlikely]]
        vm_trace_instruction(L);
    Instruction(L, word).run();
}

void vm_finish_command(vqState* L, int outcome) {
    if (vm_is_result_count(outcome))
        return vm_postcall(L, outcome);
    if (vm_is_label_request(outcome)) {
        vm_postcall(L, 0);
        return jump_to_label(L, outcome);
    }
    const auto policy = vm_embedder.handle_command_error;
    (policy != nullptr ? policy : vm_raise_error)(L, static_cast<vqError>(outcome));
    vm_postcall(L, 0);
}

void vm_set_label_target(vqState* L, int32_t pc) { L->global_state->label_target = pc; }
