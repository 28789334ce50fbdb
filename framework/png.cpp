#include "png.h"

// By its versioned path: the layer's own png.h is first on the include path.
#include <libpng16/png.h>

#include "files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

// libpng reports errors by a long jump to the set-up point, so everything that must be cleaned
// up on the way out is a plain pointer owned by the caller: no destructor is skipped here.
bool writeRows(std::FILE *f, int width, int height, int colourType, const png_color *palette,
               int paletteSize, png_bytepp rows) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, f);
    // Unfiltered rows at the strongest compression in one data chunk: small files that are the
    // same, byte for byte, from one build to the next (golden images are compared as bytes).
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_level(png, 9);
    png_set_compression_strategy(png, 0);
    png_set_compression_buffer_size(png, size_t(1) << 24);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, colourType,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    if (palette) png_set_PLTE(png, info, palette, paletteSize);
    png_set_rows(png, info, rows);
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

bool writeFile(const std::string &path, int width, int height, int colourType,
               const std::vector<png_color> &palette, std::vector<uint8_t> &pixels, size_t stride,
               std::string *why) {
    std::vector<png_bytep> rows(static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) rows[size_t(y)] = pixels.data() + size_t(y) * stride;
    std::string error;
    OutputFile opened;
    std::FILE *f = openOutput(path, false, error, &opened);
    if (!f) {
        if (why) *why = error;
        return false;
    }
    if (opened.plain) outputUnfinished(path, "snapshot");
    errno = 0;
    bool ok = writeRows(f, width, height, colourType, palette.empty() ? nullptr : palette.data(),
                        int(palette.size()), rows.data());
    ok = std::fflush(f) == 0 && ok;
    int err = errno;
    ok = std::fclose(f) == 0 && ok;
    if (!ok && why) *why = std::strerror(err ? err : errno ? errno : EIO);
    // A picture that could not be written whole is not left behind.
    if (!ok && opened.plain) ::unlink(path.c_str());
    if (opened.plain) outputFinished(path);
    return ok;
}

} // namespace

bool writePng(const std::string &path, const FrameView &frame, std::string *error) {
    if (frame.width <= 0 || frame.height <= 0 || !frame.pixels) return false;
    std::vector<png_color> palette(16);
    for (int i = 0; i < 16; ++i)
        palette[size_t(i)] = {png_byte(frame.rgb[i] >> 16), png_byte(frame.rgb[i] >> 8),
                              png_byte(frame.rgb[i])};
    std::vector<uint8_t> px(size_t(frame.width) * frame.height);
    for (size_t i = 0; i < px.size(); ++i)
        px[i] = frame.graphics ? uint8_t(frame.pixels[i] & 15) : 0;
    return writeFile(path, frame.width, frame.height, PNG_COLOR_TYPE_PALETTE, palette, px,
                     size_t(frame.width), error);
}

bool writeRgbPng(const std::string &path, int width, int height, const std::vector<uint32_t> &rgb) {
    if (width <= 0 || height <= 0 || rgb.size() != size_t(width) * height) return false;
    std::vector<uint8_t> px(rgb.size() * 3);
    for (size_t i = 0; i < rgb.size(); ++i) {
        px[3 * i] = uint8_t(rgb[i] >> 16);
        px[3 * i + 1] = uint8_t(rgb[i] >> 8);
        px[3 * i + 2] = uint8_t(rgb[i]);
    }
    return writeFile(path, width, height, PNG_COLOR_TYPE_RGB, {}, px, size_t(width) * 3, nullptr);
}

bool readPng(const std::string &path, int &width, int &height, std::vector<uint32_t> &rgb) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    if (image.width == 0 || image.height == 0 || image.width > 16384 || image.height > 16384) {
        png_image_free(&image);
        return false;
    }
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> px(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, px.data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    width = int(image.width);
    height = int(image.height);
    rgb.assign(size_t(width) * height, 0);
    for (size_t i = 0; i < rgb.size(); ++i)
        rgb[i] = uint32_t(px[3 * i]) << 16 | uint32_t(px[3 * i + 1]) << 8 | px[3 * i + 2];
    return true;
}
