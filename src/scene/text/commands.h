// The commands of the text library, and what else its table needs of their files.
#pragma once

#include "runtime/command.h"

// font_commands.cpp
int cmd_set_font(vqState* L);
int cmd_open_font(vqState* L);
int cmd_use_font(vqState* L);
int cmd_close_font(vqState* L);
int font_handle_attribute(vqState* L, vqObjectId id, vqAttribute attribute);
size_t font_count();
void font_free_handles();

// text_object.cpp
int cmd_create_text_object(vqState* L);
int cmd_display_text_object(vqState* L);
int cmd_copy_text_object(vqState* L);
int cmd_free_text_object(vqState* L);
int cmd_scale_text_object(vqState* L);
int cmd_rotate_text_object(vqState* L);
int textobj_attribute(vqState* L, vqObjectId id, vqAttribute attribute);
size_t textobj_count();
void textobj_free_all();

// print.cpp
int cmd_print(vqState* L);
int cmd_n_print(vqState* L);
int cmd_text_out(vqState* L);

// At the current display's cursor, which moves on.
vqError text_print(std::string_view text, bool tags_off);

// line_input.cpp
enum vqInputMode : int32_t {
    INPUT_ALL,
    INPUT_ALPHANUMERICAL,
    INPUT_ALPHABETICAL,
    INPUT_NUMERICAL,
    INPUT_HEXNUMERICAL,
};

int cmd_in_key_str(vqState* L);
