// A text on its way to the output, and what a text layer or a text object remembers of it.
//
// Plain text goes straight into the output's bitmap. Anything else is laid out into runs
// (layout.h), rasterised into a picture of its own (raster.h), fitted to the transform, and then
// shown or made a layer.
#pragma once

#include <optional>
#include <vector>

#include "display/display.h"
#include "scene/text/style.h"

// As the given x of a Print request: the text goes where its cursor is.
constexpr int32_t AT_CURSOR = POSITION_CENTER;

constexpr size_t MAX_TAB_STOPS = 32;

// In the tab order: the tab began a new line.
constexpr int32_t TAB_NEW_LINE = -1;

// What a layout decided, so that a rendering at another scale has the same lines.
struct vqLineBreaks {
    std::vector<int32_t> words;     // the words, counted from 0, that begin a new line
    std::vector<int32_t> tab_order; // for each tab the index of its stop, or TAB_NEW_LINE
};

constexpr bool is_text_type(vqObjectType type) {
    return type == vqObjectType::TextOut || type == vqObjectType::Print;
}

struct vqTextRequest : vqDrawRequest {
    vqTextStyle style;
    std::string text;      // with its format tags
    bool tags_off = false; // brackets are text
    int32_t align = POSITION_LEFT;

    // Print has all of these. For the other kinds the right margin is the wrap width, 0 for none.
    vqTextCursor cursor;
    std::vector<int32_t> tab_stops; // ascending

    // Whoever changes the text, the font, the cursor, a margin or the tab stops resets this.
    std::optional<vqLineBreaks> breaks;

    std::shared_ptr<vqDrawRequest> clone() const override;
    vqError draw(vqObjectType type, vqObjectId id, const vqTransform& transform,
                 const vqDrawOrder& order) override;
};

// Draws the text at its given position, which may be a special one. `type` is TextOut or Print,
// which also moves the display's cursor.
vqError text_render_formatted(const vqTextRequest& request, vqObjectType type,
                              const vqTransform& transform = {}, const vqDrawOrder& order = {});

// The machine in which the tags look up constants such as #RED.
void text_set_machine(vqState* L);

struct vqTextImage {
    vqPicture picture;
    vqPoint offset; // from the text's position to the picture's corner; never positive
};

// For text objects: the text as it is, or through a transform, shown nowhere. The second leaves
// its line breaks in the request.
vqResult<vqTextImage> text_render_image(const vqTextRequest& request);
vqResult<vqTextImage> text_render_image(vqTextRequest& request, vqTransform transform);

// The Rerender of a text layer, or of a text object's layer with the object's request.
vqError text_rerender_layer(vqTextRequest& request, vqObjectType type, const vqTransform& transform,
                            const vqDrawOrder& order);

// What GetAttribute says of a text and its font, or ERR_UNKNOWN_ATTRIBUTE.
int text_request_attribute(vqState* L, const vqTextRequest& request, vqAttribute attribute);
