/*
 * Supplies the graphics library's constants from one compile-time table that pairs script names
 * with numbers. Its rows take their values from enums and named constants in the included headers,
 * but for a few that hold plain numbers, so a change in a header reaches scripts without an edit
 * here. graphics_library_open fetches the table through graphics_constants and registers it along
 * with the commands. Nothing here is computed or changed at run time.
 */
#include "display/graphics/constants.h"

#include "display/async_draw.h"
#include "display/bitmap/save.h"
#include "display/frame_pacing.h"
#include "display/geometry.h"
#include "display/graphics/pointers.h"
#include "display/scene.h"

namespace {

// SHAPE and MASK carry the same object type, so a script that tests for one also matches the
// other. The cast makes NO_TRANSPARENCY enter the table as an unsigned word and so never as a
// negative number, whereas NONE is a plain -1.
constexpr vqConstantDef CONSTANTS[] = {
    {"CENTER", POSITION_CENTER},
    {"LEFT", POSITION_LEFT},
    {"RIGHT", POSITION_RIGHT},
    {"TOP", POSITION_TOP},
    {"BOTTOM", POSITION_BOTTOM},
    {"LEFTOUT", POSITION_LEFTOUT},
    {"RIGHTOUT", POSITION_RIGHTOUT},
    {"TOPOUT", POSITION_TOPOUT},
    {"BOTTOMOUT", POSITION_BOTTOMOUT},
    {"KEEPASPRAT", KEEPASPRAT},
    {"USELAYERPOSITION", USELAYERPOSITION},

    {"BGPIC", vqObjectType::BGPic},
    {"BRUSH", vqObjectType::Brush},
    {"ANIM", vqObjectType::Anim},
    {"TEXTOBJECT", vqObjectType::TextObject},
    {"TEXTOUT", vqObjectType::TextOut},
    {"UNDO", vqObjectType::Undo},
    {"PRINT", vqObjectType::Print},
    {"BRUSHPART", vqObjectType::BrushPart},
    {"BGPICPART", vqObjectType::BGPicPart},
    {"DISPLAY", vqObjectType::Display},
    {"LAYER", vqObjectType::Layer},
    {"HIDEBRUSH", vqObjectType::HideBrush},
    {"INSERTBRUSH", vqObjectType::InsertBrush},
    {"HIDELAYER", vqObjectType::HideLayer},
    {"REMOVELAYER", vqObjectType::RemoveLayer},
    {"SHAPE", vqObjectType::Mask},
    {"MASK", vqObjectType::Mask},
    {"NEXTFRAME", vqObjectType::NextFrame},
    {"ALPHACHANNEL", vqObjectType::AlphaChannel},
    {"SPRITE", vqObjectType::Sprite},
    {"NEXTFRAME2", vqObjectType::NextFrame2},
    {"CLIPREGION", vqObjectType::ClipRegion},
    {"POINTER", vqObjectType::Pointer},
    {"ASYNCDRAW", vqObjectType::AsyncDraw},
    {"DOUBLEBUFFER", vqObjectType::DoubleBuffer},
    {"MEMORY", vqObjectType::Memory},
    {"EVENTHANDLER", vqObjectType::EventHandler},
    {"INTERVAL", vqObjectType::Interval},
    {"TIMEOUT", vqObjectType::Timeout},
    {"FONT", vqObjectType::Font},
    {"FILE", vqObjectType::File},
    {"DIRECTORY", vqObjectType::Directory},
    {"BRUSH_VS_BOX", BRUSH_VS_BOX},
    {"LAYER_VS_BOX", LAYER_VS_BOX},
    {"SPRITE_VS_BOX", SPRITE_VS_BOX},

    {"NOTRANSPARENCY", static_cast<uint32_t>(NO_TRANSPARENCY)},
    {"NONE", -1},
    {"NORMALSPEED", NORMALSPEED},
    {"FASTSPEED", FASTSPEED},
    {"SLOWSPEED", SLOWSPEED},
    {"DEFAULTSPEED", DEFAULTSPEED},
    {"LINEAR", 2},

    {"SNAPWINDOW", SNAPWINDOW},
    {"SNAPDISPLAY", SNAPDISPLAY},
    {"SNAPDESKTOP", SNAPDESKTOP},
    {"IMGFMT_BMP", IMGFMT_BMP},
    {"IMGFMT_PNG", IMGFMT_PNG},
    {"IMGFMT_JPEG", IMGFMT_JPEG},
    {"IMGFMT_GIF", IMGFMT_GIF},
    {"IMGFMT_ILBM", IMGFMT_ILBM},
    {"ANMFMT_GIF", 0},
    {"ANMFMT_MJPEG", 1},

    {"STDPTR_SYSTEM", STDPTR_SYSTEM},
    {"STDPTR_BUSY", STDPTR_BUSY},
    {"STDPTR_CUSTOM", STDPTR_CUSTOM},
    {"ADF_FX", vqAsyncDrawKind::Transition},
    {"ADF_MOVEOBJECT", vqAsyncDrawKind::MoveObject},
    {"ADF_ANIM", vqAsyncDrawKind::Anim},
};

} // namespace

// The span views a static array, so it stays valid for the whole run and the caller has nothing to
// free.
std::span<const vqConstantDef> graphics_constants() { return CONSTANTS; }
