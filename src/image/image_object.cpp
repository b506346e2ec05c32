/*
 * Turns the attributes that a picture can answer into one number for the script: the size and the
 * transparent colour come from the caller, the two plane flags from the picture's own pointers.
 */
#include "image/image_object.h"

#include "runtime/results.h"

int picture_attribute(vqState* L, const vqPicture& picture, vqSize size, int32_t transparent_colour,
                      vqAttribute attribute) {
    switch (attribute) {
    case ATTRWIDTH:
        return rt_return_number(L, size.width);
    case ATTRHEIGHT:
        return rt_return_number(L, size.height);
    case ATTRTRANSPARENTCOLOR:
        return rt_return_number(L, transparent_colour);
    case ATTRHASMASK:
        return rt_return_number(L, picture.mask != nullptr);
    case ATTRHASALPHA:
        return rt_return_number(L, picture.alpha != nullptr);
    default:
        return ERR_UNKNOWN_ATTRIBUTE;
    }
}
