// The pixel library doing the work of the drawing workloads, at the same sizes. Prints each
// workload's name and the milliseconds that one go takes, the best of five rounds.
#include <pixman.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Rows of 1920 pixels take 7680 bytes in each full-size image here, masks included.
constexpr int WIDTH = 1920;
constexpr int HEIGHT = 1080;

struct Image {
    std::vector<uint32_t> words;
    pixman_image_t* image;

    // `words` must stay declared before `image`: members are built in that order, and pixman draws
    // straight into this memory, not a copy. The stride is four bytes a pixel whatever the format.
    Image(pixman_format_code_t format, int width, int height, uint32_t fill)
        : words(size_t(width) * height, fill),
          image(pixman_image_create_bits(format, width, height, words.data(), width * 4)) {}
    // The destructor's body runs before the members go, so pixman lets go of the pixels while they
    // still exist.
    ~Image() { pixman_image_unref(image); }
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;
};

// The first call is not timed, so that caches and first-touched pages don't count against round
// one. Each round is averaged over `count` goes: with 400, the work runs 2001 times in all.
double milliseconds_per_go(int count, const std::function<void()>& work) {
    work();
    double best = 1e30;
    for (int round = 0; round < 5; ++round) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < count; ++i)
            work();
        const std::chrono::duration<double, std::milli> spent =
            std::chrono::steady_clock::now() - start;
        best = std::min(best, spent.count() / count);
    }
    return best;
}

void report(const char* name, int count, const std::function<void()>& work) {
    std::printf("%s %.4f\n", name, milliseconds_per_go(count, work));
}

} // namespace

int main() {
    Image target(PIXMAN_x8r8g8b8, WIDTH, HEIGHT, 0x204060);
    Image source(PIXMAN_x8r8g8b8, WIDTH, HEIGHT, 0x806040);
    Image small(PIXMAN_x8r8g8b8, 1280, 720, 0x102030);

    // Masks: even, as a box's transparency, and one that changes along each row.
    Image mask(PIXMAN_a8, WIDTH, HEIGHT, 0);
    auto* bytes = reinterpret_cast<uint8_t*>(mask.words.data());
    // An a8 pixel is one byte, so only the first 1920 of a row's 7680 bytes are used. Coverage
    // climbs from 0 at x = 0 through 127 at x = 960 to 255 at x = 1919.
    for (int y = 0; y < HEIGHT; ++y)
        for (int x = 0; x < WIDTH; ++x)
            bytes[size_t(y) * WIDTH * 4 + x] = uint8_t(x * 255 / (WIDTH - 1));
    Image half(PIXMAN_a8, WIDTH, HEIGHT, 0x80808080);
    const pixman_color_t blue{0x3333, 0x6666, 0xCCCC, 0xFFFF};
    pixman_image_t* colour = pixman_image_create_solid_fill(&blue);

    const pixman_box32_t whole{0, 0, WIDTH, HEIGHT};
    report("fill", 400,
           [&] { pixman_image_fill_boxes(PIXMAN_OP_SRC, target.image, &blue, 1, &whole); });
    report("copy", 400, [&] {
        pixman_image_composite32(PIXMAN_OP_SRC, source.image, nullptr, target.image, 0, 0, 0, 0, 0,
                                 0, WIDTH, HEIGHT);
    });
    report("fill-alpha", 200, [&] {
        pixman_image_composite32(PIXMAN_OP_OVER, colour, half.image, target.image, 0, 0, 0, 0, 0, 0,
                                 WIDTH, HEIGHT);
    });
    // The source format has no alpha and counts as opaque, so the mask alone decides the blend.
    report("copy-alpha", 200, [&] {
        pixman_image_composite32(PIXMAN_OP_OVER, source.image, mask.image, target.image, 0, 0, 0, 0,
                                 0, 0, WIDTH, HEIGHT);
    });

    // 1280 x 720 over 1920 x 1080: each target pixel steps two thirds of a source pixel.
    pixman_transform_t scale;
    // The transform leads from target to source, hence 2/3 and not 3/2. In 16.16 fixed point that
    // is 131072 / 3 = 43690, rounded down.
    pixman_transform_init_scale(&scale, pixman_int_to_fixed(2) / 3, pixman_int_to_fixed(2) / 3);
    pixman_image_set_transform(small.image, &scale);
    for (const auto& [name, filter] : {std::pair{"scale-plain", PIXMAN_FILTER_NEAREST},
                                       std::pair{"scale-smooth", PIXMAN_FILTER_BILINEAR}}) {
        pixman_image_set_filter(small.image, filter, nullptr, 0);
        report(name, 100, [&] {
            pixman_image_composite32(PIXMAN_OP_SRC, small.image, nullptr, target.image, 0, 0, 0, 0,
                                     0, 0, WIDTH, HEIGHT);
        });
    }

    pixman_image_unref(colour);
}
