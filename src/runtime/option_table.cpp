/*
 * Turns the fields of a script table into optional C++ values. The rt_opt_ readers all end up in
 * read_field, some by way of another reader: it pushes the field, runs a conversion on the value
 * at the top of the stack and pops it again. A field that is Nil gives an empty optional and its
 * conversion does not run. The only state kept between calls is the layer finder, without which
 * rt_opt_layer can resolve no name.
 */
#include "runtime/option_table.h"

#include "base/numbers.h"
#include "base/text.h"

namespace {

constexpr int FIELD = -1; // where a field lies while it is read, and its index in an error message

vqLayerFinder layer_finder = nullptr;

// With Refused, the string "12" raises ERR_FIELD_NUMBER_EXPECTED; with Read it counts as 12.
double check_number_field(vqState* L, const char* key, vqNumberText text) {
    if (text == vqNumberText::Read)
        return vm_check_number_named(L, FIELD, key);
    if (vm_type(L, FIELD) != VM_TYPE_NUMBER)
        vm_raise_error(L, error_with_text(ERR_FIELD_NUMBER_EXPECTED, key));
    return vm_to_number(L, FIELD);
}

// `convert` must leave the stack as it found it, because the one pop that follows is meant for the
// field.
template <typename Convert>
auto read_field(vqState* L, int table, const char* key, Convert convert)
    -> std::optional<decltype(convert())> {
    if (!rt_push_field(L, table, key))
        return std::nullopt;
    auto value = convert();
    vm_pop(L);
    return value;
}

} // namespace

bool rt_push_field(vqState* L, int table, const char* key) {
    if (vm_get_field(L, table, key) != VM_TYPE_NIL)
        return true;
    // The lookup has pushed the Nil, which must go so that a caller that gets false has nothing to
    // pop.
    vm_pop(L);
    return false;
}

std::optional<double> rt_opt_number(vqState* L, int table, const char* key) {
    return read_field(L, table, key, [&] { return vm_check_number_named(L, FIELD, key); });
}

std::optional<int32_t> rt_opt_int(vqState* L, int table, const char* key, vqNumberText text) {
    return read_field(L, table, key, [&] { return to_int32(check_number_field(L, key, text)); });
}

std::optional<uint32_t> rt_opt_uint(vqState* L, int table, const char* key, vqNumberText text) {
    return read_field(L, table, key, [&] { return to_word(check_number_field(L, key, text)); });
}

// A field that holds 0 gives an optional with false in it, unlike the empty one of a missing
// field.
std::optional<bool> rt_opt_bool(vqState* L, int table, const char* key, vqNumberText text) {
    const std::optional<int32_t> number = rt_opt_int(L, table, key, text);
    return number ? std::optional(*number != 0) : std::nullopt;
}

std::optional<vqObjectId> rt_opt_object_id(vqState* L, int table, const char* key) {
    return read_field(L, table, key, [&] {
        // The handle is tried first, since it is no number and the check below would raise an
        // error for it.
        const std::optional<vqObjectId> handle = rt_to_handle(L, FIELD);
        return handle ? *handle
                      : vqObjectId{to_int32(check_number_field(L, key, vqNumberText::Refused))};
    });
}

std::optional<std::string> rt_opt_string(vqState* L, int table, const char* key) {
    return read_field(L, table, key, [&] {
        // Copied while the field is still on the stack, which keeps the script's string alive.
        return std::string(text_until_nul(vm_check_string_named(L, FIELD, key)));
    });
}

std::optional<std::string> rt_opt_filename(vqState* L, int table, const char* key,
                                           vqLinkKind kind) {
    const std::optional<std::string> name = rt_opt_string(L, table, key);
    return name ? std::optional(rt_resolve_linked_file(*name, kind)) : std::nullopt;
}

std::optional<vqAmount> rt_opt_number_or_percent(vqState* L, int table, const char* key,
                                                 double base, vqPercentRange range) {
    return read_field(L, table, key,
                      [&] { return rt_get_number_or_percent(L, FIELD, base, range); });
}

std::optional<std::array<double, 4>> rt_opt_matrix(vqState* L, int table, const char* key) {
    return read_field(L, table, key, [&] {
        vm_check_table(L, FIELD);
        rt_set_error_text(key);
        // The field's table is on top here, so the stack height is its absolute index. FIELD stops
        // naming the table as soon as the loop pushes a key.
        const int elements = vm_get_top(L);
        std::array<double, 4> matrix{};
        for (size_t i = 0; i < matrix.size(); ++i) {
            vm_push_number(L, static_cast<double>(i));
            // The element takes the place of its key, so one pop for each turn brings the table
            // back to the top. A table with only the elements 0 to 2 fails at i = 3.
            vm_get_table(L, elements);
            if (vm_type(L, FIELD) == VM_TYPE_NIL)
                vm_raise_error(L, ERR_TOO_FEW_ARGUMENTS);
            matrix[i] = vm_check_number_named(L, FIELD, key);
            vm_pop(L);
        }
        return matrix;
    });
}

std::optional<int32_t> rt_opt_layer(vqState* L, int table, const char* key) {
    return read_field(L, table, key, [&] {
        // The type itself decides: the number 2 is a position and is returned without asking the
        // finder, while the string "2" is looked up as a layer's name.
        if (vm_type(L, FIELD) == VM_TYPE_NUMBER)
            return to_int32(vm_to_number(L, FIELD));
        if (vm_type(L, FIELD) != VM_TYPE_STRING)
            vm_raise_error(L, ERR_WRONG_USAGE);
        const std::string_view name = text_until_nul(*vm_to_string(L, FIELD));
        const int32_t position = layer_finder ? layer_finder(name) : 0;
        if (position == 0)
            vm_raise_error(L, error_with_text(ERR_LAYER_NAME_NOT_FOUND, name));
        return position;
    });
}

void rt_set_layer_finder(vqLayerFinder finder) { layer_finder = finder; }
