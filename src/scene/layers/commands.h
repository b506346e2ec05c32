// The commands of the layers library, for its table.
#pragma once

// Pointers to it are all that these declarations need, so naming the type is enough and its
// definition need not be included. The commands share one signature, which lets a single table
// hold them; a new one has to keep to it.
struct vqState;

// operations.cpp
int cmd_enable_layers(vqState* L);
int cmd_disable_layers(vqState* L);
int cmd_show_layer(vqState* L);
int cmd_hide_layer(vqState* L);
int cmd_swap_layers(vqState* L);
int cmd_insert_layer(vqState* L);
int cmd_remove_layer(vqState* L);
int cmd_undo(vqState* L);
int cmd_free_layers(vqState* L);
int cmd_set_layer_name(vqState* L);
int cmd_dump_layers(vqState* L);

// style.cpp
int cmd_set_layer_style(vqState* L);
int cmd_get_layer_style(vqState* L);
int cmd_set_layer_anchor(vqState* L);
int cmd_rotate_layer(vqState* L);
int cmd_scale_layer(vqState* L);
int cmd_set_layer_tint(vqState* L);
int cmd_set_layer_transparency(vqState* L);
int cmd_transform_layer(vqState* L);

// moves.cpp
int cmd_add_move(vqState* L);
int cmd_clear_move(vqState* L);
int cmd_do_move(vqState* L);
int cmd_next_frame(vqState* L);

// collision.cpp
int cmd_collision(vqState* L);
