// The records that the collector owns.
//
// Values refer to them by plain address. Strings, userdata and closures are followed in memory by
// their bytes or upvalues, so each is one block.
#pragma once

#include "vm/core/decoder.h"
#include "vm/core/value.h"
#include "vm/opcodes.h"

#include <span>
#include <string_view>
#include <vector>

enum class vqKind : uint8_t { String, Table, Closure, Userdata, Thread, Proto, UpVal };

struct vqObject {
    vqObject* next = nullptr; // in the list that owns it
    vqKind kind = vqKind::String;
    bool reached = false; // only during a collection
};

// Interned: equal contents are the same object.
struct vqString : vqObject {
    static constexpr vqKind KIND = vqKind::String;

    // Set when the string first becomes the key of a table, or when an op that stores fields under
    // it is decoded. Until then no table holds it, so that storing it needs no search. It fills
    // what would be padding.
    bool was_key = false;
    uint32_t hash;
    vqString* next_in_bucket;
    uint32_t length;

    char* bytes() { return reinterpret_cast<char*>(this + 1); } // followed by a NUL
    std::string_view text() { return {bytes(), length}; }
    size_t size_in_bytes() const { return sizeof(vqString) + length + 1; }
};

// Scripts see the size through the bytes in use.
static_assert(sizeof(void*) != 8 || sizeof(vqString) == 32);

struct vqUserdata : vqObject {
    static constexpr vqKind KIND = vqKind::Userdata;

    bool finalized = false;
    vqTable* metatable;
    size_t length;

    void* payload() { return this + 1; }
    size_t size_in_bytes() const { return sizeof(vqUserdata) + length; }
};

// In use while its value is not nil. A cleared node keeps its key, so that a traversal can go on
// from it, and its place in the chain.
struct vqNode {
    vqValue key = vqValue::nil();
    vqValue value = vqValue::nil();
    vqNode* next = nullptr;
};

// See vm/core/table.h.
struct vqTable : vqObject {
    static constexpr vqKind KIND = vqKind::Table;

    uint8_t absent_events = UINT8_MAX; // as a metatable: a bit for each event that it surely lacks
    uint32_t array_size = 0;
    vqValue* array = nullptr; // the keys 1 .. array_size
    vqNode* nodes;
    uint32_t node_mask = 0;   // the node count less 1; 0 for the one shared, empty node
    uint32_t first_free = 0;  // only moves down
    uint32_t known_items = 0; // so many at the start of the array are surely not nil
    vqTable* metatable;
    vqTable* gc_link;

    std::span<vqValue> items() const { return {array, array_size}; }
    std::span<vqNode> own_nodes() const { return {nodes, node_mask != 0 ? node_mask + 1 : 0}; }
};

struct vqLocalVariable {
    vqString* name;
    int32_t first_pc;
    int32_t end_pc;
};

// The code of a script function.
struct vqProto : vqObject {
    static constexpr vqKind KIND = vqKind::Proto;

    uint8_t upvalue_count = 0;
    uint8_t parameter_count = 0;
    uint8_t is_vararg = 0;
    uint8_t register_count = 0;
    int32_t line_defined = 0;
    vqString* source = nullptr;
    std::vector<vqInstruction> code;
    std::vector<vqOp> ops;      // `code`, decoded one for one
    std::vector<int32_t> lines; // one for each instruction, or none
    std::vector<vqValue> constants;
    std::vector<vqProto*> functions;
    std::vector<vqLocalVariable> locals;
    std::vector<vqString*> upvalue_names;
    size_t charged_bytes = 0; // what the vectors count for in the heap
    vqProto* gc_link = nullptr;

    int32_t line_at(int pc) const { return lines.empty() ? 0 : lines[pc]; }
};

// A variable that closures share. It is open while it still lives on a stack.
struct vqUpVal : vqObject {
    static constexpr vqKind KIND = vqKind::UpVal;

    vqValue* location;
    vqValue value;      // while open: the thread, which it thereby keeps alive
    vqUpVal* next_open; // of a lower slot
};

struct vqClosure : vqObject {
    static constexpr vqKind KIND = vqKind::Closure;

    uint8_t upvalue_count;
    uint8_t register_count = 0; // this and `entry` repeat the prototype, to shorten calls
    vqOp* entry = nullptr;      // null unless it is a script function without varargs
    union {
        vqProto* proto = nullptr;      // of a script function
        const vqQuickForm* quick_form; // of a native function, if it has one
    };
    vqTable* globals = nullptr;
    vqNativeFunction native = nullptr; // null for a script function
    vqClosure* gc_link;

    bool is_native() const { return native != nullptr; }
    std::span<vqUpVal*> upvalues() {
        return {reinterpret_cast<vqUpVal**>(this + 1), upvalue_count};
    }
    std::span<vqValue> native_upvalues() {
        return {reinterpret_cast<vqValue*>(this + 1), upvalue_count};
    }
    size_t size_in_bytes() const { return sizeof(vqClosure) + upvalue_count * sizeof(vqValue); }
};

static_assert(sizeof(vqUpVal*) == sizeof(vqValue));
