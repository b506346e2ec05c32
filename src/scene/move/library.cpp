// The moveobject library: five commands that differ only in what they move.
#include "image/brush.h"
#include "image/output.h"
#include "runtime/command.h"
#include "scene/layers/layer.h"
#include "scene/move/engine.h"
#include "scene/sprite/sprite.h"
#include "scene/text/text_object.h"

namespace {

constexpr int OPTIONS_ARG = 6;

struct MoveRequest {
    vqObjectType type;
    vqObjectId id; // of a layer, its position
    vqMoveRoute route;
    int32_t frame_speed = NORMALSPEED;
    bool async = false;
};

bool has_frames(vqObjectType type) {
    return type == vqObjectType::Anim || type == vqObjectType::Sprite;
}

void read_option_table(vqState* L, MoveRequest& request) {
    request.route.effect = vqMoveEffect{rt_opt_int(L, OPTIONS_ARG, "fx").value_or(MOVE_STRAIGHT)};
    request.route.speed = rt_opt_int(L, OPTIONS_ARG, "speed").value_or(NORMALSPEED);
    request.frame_speed = rt_opt_int(L, OPTIONS_ARG, "animspeed").value_or(NORMALSPEED);
    request.async = rt_opt_bool(L, OPTIONS_ARG, "async").value_or(false);
}

void read_option_args(vqState* L, int count, MoveRequest& request) {
    int index = OPTIONS_ARG;
    const auto next = [&](int32_t fallback) {
        return index <= count ? rt_get_int_arg(L, index++) : fallback;
    };
    request.route.speed = next(NORMALSPEED);
    if (has_frames(request.type))
        request.frame_speed = next(NORMALSPEED);
    request.route.effect = vqMoveEffect{next(MOVE_STRAIGHT)};
}

MoveRequest move_object_parse(vqState* L, vqObjectType type) {
    const int count = rt_check_arg_count(L, 5, has_frames(type) ? 8 : 7);
    MoveRequest request = {.type = type,
                           .route = {rt_get_point_args(L, 2), rt_get_point_args(L, 4)}};
    request.id = type == vqObjectType::Layer ? vqObjectId{layers_check_layer_arg(L, 1)}
                                             : rt_get_object_id_arg(L, 1);
    if (count == OPTIONS_ARG && vm_type(L, OPTIONS_ARG) == VM_TYPE_TABLE) {
        read_option_table(L, request);
        // The table's script code may have moved the layer of that name.
        if (type == vqObjectType::Layer && vm_type(L, 1) == VM_TYPE_STRING)
            request.id = {layers_check_layer_arg(L, 1)};
    } else {
        read_option_args(L, count, request);
    }
    return request;
}

vqError take_brush(vqMoveSubject& subject) {
    const vqBrush& brush = *VQ_TRY(brush_find(subject.id));
    subject.locks.emplace_back(brush_share(brush));
    subject.size = brush.size;
    subject.picture = brush.picture;
    return VQ_OK;
}

vqError take_anim(vqMoveSubject& subject) {
    const vqAnim& anim = *VQ_TRY(anim_find(subject.id));
    subject.locks.emplace_back(anim_share(anim));
    subject.size = anim.size;
    subject.frame_count = anim.frame_count();
    subject.anim = &anim;
    return VQ_OK;
}

vqError take_text_object(vqMoveSubject& subject) {
    const vqTextObject& text = *VQ_TRY(textobj_find(subject.id));
    subject.locks.emplace_back(textobj_share(text));
    subject.size = text.size;
    subject.picture = text.picture;
    if (!current_output.display->layers_on) // a layer adds the offset by itself
        subject.offset = text.offset;
    return VQ_OK;
}

vqError take_layer(vqMoveSubject& subject) {
    if (!current_output.display->layers_on)
        return ERR_LAYERS_REQUIRED;
    vqLayer* layer = layers_get_by_position(*current_output.target, subject.id.number);
    if (!layer)
        return ERR_LAYER_RANGE;
    subject.layer = layer->shared_from_this();
    subject.size = layer->base->given.size();
    subject.anchor = layer->anchor;
    return VQ_OK;
}

vqError take_sprite(vqMoveSubject& subject) {
    const vqSprite& sprite = *VQ_TRY(sprite_find(subject.id));
    subject.locks.emplace_back(sprite_share(sprite));
    for (const auto& source : sprite.sources)
        subject.locks.emplace_back(source);
    subject.size = sprite.size;
    subject.frame_count = sprite.frame_count();
    return VQ_OK;
}

// A step longer than the whole way changes nothing on the way. But the swings about the target grow
// with it and end at a pixel a frame, so they would not come to rest for ages.
int32_t usable_speed(const vqMoveRoute& route) {
    if (route.effect != MOVE_BOUNCE && route.effect != MOVE_DAMPED)
        return route.speed;
    const int64_t longest = std::max(std::abs(int64_t{route.to.x} - route.from.x),
                                     std::abs(int64_t{route.to.y} - route.from.y));
    return static_cast<int32_t>(std::min(int64_t{route.speed}, longest));
}

vqPoint resolve_end(vqPoint position, const vqMoveSubject& subject) {
    if (subject.layer)
        position = layer_position_or(position, subject.layer->base->given.origin());
    return move_resolve_position(position, subject);
}

// `take` finds the object, locks it and describes it.
int move_command(vqState* L, vqObjectType type, vqError (*take)(vqMoveSubject&)) {
    const MoveRequest request = move_object_parse(L, type);
    VQ_TRY(type == vqObjectType::Sprite ? sprite_check_output() : output_check_nothing_selected());
    vqMoveRoute route = request.route;
    route.speed = VQ_TRY(move_resolve_speed(route.speed));

    vqMoveSubject subject = {.type = type, .id = request.id, .frame_speed = request.frame_speed};
    VQ_TRY(take(subject));
    route.from = resolve_end(route.from, subject);
    route.to = resolve_end(route.to, subject);
    if (route.from == route.to)
        return 0;
    route.speed = usable_speed(route);

    const auto move = std::make_shared<vqMoveObject>(std::move(subject), route);
    VQ_TRY(move->start());
    return request.async ? rt_return_id(L, asyncdraw_register(move)) : move->run_to_end();
}

// MoveBrush(id, x1, y1, x2, y2[, speed[, fx]]), or with a table in place of the last two
int cmd_move_brush(vqState* L) { return move_command(L, vqObjectType::Brush, take_brush); }

// MoveTextObject: as MoveBrush
int cmd_move_text_object(vqState* L) {
    return move_command(L, vqObjectType::TextObject, take_text_object);
}

// MoveLayer: as MoveBrush, with a layer's position or name
int cmd_move_layer(vqState* L) { return move_command(L, vqObjectType::Layer, take_layer); }

// MoveAnim(id, x1, y1, x2, y2[, speed[, anim speed[, fx]]]), or with a table for the last three
int cmd_move_anim(vqState* L) { return move_command(L, vqObjectType::Anim, take_anim); }

// MoveSprite: as MoveAnim
int cmd_move_sprite(vqState* L) { return move_command(L, vqObjectType::Sprite, take_sprite); }

constexpr vqLibReg COMMANDS[] = {
    {"MoveBrush", cmd_move_brush},
    {"MoveAnim", cmd_move_anim},
    {"MoveTextObject", cmd_move_text_object},
    {"MoveLayer", cmd_move_layer},
    {"MoveSprite", cmd_move_sprite},
};

constexpr vqConstantDef CONSTANTS[] = {
    {"BOUNCE", MOVE_BOUNCE},         {"SMOOTHOUT", MOVE_SMOOTHOUT},
    {"DAMPED", MOVE_DAMPED},         {"SINE", MOVE_SINE},
    {"BIGSINE", MOVE_BIGSINE},       {"LOWERCURVE", MOVE_LOWERCURVE},
    {"UPPERCURVE", MOVE_UPPERCURVE},
};

} // namespace

vqError moveobject_library_open(vqState* L) {
    rt_register_library(L, "moveobject", COMMANDS, CONSTANTS);
    return VQ_OK;
}
