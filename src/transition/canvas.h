// What an effect draws on, in the coordinates of the new image.
//
// In direct mode that is the display itself. In layer mode it is a picture that the layer shows in
// place of its own, whose mask or alpha plane says how much has arrived, so that the layer can be
// moved, covered and tinted meanwhile. An effect rarely needs to know which.
//
// Everything is clipped, but a piece with a negative source position draws nothing. An effect never
// shows anything: the canvas notes what a frame touched, and the driver presents that once.
#pragma once

#include <memory>

#include "display/blit/blit.h"

struct vqBGPic;
struct vqDisplay;
struct vqLayer;

// What the driver has prepared for a transition.
struct vqStage {
    vqDisplay* display = nullptr;
    std::shared_ptr<vqBGPic> scene; // the output target when the transition began
    vqPicture image;
    vqSize size;      // of the image, which is absent when an effect moves the layer itself
    vqPoint position; // on the output target
    std::shared_ptr<vqBitmap> old_picture;
    std::shared_ptr<vqLayer> layer;
    // What the layer shows of its own, as the image was last taken from it. With an emulated
    // background picture the image is that with a copy of its bitmap, which receives the scene.
    vqPicture layer_image;
    std::shared_ptr<vqBGPic> emulated_bgpic; // whose scene the image holds
    bool is_bgpic = false;
    bool layer_mode = false;
    bool reverse = false;
};

// The scenes on either side of an emulated change of background picture.
struct vqScenes {
    bool old_picture = false;
    bool image = false;
};

class vqCanvas {
public:
    explicit vqCanvas(const vqStage& stage) : stage_(stage) {}

    // What is drawn from.

    const vqPicture& image() const { return stage_.image; }
    vqSize size() const { return stage_.size; }
    vqRect bounds() const { return rect_of(stage_.size); }

    // What lay under the image. It is there when the effect's line of the table asks for it.
    const vqBitmap& old_picture() const { return *stage_.old_picture; }

    bool layer_mode() const { return stage_.layer_mode; }

    // A layer is leaving. In direct mode the image is then the scene without it, and arrives as any
    // other; in layer mode it is the layer's own, and there is the whole of it to take away.
    bool reverse() const { return stage_.reverse; }
    bool takes_away() const { return layer_mode() && reverse(); }

    // For an effect that moves the image or the layer by other means.
    const vqStage& stage() const { return stage_; }

    // With an emulated background picture, renders again those of the wanted scenes that have
    // changed, and says which. Otherwise nothing.
    vqScenes redraw_changed(vqScenes wanted);

    // Drawing.

    // A piece of the image in its place, or, when the effect takes away, a hole there.
    void reveal(vqRect piece);

    // A piece of any picture. In layer mode it replaces what was there, transparency and all; in
    // direct mode it is drawn over it.
    void draw(vqPictureRef source, vqBlitArea area);

    // The same for all of a picture, or for its part `piece`, in its place.
    void draw(vqPictureRef source) { draw(source, bounds()); }
    void draw(vqPictureRef source, vqRect piece) { draw(source, blit_in_place(piece)); }

    // `from` of a bitmap, stretched without smoothing over `to`. Nothing if either is empty.
    void draw_scaled(const vqBitmap& source, vqRect from, vqRect to);

    void fill(vqRect rect, uint32_t colour);

    // Composing, for what is transparent and drawn more than once. In direct mode these need
    // the old picture, and work in a copy of it that the calls above know nothing of.

    // As draw, but in either mode it is what lay underneath that shows through.
    void compose(vqPictureRef source, vqBlitArea area);

    // The same for `from` of the image, stretched as by draw_scaled.
    void compose_scaled(vqRect from, vqRect to);

    // Lays a piece over what has been composed, adding to a layer's mask or alpha plane.
    void overlay(vqPictureRef source, vqBlitArea area);

    // Brings back what lay underneath.
    void erase(vqRect rect);

    // Layer mode only.

    // The layer's picture, to be changed by hand within `rect`. Of a mask and an alpha plane it has
    // the alpha plane when the image has one or the effect fades, else, unless the effect covers
    // the full target, the mask.
    const vqPicture& change_layer(vqRect rect);

    // Back to before the first frame: empty or, when the effect takes away, the whole image.
    void reset();

    // For the driver.

    // Gives the layer a new picture, as reset leaves it.
    void attach_layer_picture(bool with_alpha, bool with_mask);

    // Gives the same picture to a layer that has been rendered anew.
    void reattach_layer_picture();

    // Lets the layer show its own picture again.
    void detach_layer_picture();

    // Fills what has been revealed so far from the image as it is now.
    void renew_revealed();

    // Where (0, 0) lies on the target in direct mode.
    void set_origin(vqPoint origin) { origin_ = origin; }

    // Shows what has been drawn since the last call, or only forgets it.
    void present(bool show);

private:
    enum class Merge { No, Yes };

    void draw_direct(vqPictureRef source, vqBlitArea area);
    void draw_into_layer(vqPictureRef source, vqBlitArea area, Merge merge);
    bool scales_into_layer(const vqBitmap& source, vqRect to) const;
    void reveal_in_layer(vqRect rect);
    void make_opaque(vqRect rect);
    vqBitmap& composition();

    const vqStage& stage_;
    vqPoint origin_;

    vqPicture layer_picture_;
    std::shared_ptr<vqMask> revealed_;
    bool all_revealed_ = false; // then revealed_ has every bit set
    vqRect touched_;

    std::unique_ptr<vqBitmap> composition_;
    std::unique_ptr<vqBitmap> scaled_;
};

// How opaque each pixel of a picture is, whether it has a mask, an alpha plane or neither.
vqAlpha tfx_alpha_plane(vqPictureRef picture);
