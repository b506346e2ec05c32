// The string library's handlers that live outside string_library.cpp.
#pragma once

struct vqState;

// search.cpp
int cmd_find_str(vqState* L);
int cmd_count_str(vqState* L);
int cmd_replace_str(vqState* L);
int cmd_split_str(vqState* L);

// conversions.cpp
int cmd_str_str(vqState* L);
int cmd_hex_str(vqState* L);
int cmd_bin_str(vqState* L);
int cmd_pad_num(vqState* L);
int cmd_to_string(vqState* L);
int cmd_val(vqState* L);
int cmd_to_number(vqState* L);
