// The object renderer: the road of every brush, anim frame and piece of a background picture.
//
// It finds the object, resolves positions, checks the source rectangle and applies the options.
// With layers on the drawing becomes a layer; otherwise it goes into the current output target.
#pragma once

#include "image/draw/request.h"
#include "image/image_object.h"

struct vqObjectDrawing {
    vqObjectType type = vqObjectType::Brush; // or BrushPart, Anim, BGPicPart
    vqObjectId id;                           // for BGPicPart, number -1 is the shown picture
    int32_t frame = 0;                       // of an anim, from 0
    vqRect part;                             // for the two kinds of part
    vqPoint position;                        // for BGPicPart, -1 is the part's own coordinate
    bool with_layers = false;                // BGPicPart: together with the picture's layers

    // The transform is the one given, else that of the options argument, if there is one.
    const vqTransform* transform = nullptr;
    vqState* L = nullptr;
    int options_arg = 0;

    vqDrawOrder order;
};

// What a drawing draws, once it is found.
struct vqDrawSource {
    std::shared_ptr<vqImageObject> object;
    vqPicture picture;
    vqRect part;
    bool temporary = false; // the picture was made for this drawing, so a layer has to keep it
    vqSize drawn_size;      // when the object is meant to have another size than its picture
    int32_t frame_count = 0;
    int32_t frame_delay = 0;
};

vqError gfx_draw_object(const vqObjectDrawing& drawing);

// Finds the picture of a part and checks the part as the two calls below do, and changes nothing.
vqError gfx_check_bgpic_part(const vqObjectDrawing& drawing);

// For a transition with layers off: nothing is drawn, and the part, cut to its picture, comes back
// as a bitmap of its own.
vqResult<std::shared_ptr<vqBitmap>> gfx_take_bgpic_part(const vqObjectDrawing& drawing);

// The last step of any drawing command. With layers off, it draws `area` of the picture into the
// output. With layers on, the picture has just become the top layer, and that is shown.
void gfx_show_drawing(vqPictureRef picture, vqBlitArea area);

// The request of the layers that gfx_draw_object makes.
struct vqImageRequest : vqDrawRequest {
    int32_t frame_count = 0; // anims
    int32_t frame_delay = 0;

    std::shared_ptr<vqDrawRequest> clone() const override;
    vqError draw(vqObjectType type, vqObjectId id, const vqTransform& transform,
                 const vqDrawOrder& order) override;
};
