#include "gifmovie.h"

#include <gif_lib.h>

long GifMovie::totalMs() const {
    long t = 0;
    for (const auto &f : frames) t += 10L * f.delayCs;
    return t;
}

std::string GifMovie::read(const std::string &path, const std::vector<long> &atMs,
                           std::vector<std::vector<uint32_t>> *shown) {
    int code = 0;
    GifFileType *gif = DGifOpenFileName(path.c_str(), &code);
    if (!gif) return path + ": " + GifErrorString(code);
    if (DGifSlurp(gif) != GIF_OK) {
        std::string e = path + ": " + GifErrorString(gif->Error);
        DGifCloseFile(gif, nullptr);
        return e;
    }
    width = gif->SWidth;
    height = gif->SHeight;
    frames.clear();
    last.assign(size_t(width) * height, 0);
    if (shown) shown->assign(atMs.size(), {});
    std::string error;
    long start = 0;
    for (int i = 0; i < gif->ImageCount && error.empty(); ++i) {
        const SavedImage &im = gif->SavedImages[i];
        Frame f;
        f.x = im.ImageDesc.Left;
        f.y = im.ImageDesc.Top;
        f.width = im.ImageDesc.Width;
        f.height = im.ImageDesc.Height;
        GraphicsControlBlock gcb{};
        if (DGifSavedExtensionToGCB(gif, i, &gcb) == GIF_OK) f.delayCs = gcb.DelayTime;
        const ColorMapObject *map = im.ImageDesc.ColorMap ? im.ImageDesc.ColorMap : gif->SColorMap;
        f.ownPalette = im.ImageDesc.ColorMap != nullptr;
        if (!map || f.x + f.width > width || f.y + f.height > height) {
            error =
                path + ": frame " + std::to_string(i) + " has no palette or lies off the canvas";
            break;
        }
        for (int y = 0; y < f.height; ++y)
            for (int x = 0; x < f.width; ++x) {
                int idx = im.RasterBits[size_t(y) * f.width + x];
                if (idx >= map->ColorCount) continue;
                const GifColorType &c = map->Colors[idx];
                last[size_t(f.y + y) * width + f.x + x] =
                    uint32_t(c.Red) << 16 | uint32_t(c.Green) << 8 | c.Blue;
            }
        frames.push_back(f);
        long end = start + 10L * f.delayCs;
        for (size_t k = 0; shown && k < atMs.size(); ++k)
            if (atMs[k] >= start && (atMs[k] < end || i == gif->ImageCount - 1)) (*shown)[k] = last;
        start = end;
    }
    DGifCloseFile(gif, nullptr);
    return error;
}
