// The commands of the brush and bgpic libraries that stand apart from their tables.
#pragma once

// Gives the script commands one common signature: each takes the script state and returns an int.
// In brush_operations.cpp and double_buffer.cpp the functions read their own arguments from that
// state and return 0 or an error such as ERR_WRONG_USAGE. The state is only declared, since a
// pointer needs no more.
struct vqState;

// brush_create.cpp
int cmd_load_brush(vqState* L);
int cmd_create_brush(vqState* L);
int cmd_grab_desktop(vqState* L);
int cmd_copy_brush(vqState* L);
int cmd_bgpic_to_brush(vqState* L);
int cmd_convert_to_brush(vqState* L);
int cmd_get_brush_link(vqState* L);

// brush_operations.cpp
int cmd_transform_brush(vqState* L);
int cmd_rotate_brush(vqState* L);
int cmd_scale_brush(vqState* L);
int cmd_crop_brush(vqState* L);
int cmd_flip_brush(vqState* L);
int cmd_tint_brush(vqState* L);
int cmd_mix_brush(vqState* L);
int cmd_brush_to_gray(vqState* L);
int cmd_invert_brush(vqState* L);
int cmd_replace_colors(vqState* L);
int cmd_flood_fill(vqState* L);
int cmd_set_brush_transparency(vqState* L);
int cmd_delete_mask(vqState* L);
int cmd_delete_alpha_channel(vqState* L);
int cmd_invert_mask(vqState* L);
int cmd_invert_alpha_channel(vqState* L);

// selection.cpp
int cmd_select_brush(vqState* L);
int cmd_select_mask(vqState* L);
int cmd_select_alpha_channel(vqState* L);
int cmd_select_bgpic(vqState* L);
int cmd_end_select(vqState* L);
int cmd_set_mask_mode(vqState* L);
int cmd_set_alpha_intensity(vqState* L);

// double_buffer.cpp
int cmd_begin_double_buffer(vqState* L);
int cmd_end_double_buffer(vqState* L);
// Like cmd_end_double_buffer, it fails with ERR_DOUBLE_BUFFER_INACTIVE unless double buffering is
// on.
int cmd_flip(vqState* L);
