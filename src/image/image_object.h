// What brushes, background pictures, anims, text objects and sprites have in common.
//
// A layer does not copy the object that it shows, so the object must not change or vanish under
// it. The layer holds a share of it, so that the list's release() only retires it until the last of
// its layers has gone, and changing it first hands the layers a retired copy.
#pragma once

#include "display/bitmap/picture.h"
#include "image/scene.h"
#include "runtime/attributes.h"
#include "runtime/object_list.h"

struct vqImageObject : vqListedObject {
    virtual ~vqImageObject() = default;

    // What a layer or a sprite instance shows of it. Frames count from 0.
    virtual vqPicture image(int32_t frame) const = 0;
};

// Copy on modify. `clone(object, id)` adds a deep copy to the list and returns it.
template <typename T, typename Clone>
void layer_find_object_use(vqObjectList<T>& list, const T& object, Clone clone) {
    if (!list.is_shared(object) || !layer_refs_object(object))
        return;
    T& copy = clone(object, object_id_automatic());
    list.retire(copy);
    layers_repoint(object, list.share(copy));
}

// The object, not locked, and shown by no layer any more: ready to be changed.
template <typename T, typename Clone>
vqResult<T*> object_for_change(vqObjectList<T>& list, vqObjectId id, Clone clone) {
    T* object = VQ_TRY(list.require(id));
    VQ_TRY(object_check_unlocked(*object));
    layer_find_object_use(list, *object, clone);
    return object;
}

// What GetAttribute says of any of them, or ERR_UNKNOWN_ATTRIBUTE.
int picture_attribute(vqState* L, const vqPicture& picture, vqSize size, int32_t transparent_colour,
                      vqAttribute attribute);
