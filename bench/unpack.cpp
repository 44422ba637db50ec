// Decodes a picture once, ahead of the floor's launches, so that the floor itself decodes nothing: it only reads the
// pixels. Where a size is given that the picture is a whole number of times as large as, each pixel of it is the mean
// of the picture's pixels that it covers, as a copy of the size drawn is.
// Usage: unpack PICTURE.png OUT [WIDTHxHEIGHT]. OUT holds the width and height as two 32-bit numbers, then the rows of
// RGBA pixels from the top.

#include <png.h>

#include <cstdint>
#include <cstdio>
#include <vector>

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
    std::uint32_t width = png.width;
    std::uint32_t height = png.height;
    if (argc == 4) {
        unsigned wanted[2]{};
        if (std::sscanf(argv[3], "%ux%u", &wanted[0], &wanted[1]) != 2 || wanted[0] == 0 || wanted[1] == 0 ||
            width % wanted[0] != 0 || height % wanted[1] != 0 || width / wanted[0] != height / wanted[1])
            return 2;
        const std::uint32_t step = width / wanted[0];
        std::vector<png_byte> scaled(std::size_t{wanted[0]} * wanted[1] * 4);
        for (std::uint32_t y = 0; y < wanted[1]; ++y)
            for (std::uint32_t x = 0; x < wanted[0]; ++x)
                for (std::uint32_t channel = 0; channel < 4; ++channel) {
                    std::uint32_t sum = 0;
                    for (std::uint32_t dy = 0; dy < step; ++dy)
                        for (std::uint32_t dx = 0; dx < step; ++dx)
                            sum += pixels[((std::size_t{y} * step + dy) * width + x * step + dx) * 4 + channel];
                    scaled[(std::size_t{y} * wanted[0] + x) * 4 + channel] =
                        static_cast<png_byte>((sum + step * step / 2) / (step * step));
                }
        pixels.swap(scaled);
        width = wanted[0];
        height = wanted[1];
    }
    std::FILE* out = std::fopen(argv[2], "wb");
    const std::uint32_t size[2]{width, height};
    const bool written = out && std::fwrite(size, sizeof size, 1, out) == 1 &&
                         std::fwrite(pixels.data(), pixels.size(), 1, out) == 1;
    return out && std::fclose(out) == 0 && written ? 0 : 1;
}
