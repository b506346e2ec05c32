// The Collision command.
#include "display/display.h"
#include "image/brush.h"
#include "runtime/command.h"
#include "scene/layers/collision.h"
#include "scene/layers/commands.h"
#include "scene/sprite/sprite.h"

namespace {

// Each reader takes one thing from the arguments at `index`, and moves that on.
using ColliderReader = vqResult<vqCollider> (*)(vqState* L, int& index);

// Takes four arguments. The collider gets no picture and no clip region, which makes it solid.
vqResult<vqCollider> read_box(vqState* L, int& index) {
    const vqPoint position = rt_get_point_args(L, index);
    const vqSize size = rt_get_size_args(L, index + 2);
    index += 4;
    return vqCollider{rect_at(position, size)};
}

// Layers are tested at the display's resolution.
vqResult<vqCollider> read_scaled_box(vqState* L, int& index) {
    // The box is given in unscaled coordinates, whereas layer_collider reports the area as
    // displayed. Without layer scaling the two agree.
    const auto [x, y, width, height] = VQ_TRY(read_box(L, index)).area;
    const vqDisplay& display = *current_output.display;
    if (!display.layer_scaling())
        return vqCollider{{x, y, width, height}};
    return vqCollider{{to_int32(x * display.scale_x), to_int32(y * display.scale_y),
                       to_int32(width * display.scale_x), to_int32(height * display.scale_y)}};
}

vqResult<vqCollider> read_brush(vqState* L, int& index) {
    const vqObjectId id = rt_get_object_id_arg(L, index);
    const vqPoint position = rt_get_point_args(L, index + 1);
    index += 3;
    const vqBrush& brush = *VQ_TRY(brush_find(id));
    // The collider takes the brush's picture along, so transparent parts do not hit.
    return vqCollider{rect_at(position, brush.size), brush.picture};
}

vqResult<vqCollider> read_sprite(vqState* L, int& index) {
    const vqSpriteInstance& instance =
        *VQ_TRY(sprite_find_instance(rt_get_object_id_arg(L, index++)));
    // The instance counts its frames from 1 and image() from 0, so frame 1 asks for image 0.
    return vqCollider{instance.area, instance.sprite->image(instance.frame - 1)};
}

vqResult<vqCollider> read_layer(vqState* L, int& index) {
    // Checked before the argument is read, so without layers this error comes before one about the
    // layer.
    if (!current_output.display->layers_on)
        return ERR_LAYERS_REQUIRED;
    return layer_collider(*VQ_TRY(layer_at(layers_check_layer_arg(L, index++))));
}

// Maps a type to the readers of its two sides. Object types and the mixed kinds share one range of
// numbers. The mixed kinds have a fixed order, with the box second, and a layer is paired with the
// scaled box reader so that both sides use the same coordinates.
constexpr struct {
    int32_t type;
    ColliderReader first;
    ColliderReader second;
} COLLISION_TYPES[] = {
    {static_cast<int32_t>(vqObjectType::Box), read_box, read_box},
    {static_cast<int32_t>(vqObjectType::Brush), read_brush, read_brush},
    {static_cast<int32_t>(vqObjectType::Layer), read_layer, read_layer},
    {static_cast<int32_t>(vqObjectType::Sprite), read_sprite, read_sprite},
    {BRUSH_VS_BOX, read_brush, read_box},
    {LAYER_VS_BOX, read_layer, read_scaled_box},
    {SPRITE_VS_BOX, read_sprite, read_box},
};

} // namespace

// Collision(type, first ..., second ...)
int cmd_collision(vqState* L) {
    rt_check_arg_count(L, 3, ANY_ARG_COUNT);
    const int32_t type = rt_get_int_arg(L, 1);
    for (const auto& kind : COLLISION_TYPES) {
        if (kind.type != type)
            continue;
        int index = 2;
        // The first reader must run first, since `index` tells the second where to go on. For a
        // brush against a box, arguments 2 to 4 are the brush and 5 to 8 the box. An error from
        // either reader ends the command.
        const vqCollider first = VQ_TRY(kind.first(L, index));
        const vqCollider second = VQ_TRY(kind.second(L, index));
        return rt_return_number(L, collision_test_pixels(first, second));
    }
    // Reached when the type is in no row of the table.
    return ERR_WRONG_USAGE;
}
