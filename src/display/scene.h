// What a display asks of the scene that it shows: its background picture, and the layers and
// sprites on that picture.
//
// Those live in image/ and scene/, which build on this folder; this header is the one place of
// display/ that reaches them. The calls are defined in the folder of what they work on, and take
// its records by pointer or reference only.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "base/error.h"
#include "base/geometry.h"
#include "display/bitmap/picture.h"
#include "runtime/attributes.h"
#include "runtime/object_list.h"

class vqBitmap;
struct vqBGPic;
struct vqClipRegion;
struct vqDisplay;
struct vqDisplaySetup;
struct vqDrawRequest;
struct vqLayer;
struct vqResize;
struct vqResized;
struct vqState;

// Background pictures (image/).

vqResult<vqBGPic*> bgpic_find(vqObjectId id, Retired retired = Retired::Skipped);
std::shared_ptr<vqBGPic> bgpic_share(const vqBGPic& bgpic);
vqObjectId bgpic_id(const vqBGPic& bgpic);

// The three sets of images, which image/bgpic.h describes.
const vqImageSet& bgpic_script_set(const vqBGPic& bgpic);
const vqImageSet& bgpic_current_set(const vqBGPic& bgpic);
const vqImageSet& bgpic_base_set(const vqBGPic& bgpic);

// The region that drawing into the picture is clipped to, if there is one.
std::shared_ptr<vqClipRegion>& bgpic_clip(vqBGPic& bgpic);

// 256 colours, if it was loaded from a file that has pens.
const std::vector<uint32_t>& bgpic_palette(const vqBGPic& bgpic);

// The picture takes the images over, as all three of its sets.
vqBGPic& bgpic_node_create(vqObjectId id, vqImageSet images,
                           int32_t transparent_colour = NO_TRANSPARENCY);

// A new picture of one colour.
vqBGPic& bgpic_create_filled(vqObjectId id, vqSize size, uint32_t colour);

// During the declarations the bitmaps' format is not known, so the picture of a display waits as
// pixels. The first display's picture is then the first picture.
vqResult<vqBGPic*> bgpic_create_declared(vqObjectId display, const vqDisplaySetup& setup);

// Frees the picture, or retires it while a display or a layer shows it, or something else holds a
// share of it. A missing one is no error.
vqError bgpic_free(vqObjectId id);

// Frees the retired pictures that are no longer needed.
void bgpic_purge_deleted();

// Copy on modify: the layers that show a part of the picture get a retired copy of it.
void bgpic_detach_layers(const vqBGPic& bgpic);

bool bgpic_sprites_in_rect(const vqBGPic& bgpic, vqRect area);

// Takes the region from every picture and stand-in that drawing is clipped to.
void bgpic_drop_clip_region(const vqClipRegion& region);

// Gives the script and current sets a new size, in which a side may be KEEPASPRAT.
vqError bgpic_scale(vqBGPic& bgpic, vqSize size, bool smooth);

// What bgpic_scale gives the two sets, made beside the picture's own: the script set and the
// current set, which are those that it has when the size is the script size already.
vqResult<std::pair<vqImageSet, vqImageSet>> bgpic_scaled_sets(const vqBGPic& bgpic, vqSize size,
                                                              bool smooth);

// Exchanges the picture's script and current sets with these.
void bgpic_swap_sets(vqBGPic& bgpic, std::pair<vqImageSet, vqImageSet>& sets) noexcept;

// Undoes the display's layer scaling, and with `reload` refills the display's buffers.
void bgpic_reset_bitmaps(vqDisplay& display, vqBGPic& bgpic, bool reload);

// Applies the display's scale mode to a picture that it is about to show: sets the scale factors
// and, under auto scaling, the display's scaled mask and alpha plane.
vqError bgpic_apply_display_scale(vqDisplay& display, vqBGPic& bgpic);

// Layer scaling: brings the shown picture, and one that an asynchronous draw is bringing in, to the
// display's scale size.
vqError bgpic_apply_layer_scale(vqDisplay& display);

// Under layer scaling a new picture size changes the script's coordinates, not what is shown. What
// the display had is given back, as display_resize_undoable does.
vqResult<vqResized> bgpic_resize_under_layer_scaling(vqDisplay& display, const vqResize& request);

void bgpic_fill_display_buffers(vqDisplay& display, const vqBGPic& bgpic, bool reallocate);

// A bitmap in the script's coordinates that holds `area` of the picture with its layers. It may be
// the composite buffer, so it is to be read at once.
std::shared_ptr<vqBitmap> bgpic_render_layers(const vqBGPic& bgpic, vqRect area);

// Turns the retained pixels of every brush, picture, anim and sprite into bitmaps, once the first
// display is open.
void objects_recreate_all();

// The output target (image/).

enum class Flush { Yes, No };

// Ends the display's selection, if there is one. `flush` is for the repaints that a selection in
// layer mode put off.
void display_restore_output(vqDisplay& display, Flush flush = Flush::Yes);

// Ends the selection and the double buffering, and takes the sprites and the clip region off the
// picture, before the display changes its picture.
void display_reset_drawing(vqDisplay& display);

// The error of a command that cannot work while a bitmap, mask or alpha plane is the output.
vqError output_check_no_plane_selected();

// The type of what is drawn into, its identifier and, for a selected plane, which plane.
int output_return_device(vqState* L, const vqDisplay& display);

// Shows the front buffer again and, if asked, the picture beside and below it.
void dblbuf_present(vqDisplay& display, bool repaint_outside);

// A black front buffer of the size that Flip writes, for after the display's size has changed.
std::shared_ptr<vqBitmap> dblbuf_blank_front(const vqDisplay& display);

// Brushes and sprites (image/, scene/), as pictures.

vqResult<vqImageSet> brush_images(vqObjectId id);

// The frame of the sprite named at `index`, whose number (from 1) may follow it.
vqResult<vqPicture> sprite_frame_arg(vqState* L, int index);

// The scene (scene/). Nothing under a layer or a sprite is patched in place: see scene/repaint.h.

// As a coordinate of a layer: stay where you are.
constexpr int32_t USELAYERPOSITION = 100000;

enum vqRedrawFlags : unsigned {
    REDRAW_ALL = 0,
    REDRAW_NO_SPRITES = 1,
    REDRAW_ONLY_SPRITES = 2,
    REDRAW_FROM_DISPLAY_BUFFER = 4, // the background, even of a picture that is not shown
    REDRAW_FROM_PICTURE = 8,        // the background, even of the shown picture
    REDRAW_UNSCALED = 16,           // in the script's coordinates, whatever the layer scaling
};

// What each layer of a picture shows on the display, as a layer scaling rendered it.
using vqLayerDisplays =
    std::vector<std::pair<std::shared_ptr<vqLayer>, std::shared_ptr<vqDrawRequest>>>;
vqLayerDisplays layers_display_requests(const vqBGPic& bgpic);

// Exchanges each layer's display request with the one beside it, without telling the asynchronous
// draws: an exchange that puts back what a failed call changed cannot fail.
void layers_swap_display_requests(vqLayerDisplays& displays) noexcept;

// Paints `area` of the picture and its scene into `target`, at the same place.
void layers_redraw_rect(vqDisplay& display, const vqBGPic& bgpic, vqBitmap& target, vqRect area,
                        unsigned flags = REDRAW_ALL);

vqError layers_enable(vqDisplay& display);

size_t layers_count(const vqBGPic& bgpic);

// What the layer covers on the display.
vqRect layer_display_area(const vqLayer& layer);

bool layers_use_clip_region(const vqClipRegion& region);

// Takes the region from the sprite instances of every picture, and repaints them.
void sprite_instances_drop_clipregion(const vqClipRegion& region);

// The attribute of the text style's font.
int text_font_attribute(vqState* L, vqAttribute attribute);
