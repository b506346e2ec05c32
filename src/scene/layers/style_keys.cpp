/*
 * Reads the keys of a layer's own kind from a style table into a draw request, and writes such a
 * request back into a table. Each key list is a template that runs with either a Reader or a
 * Writer, so both directions use the same names and fields. On reading, the wanted type picks a
 * read function, which starts from a copy of the layer's request or a blank one and lays the keys
 * over it. The layer stays untouched, so a refused key leaves it as it was. The Reader's record of
 * keys found tells the caller whether to draw the layer anew.
 */
#include "scene/layers/style_keys.h"

#include "display/display.h"
#include "image/draw/shape.h"
#include "image/renderer.h"
#include "runtime/command.h"
#include "scene/anim/anim.h"
#include "scene/text/text_object.h"

namespace {

using enum vqObjectType;

// The key tables below are functions that hand each key and its field to a Reader or a Writer.
// Both tell whether the key is in the table afterwards.

class Reader {
public:
    Reader(vqState* L, int table) : L(L), table(table) {}

    bool operator()(const char* key, int32_t& field) {
        return take(style_opt_int(L, table, key), field);
    }
    bool operator()(const char* key, uint32_t& field) {
        return take(style_opt_uint(L, table, key), field);
    }
    bool operator()(const char* key, vqObjectId& field) {
        return take(rt_opt_object_id(L, table, key), field);
    }

    bool both(const char* key, vqSize& field) {
        const auto side = style_opt_int(L, table, key);
        return take(side ? std::optional(vqSize{*side, *side}) : std::nullopt, field);
    }

    // Bits are added before others are cleared, so a bit named under both keys ends up off.
    // Without FORM_NORMAL among the new bits, a field of 6 given 1 and then cleared of 2 goes to 7
    // and then 5. FORM_NORMAL drops all earlier bits and whatever else came with it.
    void flags(const char* key, const char* clearing_key, uint32_t& field) {
        if (uint32_t more = 0; (*this)(key, more))
            field = more & FORM_NORMAL ? FORM_NORMAL : field | more;
        if (uint32_t fewer = 0; (*this)(clearing_key, fewer))
            field &= ~fewer;
    }

    // A missing key leaves the field alone, which is how values of the copied request survive.
    // `any` notes presence and not difference, so a key that repeats the current value still has
    // the layer drawn anew.
    template <typename T>
    bool take(std::optional<T> value, T& field) {
        if (value)
            field = std::move(*value);
        any |= value.has_value();
        return value.has_value();
    }

    // Pushes a field that has to be a table, if it is there.
    bool push_table(const char* key) {
        // On true the table stays on top of the stack, and the caller has to pop it.
        if (!rt_push_field(L, table, key))
            return false;
        vm_check_table(L, -1);
        return any = true;
    }

    vqState* const L;
    const int table;
    bool any = false;
};

// Answers true for each key, so conditions in the key lists never cut the writing short.
struct Writer {
    bool operator()(const char* key, int32_t field) const {
        rt_table_set_int(L, key, field);
        return true;
    }
    bool operator()(const char* key, vqObjectId field) const {
        rt_table_set_id(L, key, field);
        return true;
    }
    // The width stands for both sides, since the Reader sets them to the same number.
    bool both(const char* key, vqSize field) const { return (*this)(key, field.width); }
    // The whole mask goes under the first key; the clearing key has no meaning when reading back.
    void flags(const char* key, const char*, uint32_t field) const { (*this)(key, field); }

    vqState* L;
};

// Whether any was there.
bool part_keys(auto& keys, auto& request) {
    // Filling an array reads all four keys. Joining the calls with || would stop at the first key
    // found and lose the rest.
    const bool found[] = {keys("partx", request.part.x), keys("party", request.part.y),
                          keys("partwidth", request.given.width),
                          keys("partheight", request.given.height)};
    return std::ranges::count(found, true) > 0;
}

void shadow_and_edge_keys(auto& keys, auto& style) {
    keys("shadowdir", style.shadow_direction);
    keys("shadowcolor", style.shadow_colour);
    keys("shadowsize", style.shadow_size);
    keys("edgecolor", style.edge_colour);
    keys("edgesize", style.edge_size);
}

void text_style_keys(auto& keys, auto& style) {
    keys("color", style.colour);
    keys.flags("fontstyle", "fontstyleclear", style.flags);
    shadow_and_edge_keys(keys, style);
}

// Whether either was there.
bool margin_keys(auto& keys, auto& cursor) {
    // Read into a variable first, so that neither key is skipped when the other is there.
    const bool left = keys("leftmargin", cursor.left_margin);
    return keys("rightmargin", cursor.right_margin) || left;
}

void shape_style_keys(auto& keys, auto& shape) {
    auto& style = shape.style;
    keys("color", shape.colour);
    keys.flags("formstyle", "formstyleclear", style.form_style);
    shadow_and_edge_keys(keys, style);
    keys("fillstyle", style.fill_style);
    keys("gradientstyle", style.gradient_type);
    keys("gradientangle", style.gradient_angle);
    keys("gradientstartcolor", style.gradient_start_colour);
    keys("gradientendcolor", style.gradient_end_colour);
    keys("outlinethickness", style.outline_thickness);
    keys("texturebrush", style.texture_brush);
}

bool radii_keys(auto& keys, auto& shape) {
    const bool first = keys("radiusa", shape.radii.width);
    // The call stands left of && so that radiusb is taken even without radiusa. A layer that keeps
    // its type may change just one of them.
    return keys("radiusb", shape.radii.height) && first;
}

// Whether there was all that it takes to make this shape out of a layer of type `from`.
bool shape_geometry_keys(auto& keys, auto& shape, vqObjectType type, vqObjectType from) {
    // The answer counts only when the type changes. Radii carry over between the round shapes, so
    // a Circle becomes an Ellipse with no further keys, while an Arc made from it still needs both
    // angles. A Box or Line can do with the rectangle and defaults it starts with.
    switch (type) {
    case Box:
        keys("sizex", shape.given.width);
        keys("sizey", shape.given.height);
        keys("roundlevel", shape.round_level);
        return true;
    case Line:
        keys("thickness", shape.thickness);
        return true;
    case Circle:
        return keys.both("radius", shape.radii) || from == Ellipse || from == Arc;
    case Ellipse:
        return radii_keys(keys, shape) || from == Circle || from == Arc;
    case Arc: {
        const bool start = keys("startangle", shape.start_angle);
        const bool end = keys("endangle", shape.end_angle);
        keys("clockwise", shape.clockwise);
        return (radii_keys(keys, shape) || from == Circle) && start && end;
    }
    default:
        return false;
    }
}

bool is_image_type(vqObjectType type) {
    return type == Brush || type == BrushPart || type == BGPicPart;
}

// A copy of the layer's request or, when that is of another kind, a blank one at its position.
template <typename Request>
Request& start_request(vqRedrawing& redrawing, const vqLayer& layer, bool same_kind) {
    // `same_kind` has to be true only if the layer's request really is a Request, because the cast
    // at the end does not check it.
    if (same_kind) {
        redrawing.request = layer.base->clone();
    } else {
        redrawing.request = std::make_shared<Request>();
        redrawing.request->given = rect_at(layer.base->given.origin(), {});
    }
    return static_cast<Request&>(*redrawing.request);
}

// Whether there was one. A layer that changes its type has to be given one.
vqResult<bool> read_id(Reader& keys, vqRedrawing& redrawing, const vqLayer& layer) {
    const bool found = keys("id", redrawing.id);
    if (!found && redrawing.type != layer.type)
        return ERR_TOO_FEW_ARGUMENTS;
    return found;
}

vqError read_image(Reader& keys, vqRedrawing& redrawing, const vqLayer& layer) {
    auto& request = start_request<vqImageRequest>(redrawing, layer, redrawing.type == layer.type);
    VQ_TRY(read_id(keys, redrawing, layer));
    // Comes after read_id on purpose. A Brush layer given just partx counts as unchanged in type
    // there and keeps its own id; switching to BrushPart earlier would make the id compulsory.
    if (part_keys(keys, request) && redrawing.type == Brush)
        redrawing.type = BrushPart;
    return VQ_OK;
}

vqError read_anim(Reader& keys, vqRedrawing& redrawing, const vqLayer& layer) {
    auto& request = start_request<vqImageRequest>(redrawing, layer, layer.type == Anim);
    // Naming an id, even the present one, starts again at the first frame, with the frame count of
    // the animation found.
    if (VQ_TRY(read_id(keys, redrawing, layer))) {
        request.frame_count = VQ_TRY(anim_find(redrawing.id))->frame_count();
        request.frame = 0;
    }
    // Tables count frames from one and requests from zero: a stored 4 is offered as 5 unless the
    // key replaces it.
    int32_t frame = request.frame + 1;
    keys("frame", frame);
    request.frame = VQ_TRY(layer_choose_frame(frame, request.frame, request.frame_count));
    return VQ_OK;
}

vqError read_text_object(Reader& keys, vqRedrawing& redrawing, const vqLayer& layer) {
    // Called for the request it puts into `redrawing`; no key here changes a field of it.
    start_request<vqTextObjectRequest>(redrawing, layer, layer.type == TextObject);
    return read_id(keys, redrawing, layer).error();
}

// From the table on top of the stack, which is popped.
vqResult<std::vector<int32_t>> read_tab_stops(vqState* L) {
    std::vector<int32_t> stops;
    for (vm_raw_geti(L, -1, 0); vm_type(L, -1) != VM_TYPE_NIL; vm_raw_geti(L, -1, stops.size())) {
        // Refuses the entry that would bring the count up to MAX_TAB_STOPS, so a list holds at
        // most one fewer.
        if (stops.size() + 1 == MAX_TAB_STOPS)
            return ERR_INTERNAL_LIMIT;
        stops.push_back(to_int32(vm_check_number_named(L, -1, "tabs")));
        vm_pop(L);
    }
    // Takes off the nil that ended the loop and then the table itself.
    vm_pop(L, 2);
    std::ranges::sort(stops);
    return stops;
}

// Whether the lines have to be broken anew.
vqResult<bool> read_print_keys(Reader& keys, vqRedrawing& redrawing, vqTextRequest& request) {
    vqTextCursor& cursor = request.cursor;
    const bool margins = margin_keys(keys, cursor);
    if (cursor.left_margin < 0 || cursor.right_margin < 0)
        return ERR_WRONG_USAGE;

    const bool has_x = keys("cursorx", cursor.x);
    const bool has_y = keys("cursory", cursor.y);
    // Noted before the correction below, so the caller checks the position as it was given. With
    // margins 50 and 600, a cursorx of 20 is kept here as 20 while the request starts its line at
    // 50. A coordinate left out counts as 0 here.
    if (has_x || has_y)
        redrawing.cursor = {has_x ? cursor.x : 0, has_y ? cursor.y : 0};
    if (has_x && (cursor.x < cursor.left_margin || cursor.x > cursor.right_margin))
        cursor.x = cursor.left_margin;

    const bool tabs = keys.push_table("tabs");
    if (tabs)
        request.tab_stops = VQ_TRY(read_tab_stops(keys.L));
    return margins || has_x || has_y || tabs;
}

// Whether the font was named or sized.
vqResult<bool> read_font(Reader& keys, vqTextStyle& style) {
    // Starting from the present font lets either key stand alone: a fontsize by itself reopens the
    // same name at the new size.
    int32_t size = style.font->size;
    std::string name = style.font->key_name;
    const bool sized = keys("fontsize", size);
    if (!keys.take(rt_opt_filename(keys.L, keys.table, "font", vqLinkKind::Font), name) && !sized)
        return false;
    style.font = VQ_TRY(font_open_cached(name, size));
    return true;
}

vqError read_text(Reader& keys, vqRedrawing& redrawing, const vqLayer& layer) {
    const bool was_text = is_text_type(layer.type);
    auto& request = start_request<vqTextRequest>(redrawing, layer, was_text);
    if (!was_text) {
        // Text made from another kind of layer has no style to copy and takes the current one; a
        // Print also takes over the display's cursor with its margins.
        request.style = text_get_style();
        if (redrawing.type == Print)
            request.cursor = current_output.display->cursor;
    }

    text_style_keys(keys, request.style);
    bool relayout = false;
    if (redrawing.type == Print)
        relayout = VQ_TRY(read_print_keys(keys, redrawing, request));
    else
        keys("align", request.align);
    text_clamp_style(request.style);
    relayout |= VQ_TRY(read_font(keys, request.style));
    const bool has_text = keys.take(rt_opt_string(keys.L, keys.table, "text"), request.text);
    if (!has_text && !was_text)
        return ERR_TOO_FEW_ARGUMENTS;
    // Stored line breaks hold only for the text, font, margins, cursor and tab stops they were
    // worked out with. A new colour or alignment keeps them.
    if (relayout || has_text)
        request.breaks.reset();
    return VQ_OK;
}

// Whether there were any.
vqResult<bool> read_vertices(Reader& keys, vqShapeRequest& shape) {
    if (!keys.push_table("vertices"))
        return false;
    vqPolygon polygon = VQ_TRY(draw_read_polygon_points(keys.L, vm_get_top(keys.L)));
    vm_pop(keys.L);
    shape.vertices = std::move(polygon.vertices);
    // The bounds replace position and size together, so a position key read later starts from the
    // new polygon's origin.
    shape.given = polygon.bounds;
    return true;
}

vqError read_shape(Reader& keys, vqRedrawing& redrawing, const vqLayer& layer) {
    const bool was_shape = is_shape_type(layer.type);
    auto& shape = start_request<vqShapeRequest>(redrawing, layer, was_shape);
    if (!was_shape) {
        shape.style = draw_style();
        // The whole rectangle is taken over, not just the position, so a Box made from another
        // kind of layer has a size without sizex and sizey.
        shape.given = layer.base->given;
    }

    shape_style_keys(keys, shape);
    const bool complete = redrawing.type == Polygon
                              ? VQ_TRY(read_vertices(keys, shape))
                              : shape_geometry_keys(keys, shape, redrawing.type, layer.type);
    // A shape that keeps its type has the missing values in its copied request; a new type has
    // nowhere to get them from.
    if (!complete && redrawing.type != layer.type)
        return ERR_TOO_FEW_ARGUMENTS;
    draw_style_sanitize(shape.style);
    return VQ_OK;
}

void write_text(const Writer& keys, const vqTextRequest& request) {
    text_style_keys(keys, request.style);
    keys("align", request.align);
    margin_keys(keys, request.cursor);
    keys("fontsize", request.style.font->size);
    rt_table_set_string(keys.L, "text", request.text);
    rt_table_set_string(keys.L, "font", request.style.font->name);
}

void write_shape(const Writer& keys, const vqShapeRequest& shape, vqObjectType type) {
    shape_style_keys(keys, shape);
    // Writes nothing for a Polygon, whose points follow below.
    shape_geometry_keys(keys, shape, type, type);
    if (type != Polygon)
        return;
    std::vector<double> coordinates;
    // Flattened in order: the points (10, 20) and (30, 40) become 10, 20, 30, 40.
    for (const auto [x, y] : shape.vertices)
        coordinates.insert(coordinates.end(), {x, y});
    rt_table_set_numbers(keys.L, "vertices", coordinates);
    keys("numvertices", shape.vertices.size());
}

} // namespace

vqResult<vqRedrawing> layer_read_kind_keys(vqState* L, int table, const vqLayer& layer) {
    Reader keys(L, table);
    // Starts as the layer's own type, which stays when the table names none.
    auto type = static_cast<int32_t>(layer.type);
    keys("type", type);
    vqRedrawing redrawing = {vqObjectType{type}, layer.object_id()};

    if (is_image_type(redrawing.type))
        VQ_TRY(read_image(keys, redrawing, layer));
    else if (redrawing.type == Anim)
        VQ_TRY(read_anim(keys, redrawing, layer));
    else if (redrawing.type == TextObject)
        VQ_TRY(read_text_object(keys, redrawing, layer));
    else if (is_text_type(redrawing.type))
        VQ_TRY(read_text(keys, redrawing, layer));
    else if (is_shape_type(redrawing.type))
        VQ_TRY(read_shape(keys, redrawing, layer));
    // The request is filled in even if no key was found, because a table that asks for nothing at
    // all also has the layer rebuilt from it. A type outside the groups above leaves it null, and
    // the rebuild then does nothing.
    redrawing.changed = keys.any;
    return redrawing;
}

void layer_write_kind_keys(vqState* L, const vqLayer& layer) {
    const Writer keys{L};
    const vqDrawRequest& request = *layer.base;
    if (layer.type == Anim)
        keys("frame", request.frame + 1);
    // Layers without an object get no id key.
    if (layer.object)
        keys("id", layer.object_id());

    // The casts below rely on the layer's type always matching the kind of its base request.
    if (is_image_type(layer.type))
        part_keys(keys, request);
    else if (is_text_type(layer.type))
        write_text(keys, static_cast<const vqTextRequest&>(request));
    else if (is_shape_type(layer.type))
        write_shape(keys, static_cast<const vqShapeRequest&>(request), layer.type);
}
