// The commands of the anim library that stand apart from its table.
#pragma once

struct vqState;

// frame_commands.cpp
int cmd_get_anim_frame(vqState* L);
int cmd_load_anim_frame(vqState* L);
int cmd_modify_anim_frames(vqState* L);
int cmd_scale_anim(vqState* L);
int cmd_set_anim_frame_delay(vqState* L);
int cmd_select_anim(vqState* L);
int cmd_display_anim_frame(vqState* L);

// playback.cpp
int cmd_play_anim(vqState* L);
int cmd_play_anim_disk(vqState* L);

// saving.cpp
int cmd_save_anim(vqState* L);
int cmd_begin_anim_stream(vqState* L);
int cmd_write_anim_frame(vqState* L);
int cmd_finish_anim_stream(vqState* L);
