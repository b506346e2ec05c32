// The commands of the draw library.
#pragma once

struct vqState;

// style.cpp
int cmd_set_form_style(vqState* L);
int cmd_set_fill_style(vqState* L);

// pixel_commands.cpp
int cmd_cls(vqState* L);
int cmd_read_pixel(vqState* L);
int cmd_plot(vqState* L);

// shape_commands.cpp
int cmd_box(vqState* L);
int cmd_circle(vqState* L);
int cmd_ellipse(vqState* L);
int cmd_arc(vqState* L);
int cmd_polygon(vqState* L);
int cmd_line(vqState* L);
