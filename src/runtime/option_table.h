// Readers of the optional fields of a table argument.
//
// `table` is the table's absolute stack index and `key` is in lower case. A field that is missing
// or Nil gives nothing, so a default reads `rt_opt_int(L, 2, "x").value_or(0)`. A field of the
// wrong type raises an error that names the key. A string that holds a number is a number to
// rt_opt_number; the integer readers, and so rt_opt_bool, want the number itself unless they are
// told to read such text (a layer's style table is the one that says so).
#pragma once

#include <array>
#include <optional>
#include <string>

#include "runtime/arguments.h"

// Whether an integer reader takes a string that holds a number.
enum class vqNumberText : bool { Refused, Read };

std::optional<double> rt_opt_number(vqState* L, int table, const char* key);
std::optional<int32_t> rt_opt_int(vqState* L, int table, const char* key, // to_int32
                                  vqNumberText text = vqNumberText::Refused);
std::optional<uint32_t> rt_opt_uint(vqState* L, int table, const char* key, // to_word: colours
                                    vqNumberText text = vqNumberText::Refused);
std::optional<bool> rt_opt_bool(vqState* L, int table, const char* key, // rt_opt_int is not 0
                                vqNumberText text = vqNumberText::Refused);
std::optional<vqObjectId> rt_opt_object_id(vqState* L, int table, const char* key);

// A string up to its first NUL, or a number as text.
std::optional<std::string> rt_opt_string(vqState* L, int table, const char* key);

// The same, redirected into the applet when it is linked there.
std::optional<std::string> rt_opt_filename(vqState* L, int table, const char* key, vqLinkKind kind);

// As rt_get_number_or_percent.
std::optional<vqAmount> rt_opt_number_or_percent(vqState* L, int table, const char* key,
                                                 double base, vqPercentRange range);

// The elements 0 to 3 of a table.
std::optional<std::array<double, 4>> rt_opt_matrix(vqState* L, int table, const char* key);

// A layer's position, given as a number or by the layer's name.
std::optional<int32_t> rt_opt_layer(vqState* L, int table, const char* key);

// How rt_opt_layer finds a name among the output target's layers: the position from 1, or 0.
using vqLayerFinder = int32_t (*)(std::string_view name);
void rt_set_layer_finder(vqLayerFinder finder);

// For fields of other kinds: pushes the field and returns true, or pushes nothing.
bool rt_push_field(vqState* L, int table, const char* key);
