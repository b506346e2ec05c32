// The commands of the layers library, for its table.
#pragma once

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
