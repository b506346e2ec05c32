/*
 * Keeps one answerer and one counter for each object type and sends GetAttribute to them.
 * Libraries fill the table through rt_register_attributes; until then a type has an empty entry,
 * which the command reports as wrong usage and the counter function as 0.
 */
#include "runtime/attributes.h"

#include <array>

#include "base/numbers.h"
#include "runtime/arguments.h"
#include "runtime/results.h"

namespace {

struct Source {
    vqAttributeAnswerer answer = nullptr;
    vqObjectCounter count = nullptr;
};

std::array<Source, OBJECT_TYPE_COUNT> sources;

Source source_of(vqObjectType type) {
    // The type can come unchecked from a script. A negative number turns into a huge size_t, so
    // this one comparison covers both ends.
    const auto number = static_cast<size_t>(type);
    return number < sources.size() ? sources[number] : Source{};
}

const vqConstantDef CONSTANTS[] = {
#define VQ_ATTRIBUTE(number, name) {#name, number},
#include "runtime/attributes.def"
#undef VQ_ATTRIBUTE
};

} // namespace

void rt_register_attributes(vqObjectType type, vqAttributeAnswerer answer, vqObjectCounter count) {
    // Registering a type again replaces its entry. Unlike source_of, at() throws for a type
    // outside the table.
    sources.at(static_cast<size_t>(type)) = {answer, count};
}

size_t rt_count_objects(vqObjectType type) {
    const Source source = source_of(type);
    return source.count ? source.count() : 0;
}

// GetAttribute(type, id, attribute[, extra])
int cmd_get_attribute(vqState* L) {
    rt_check_arg_count(L, 3, 4);
    const auto type = static_cast<vqObjectType>(to_int32(vm_check_number(L, 1)));
    // Argument 2 of these types can be a name, on which rt_get_object_id_arg would raise.
    const bool named = type == vqObjectType::Layer || type == vqObjectType::EventHandler;
    const vqObjectId id = named ? vqObjectId{} : rt_get_object_id_arg(L, ATTRIBUTE_ID_ARG);
    const auto attribute = static_cast<vqAttribute>(to_int32(vm_check_number(L, 3)));

    const Source source = source_of(type);
    if (attribute == ATTRCOUNT && source.count)
        return rt_return_number(L, static_cast<double>(source.count()));
    if (source.answer)
        return source.answer(L, id, attribute);
    // A counter without an answerer means that the type is known and only the attribute is not.
    return source.count ? ERR_UNKNOWN_ATTRIBUTE : ERR_WRONG_USAGE;
}

std::span<const vqConstantDef> rt_attribute_constants() { return CONSTANTS; }
