/*
 * Makes, finds and removes the buttons of the background picture that is the current output, and
 * tests whether a point hits one. A new button is filled in completely before it joins the
 * picture's list, because reading its events table can run script code that alters the same list.
 * The list stays in order of serial, oldest first, which the event code relies on. Layer buttons
 * hold their layer weakly, so they have to be checked for a layer that has gone.
 */
#include "event/buttons.h"

#include "display/geometry.h"
#include "event/commands.h"
#include "event/input.h"
#include "platform/debug.h"
#include "runtime/command.h"
#include "scene/layers/collision.h"

namespace {

// The dump prints this constant, so its output does not change with the struct.
constexpr int DUMPED_RECORD_SIZE = 100;

uint64_t last_serial = 0;

// The cheap tests on the rectangle and the clip come first; the layer's bitmap is fetched only for
// an exact button.
bool layer_hit_test(const vqLayer& layer, vqPoint point, bool exact) {
    const vqDrawRequest& request = *layer.display;
    if (!request.screen.contains(point) || (request.clip && !request.clip->admits(point)))
        return false;
    if (!exact)
        return true;
    const vqPicture picture = layer_get_source_bitmap(layer, request);
    // The point is tested as a 1x1 rectangle against the layer's pixels. An empty bitmap is never
    // hit.
    return !picture.size().empty() &&
           collision_test_pixels({request.screen, picture, request.part}, {rect_at(point, {1, 1})});
}

bool is_attached(const std::shared_ptr<vqBGPicButton>& button, const vqLayer& layer) {
    // A layer that has gone locks to null, which equals no layer's address.
    return button->layer.lock().get() == &layer;
}

// The picture whose buttons the commands mean.
vqResult<vqBGPic*> button_target() {
    const vqObjectType kind = current_output.display->output_kind;
    if (kind != vqObjectType::Display && kind != vqObjectType::BGPic)
        return ERR_BUTTON_NEEDS_BGPIC;
    return current_output.target;
}

void button_free(vqBGPic& bgpic, vqObjectId id) {
    std::erase_if(bgpic.buttons, [id](const auto& button) { return button->id == id; });
}

// The pointer belongs to the picture's list and is good only until the button is removed.
vqResult<vqBGPicButton*> only_button_arg(vqState* L) {
    rt_check_arg_count(L, 1, 1);
    const vqObjectId id = rt_get_object_id_arg(L, 1);
    for (const auto& button : VQ_TRY(button_target())->buttons)
        if (button->id == id)
            return button.get();
    return id.is_automatic() ? ERR_OBJECT_NOT_FOUND
                             : error_with_arg(ERR_BUTTON_NOT_FOUND, id.number);
}

// The table of callbacks, and the user data after it.
vqError read_callback_args(vqState* L, int table, vqBGPicButton& button) {
    vm_check_table(L, table);
    bool has_any = false;
    // The index is the vqButtonEvent value: the field "onmousedown" goes to slot 2, LeftDown.
    for (size_t index = 0; index < BUTTON_ACTIONS.size(); ++index) {
        if (!rt_push_field(L, table, rt_str_lower(BUTTON_ACTIONS[index]).c_str()))
            continue;
        vm_check_function(L, -1);
        button.callbacks[index] = vqReference(L, -1);
        vm_pop(L);
        has_any = true;
    }
    button.userdata = vqReference(L, table + 1);
    // A table with none of the known fields is refused, as its button could never call anything.
    return has_any ? VQ_OK : ERR_WRONG_USAGE;
}

vqError read_simple_button(vqState* L, const vqBGPic& target, vqBGPicButton& button) {
    const vqPoint position = rt_get_point_args(L, 3);
    const vqSize size = rt_get_size_args(L, 5);
    if (size.empty())
        return ERR_WRONG_USAGE;
    // The area is kept in the picture's own coordinates, so hit tests have to undo the display's
    // scaling first.
    button.area = rect_at(gfx_resolve_position_in(target.script.size, position, size), size);
    return read_callback_args(L, 7, button);
}

// A layer button's layer must lie on the picture and have no button there yet.
vqError check_layer_free(const vqBGPic& target, const vqBGPicButton& button) {
    const std::shared_ptr<vqLayer> layer = button.layer.lock();
    if (!layer || std::ranges::find(target.layers, layer) == target.layers.end())
        return ERR_LAYER_RANGE;
    if (std::ranges::any_of(target.buttons,
                            [&](const auto& other) { return is_attached(other, *layer); }))
        return ERR_WRONG_USAGE;
    return VQ_OK;
}

vqError read_layer_button(vqState* L, const vqBGPic& target, vqBGPicButton& button) {
    vqLayer* layer = layers_get_by_position(target, layers_check_layer_arg(L, 3));
    if (!layer)
        return ERR_LAYER_RANGE;
    button.type = LAYERBUTTON;
    button.layer = layer->weak_from_this();
    button.exact = rt_get_int_arg(L, 4) != 0;
    button.when_hidden = rt_get_int_arg(L, 5) != 0;
    // Checked before the events are read, and again in cmd_make_button, since reading them can run
    // script code.
    VQ_TRY(check_layer_free(target, button));
    return read_callback_args(L, 6, button);
}

} // namespace

bool button_is_active(const vqBGPicButton& button) {
    // A simple button needs only its flag. A layer button also needs a living layer that is
    // visible or may work while hidden.
    if (!button.enabled || button.type == SIMPLEBUTTON)
        return button.enabled;
    const std::shared_ptr<vqLayer> layer = button.layer.lock();
    return layer && (!layer->hidden || button.when_hidden);
}

// Does not ask whether the button is active; callers check that as well.
bool button_hit_test(const vqDisplay& display, vqPoint point, const vqBGPicButton& button) {
    const std::shared_ptr<vqLayer> layer = button.layer.lock();
    if (!layer)
        return button.area.contains(event_unscale(display, point));
    // Under layer scaling a layer is already where the window shows it.
    return layer_hit_test(*layer, display.auto_scaling() ? event_unscale(display, point) : point,
                          button.exact);
}

void button_remove_for_layer(vqBGPic& bgpic, const vqLayer& layer) {
    std::erase_if(bgpic.buttons, [&](const auto& button) { return is_attached(button, layer); });
}

// MakeButton(id, #SIMPLEBUTTON, x, y, width, height, events[, userdata])
// MakeButton(id, #LAYERBUTTON, layer, exact, when hidden, events[, userdata])
int cmd_make_button(vqState* L) {
    rt_check_arg_count(L, 6, 8);
    const vqObjectId id = rt_get_new_id_arg(L, 1);
    const int32_t type = rt_get_int_arg(L, 2);
    // The button goes on the picture that is the target now, which holds its layer, whatever the
    // script code of the events table shows, selects or frees meanwhile.
    const std::shared_ptr<vqBGPic> target = bgpic_list().share(*VQ_TRY(button_target()));
    // The old button of this identifier goes before the arguments are read, so it is gone even
    // when the call then fails.
    button_free(*target, id);

    const auto button = std::make_shared<vqBGPicButton>();
    VQ_TRY(type == SIMPLEBUTTON  ? read_simple_button(L, *target, *button)
           : type == LAYERBUTTON ? read_layer_button(L, *target, *button)
                                 : ERR_WRONG_USAGE);
    // That code may also have made a button of this identifier, or removed the layer or given it a
    // button.
    button_free(*target, id);
    if (type == LAYERBUTTON)
        VQ_TRY(check_layer_free(*target, *button));
    button->id = id;
    // Counting up before use makes the first serial 1, which leaves 0 free to mean no button.
    // Serials are not reused, so a freed button cannot be mistaken for a newer one.
    button->serial = ++last_serial;
    // Appending keeps the serials rising along the list; vqHoverScan would miss buttons in any
    // other order.
    target->buttons.push_back(button);
    return rt_return_new_id(L, id);
}

// DeleteButton(id)
int cmd_delete_button(vqState* L) {
    // Copies the identifier, because the record it comes from is destroyed by the next line.
    const vqObjectId id = VQ_TRY(only_button_arg(L))->id;
    button_free(*current_output.target, id);
    return 0;
}

// EnableButton(id)
int cmd_enable_button(vqState* L) {
    VQ_TRY(only_button_arg(L))->enabled = true;
    return 0;
}

// DisableButton(id)
int cmd_disable_button(vqState* L) {
    // The button keeps its place in the list and its callbacks, so enabling it again needs nothing
    // more.
    VQ_TRY(only_button_arg(L))->enabled = false;
    return 0;
}

// DumpButtons()
int cmd_dump_buttons(vqState* L) {
    rt_check_arg_count(L, 0, 0);
    const vqBGPic& target = *current_output.target;
    plat_debug_print(text_format(
        "BUTTON SYSTEM INFO - BGPIC: %d (%p)\nsizeof(vqBGPicButton): %d\nButtons: %zu\n",
        target.id.number, static_cast<const void*>(&target), DUMPED_RECORD_SIZE,
        target.buttons.size()));
    int position = 0;
    for (const auto& button : std::views::reverse(target.buttons)) {
        // The corners are inclusive: x = 10 and width = 20 print X2 as 29. A layer button, with
        // its area of 0, prints -1.
        const auto [x, y, width, height] = button->area;
        plat_debug_print(text_format("(%d) Type: %d - X1: %d - Y1: %d - X2: %d - Y2: %d\n",
                                     ++position, button->type, x, y, x + width - 1,
                                     y + height - 1));
    }
    return 0;
}
