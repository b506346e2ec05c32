/*
 * Decodes a picture file held in memory and copies the result out of SDL's surface into plain
 * vectors. load_surface finds the loader for the given format and runs it; host_decode_picture
 * then keeps pens and palette for an 8-bit surface that has a palette, and turns the rest into
 * 32-bit pixels through true_color_pixels. A file that yields no surface gives nothing, while
 * running out of memory throws std::bad_alloc.
 */
#include "host/picture_decoder.h"

#include <SDL.h>

#include <array>
#include <cerrno>
#include <memory>

#include "base/memory.h"
#include "host/shared_library.h"

namespace {

using Format = vqHostPictureFormat;
using SurfacePtr = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

// The handlers are looked up by name and skipped if absent, so a library without them still works.
// A null handler keeps libtiff silent.
void* open_image_library() {
    void* library = host_open_library("libSDL2_image-2.0.so.0");
    // libtiff would otherwise comment on files on standard error.
    for (const char* name : {"TIFFSetWarningHandler", "TIFFSetErrorHandler"})
        if (auto* set_handler = host_find_function<void*(void*)>(library, name))
            set_handler(nullptr);
    return library;
}

// Each format goes straight to its own loader, so that no file reaches one whose header was not
// checked.
const char* loader_name(Format format) {
    switch (format) {
    case Format::BMP:
        return "IMG_LoadBMP_RW";
    case Format::Icon:
        return "IMG_LoadICO_RW";
    case Format::JPEG:
        return "IMG_LoadJPG_RW";
    case Format::PCX:
        return "IMG_LoadPCX_RW";
    case Format::PNG:
        return "IMG_LoadPNG_RW";
    case Format::PNM:
        return "IMG_LoadPNM_RW";
    case Format::QOI:
        return "IMG_LoadQOI_RW";
    case Format::TIFF:
        return "IMG_LoadTIF_RW";
    case Format::WebP:
        return "IMG_LoadWEBP_RW";
    }
    return "";
}

SurfacePtr load_surface(vqByteView file, Format format) {
    // Opened by the first call only; whatever that returned is kept for the rest of the run.
    static void* const library = open_image_library();
    SurfacePtr surface(nullptr, SDL_FreeSurface);
    auto* load = host_find_function<SDL_Surface*(SDL_RWops*)>(library, loader_name(format));
    if (!load || !mem_fits(std::ssize(file)))
        return surface;
    // The loaders tell a damaged file from memory that ran out only by what the allocator left.
    errno = 0;
    // The stream reads the caller's bytes in place. The loaders leave it open, so it is closed
    // here whether or not they succeed. An empty file gets no stream and so ends as no surface.
    if (SDL_RWops* stream = SDL_RWFromConstMem(file.data(), static_cast<int>(file.size()))) {
        surface.reset(load(stream));
        SDL_RWclose(stream);
    }
    // errno counts only when there is no surface, because a successful load may leave any value in
    // it.
    if (!surface && errno == ENOMEM)
        throw std::bad_alloc();
    return surface;
}

// The surface's pixels as they are stored, each the size of a T.
template <typename T>
std::vector<T> copy_rows(const SDL_Surface& surface) {
    // T must be as wide as one stored pixel. The pitch is in bytes and may include padding: with
    // pens 3 wide and a pitch of 4, row 1 is read from byte 4 and written to element 3.
    std::vector<T> values = mem_alloc<T>(vqSize{surface.w, surface.h}.area());
    const auto* rows = static_cast<const uint8_t*>(surface.pixels);
    for (int64_t y = 0; y < surface.h; ++y)
        SDL_memcpy(&values[y * surface.w], rows + y * surface.pitch, surface.w * sizeof(T));
    return values;
}

// The caller has checked that there is a palette and that a pen takes one byte.
void take_pens(SDL_Surface& surface, vqHostPicture& picture) {
    picture.pens = copy_rows<uint8_t>(surface);
    const SDL_Palette& palette = *surface.format->palette;
    for (const SDL_Color& color : std::span(palette.colors, std::clamp(palette.ncolors, 0, 256)))
        picture.palette.push_back(color.r << 16 | color.g << 8 | color.b);
    // For a surface with a palette the colour key is a pen number. SDL reports an error when no
    // key is set, and transparent_pen then stays empty.
    if (uint32_t pen = 0; SDL_GetColorKey(&surface, &pen) == 0 && pen <= UINT8_MAX)
        picture.transparent_pen = pen;
}

// A grey PNG with a transparent shade arrives as pairs of grey and alpha under a wrong label.
std::vector<uint32_t> grey_alpha_pixels(const SDL_Surface& surface) {
    // The multiplication copies the grey into all three channels: grey 0x40 with alpha 0x80
    // becomes 0x80404040.
    std::vector<uint32_t> pixels;
    for (const auto [grey, alpha] : copy_rows<std::array<uint8_t, 2>>(surface))
        pixels.push_back(uint32_t{alpha} << 24 | grey * 0x010101);
    return pixels;
}

// A four-channel JPEG arrives as it is stored: inverted cyan, magenta, yellow and black.
std::vector<uint32_t> ink_pixels(const SDL_Surface& surface) {
    // Inverted ink is light, so cyan reads as red and black as a common brightness: red 200 with
    // light 128 gives 200 * 128 / 255 = 100.
    std::vector<uint32_t> pixels;
    for (const auto [red, green, blue, light] : copy_rows<std::array<uint8_t, 4>>(surface))
        pixels.push_back(0xFF000000 | red * light / 255 << 16 | green * light / 255 << 8 |
                         blue * light / 255);
    return pixels;
}

// Divides each channel by alpha, rounding to nearest: 64 at alpha 128 becomes (64 * 255 + 64) /
// 128 = 128. Alpha 0 must return early, as it cannot divide. The limit of 255 keeps a channel
// larger than its alpha from spilling into the next one.
uint32_t unpremultiplied(uint32_t pixel) {
    const uint32_t alpha = pixel >> 24;
    if (alpha == 0 || alpha == 255)
        return pixel;
    const auto channel = [&](int shift) {
        return std::min(((pixel >> shift & 0xFF) * 255 + alpha / 2) / alpha, 255u) << shift;
    };
    return alpha << 24 | channel(16) | channel(8) | channel(0);
}

std::vector<uint32_t> true_color_pixels(SDL_Surface& surface, Format format) {
    // Both special cases must come before the conversion, which would believe the surface's own
    // description of its pixels.
    if (format == Format::PNG && surface.format->BytesPerPixel == 2)
        return grey_alpha_pixels(surface);
    if (format == Format::JPEG && surface.format->BytesPerPixel == 4)
        return ink_pixels(surface);

    // ARGB8888 describes a whole 32-bit value, so the copied numbers read 0xAARRGGBB on either
    // byte order.
    const SurfacePtr converted(SDL_ConvertSurfaceFormat(&surface, SDL_PIXELFORMAT_ARGB8888, 0),
                               SDL_FreeSurface);
    if (!converted)
        throw std::bad_alloc();
    std::vector<uint32_t> pixels = copy_rows<uint32_t>(*converted);
    if (format == Format::TIFF)
        std::ranges::transform(pixels, pixels.begin(), unpremultiplied);
    return pixels;
}

} // namespace

std::optional<vqHostPicture> host_decode_picture(vqByteView file, vqHostPictureFormat format) {
    const SurfacePtr surface = load_surface(file, format);
    // From here on there is at least one pixel, which copy_rows needs to take the address of a
    // row.
    if (!surface || surface->w <= 0 || surface->h <= 0)
        return std::nullopt;

    vqHostPicture picture{.size = {surface->w, surface->h}};
    if (surface->format->palette && surface->format->BitsPerPixel == 8)
        take_pens(*surface, picture);
    else
        picture.pixels = true_color_pixels(*surface, format);
    return picture;
}
