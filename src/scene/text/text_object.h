// Text objects: formatted text that is rendered once and kept under an identifier.
//
// Unlike a brush, one remembers its text, so scaling and turning render it anew.
#pragma once

#include "image/image_object.h"
#include "scene/text/request.h"

struct vqTextObject : vqImageObject {
    vqPicture picture;     // with a mask or an alpha plane; replaced, never drawn into
    vqSize size;           // the picture's
    vqPoint offset;        // to be added to the position at which the text is shown
    vqTextRequest request; // its given size is that of the first rendering
    vqTransform transform; // what ScaleTextObject and RotateTextObject have done

    vqPicture image(int32_t) const override { return picture; }
};

vqResult<vqTextObject*> textobj_find(vqObjectId id, Retired retired = Retired::Skipped);
std::shared_ptr<vqTextObject> textobj_share(const vqTextObject& object);

// Frees the retired objects that no layer shows any more.
void textobj_collect_garbage();

// The request of a text object's layer. Its draw() shows the object `id` at the given position.
struct vqTextObjectRequest : vqDrawRequest {
    std::shared_ptr<vqDrawRequest> clone() const override;
    vqError draw(vqObjectType type, vqObjectId id, const vqTransform& transform,
                 const vqDrawOrder& order) override;
};

// Makes a layer of the object, as layer_create does. `position` is resolved, and without the
// object's offset.
vqResult<vqLayer*> layer_create_textobj(const vqTextObject& object, vqPoint position,
                                        const vqDrawOrder& order,
                                        const vqTransform& transform = {});
