// Decodes a picture once, ahead of the floor's launches, so that the floor itself decodes nothing: it only reads the
// pixels. Where a size is given that the picture is a whole number of times as large as, each pixel of it is the mean
// of the picture's pixels that it covers, as a copy of the size drawn is.
// Usage: unpack PICTURE.png OUT [WIDTHxHEIGHT]. OUT holds the width and height as two 32-bit numbers, then the rows of
// RGBA pixels from the top.

#include <png.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

// Each pixel the mean of the step by step pixels of the picture that it covers.
std::vector<png_byte> shrunk(const std::vector<png_byte>& pixels, std::uint32_t width, std::uint32_t step) {
    const std::uint32_t newWidth = width / step;
    const std::size_t newHeight = pixels.size() / 4 / width / step;
    std::vector<png_byte> scaled(std::size_t{newWidth} * newHeight * 4);
    for (std::size_t at = 0; at < scaled.size(); ++at) {
        const std::size_t channel = at % 4;
        const std::size_t x = at / 4 % newWidth;
        const std::size_t y = at / 4 / newWidth;
        std::uint32_t sum = 0;
        for (std::uint32_t dy = 0; dy < step; ++dy)
            for (std::uint32_t dx = 0; dx < step; ++dx)
                sum += pixels[((y * step + dy) * width + x * step + dx) * 4 + channel];
        scaled[at] = static_cast<png_byte>((sum + step * step / 2) / (step * step));
    }
    return scaled;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4)
        return 2;
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, argv[1]))
        return 1;
    png.format = PNG_FORMAT_RGBA;
    std::vector<png_byte> pixels(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, pixels.data(), 0, nullptr))
        return 1;
    std::array<std::uint32_t, 2> size{png.width, png.height};
    if (argc == 4) {
        std::array<unsigned, 2> wanted{};
        if (std::sscanf(argv[3], "%ux%u", wanted.data(), &wanted[1]) != 2 || wanted[0] == 0 || wanted[1] == 0 ||
            size[0] % wanted[0] != 0 || size[1] % wanted[1] != 0 || size[0] / wanted[0] != size[1] / wanted[1])
            return 2;
        pixels = shrunk(pixels, size[0], size[0] / wanted[0]);
        size = wanted;
    }
    std::FILE* out = std::fopen(argv[2], "wb");
    const bool written = out && std::fwrite(size.data(), sizeof size, 1, out) == 1 &&
                         std::fwrite(pixels.data(), pixels.size(), 1, out) == 1;
    return out && std::fclose(out) == 0 && written ? 0 : 1;
}
