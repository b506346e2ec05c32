// GetAttribute(type, id, attribute[, extra]), the one command that reads any object's properties.
//
// It knows no kind of object itself. Each library, when it opens, registers who answers for its
// types:
//
//     rt_register_attributes(vqObjectType::Memory, memblock_attribute, memblock_count);
#pragma once

#include <span>

#include "base/object_id.h"
#include "runtime/object_type.h"
#include "vm/vm.h"

enum vqAttribute : int32_t {
#define VQ_ATTRIBUTE(number, name) name = number,
#include "runtime/attributes.def"
#undef VQ_ATTRIBUTE
};

// Where an answerer finds the arguments that it reads for itself: the name or position of a Layer
// or an EventHandler (`id` is then 0), and the frame of an Anim.
constexpr int ATTRIBUTE_ID_ARG = 2;
constexpr int ATTRIBUTE_EXTRA_ARG = 4;

// Returns as a command does: the count of the results that it pushed, or an error code, which is
// ERR_UNKNOWN_ATTRIBUTE for an attribute that the type lacks.
using vqAttributeAnswerer = int (*)(vqState* L, vqObjectId id, vqAttribute attribute);
using vqObjectCounter = size_t (*)();

// ATTRCOUNT goes to `count`, or for a type without one to `answer` like any other attribute. A type
// without `answer` has ATTRCOUNT only.
void rt_register_attributes(vqObjectType type, vqAttributeAnswerer answer,
                            vqObjectCounter count = nullptr);

// What the type's counter says; 0 when it has none.
size_t rt_count_objects(vqObjectType type);

// The command itself and its ATTR constants, for the graphics library's tables.
int cmd_get_attribute(vqState* L);
std::span<const vqConstantDef> rt_attribute_constants();
