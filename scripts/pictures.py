"""Pictures as the scripts and tests read and write them, in plain Python: PNG files (8-bit RGB,
RGBA or palette, any filter) and animated GIFs decoded frame by frame; palette PNGs written
unfiltered; a still shrunk to half its size so that its one-pixel lines survive on a 1x screen.

A picture is (width, height, [0xRRGGBB, ...]) row by row.

usage: pictures.py shrink IN.png OUT.png   (a still for the site's index, half the size)
"""

import os
import struct
import sys
import zlib


def read_png(data):
    """The picture of an 8-bit RGB, RGBA or palette PNG, non-interlaced."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    pos, idat, pal = 8, b"", b""
    w = h = ctype = None
    while pos < len(data):
        (n,) = struct.unpack(">I", data[pos:pos + 4])
        kind, body = data[pos + 4:pos + 8], data[pos + 8:pos + 8 + n]
        if kind == b"IHDR":
            w, h, depth, ctype, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or interlace != 0 or ctype not in (2, 3, 6):
                raise ValueError("only 8-bit, non-interlaced RGB, RGBA or palette PNGs")
        elif kind == b"PLTE":
            pal = body
        elif kind == b"IDAT":
            idat += body
        pos += 12 + n
    bpp = {2: 3, 3: 1, 6: 4}[ctype]
    raw = zlib.decompress(idat)
    stride = w * bpp
    prev = bytearray(stride)
    out = []
    for y in range(h):
        f = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        if f:
            for i in range(stride):
                a = line[i - bpp] if i >= bpp else 0
                b = prev[i]
                c = prev[i - bpp] if i >= bpp else 0
                if f == 1:
                    line[i] = (line[i] + a) & 255
                elif f == 2:
                    line[i] = (line[i] + b) & 255
                elif f == 3:
                    line[i] = (line[i] + (a + b) // 2) & 255
                elif f == 4:
                    p = a + b - c
                    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                    line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        if ctype == 3:
            out.extend(pal[3 * v] << 16 | pal[3 * v + 1] << 8 | pal[3 * v + 2] for v in line)
        else:
            out.extend(line[x] << 16 | line[x + 1] << 8 | line[x + 2] for x in range(0, stride, bpp))
        prev = line
    return w, h, out


def write_png(path, picture):
    """Writes `picture` (at most 256 colours) as a palette PNG, unfiltered: the same picture
    makes the same bytes."""
    w, h, px = picture
    colours = sorted(set(px))
    if len(colours) > 256:
        raise ValueError("more than 256 colours")
    index = {c: i for i, c in enumerate(colours)}
    rows = b"".join(b"\0" + bytes(index[c] for c in px[y * w:(y + 1) * w]) for y in range(h))

    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body +
                struct.pack(">I", zlib.crc32(kind + body) & 0xffffffff))

    plte = b"".join(bytes([c >> 16, (c >> 8) & 255, c & 255]) for c in colours)
    data = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 3, 0, 0, 0)) +
            chunk(b"PLTE", plte) + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))
    with open(path + ".tmp", "wb") as f:
        f.write(data)
    os.replace(path + ".tmp", path)


def shrink(picture):
    """Half the size, each pixel from a 2x2 block: the block's colour that is rarest in the whole
    picture, so that a one-pixel line or a letter's stroke stays where averaging or dropping
    pixels would lose it (a background is the commonest colour)."""
    w, h, px = picture
    count = {}
    for c in px:
        count[c] = count.get(c, 0) + 1
    out = []
    for y in range(0, h - 1, 2):
        top, bottom = y * w, (y + 1) * w
        for x in range(0, w - 1, 2):
            block = (px[top + x], px[top + x + 1], px[bottom + x], px[bottom + x + 1])
            out.append(min(block, key=lambda c: (count[c], c)))
    return w // 2, h // 2, out


def _lzw(data, min_size, pixels):
    clear, end = 1 << min_size, (1 << min_size) + 1
    size = min_size + 1
    table = [bytes([i]) for i in range(clear)] + [b"", b""]
    out = bytearray()
    prev = None
    bits = nbits = 0
    for byte in data:
        bits |= byte << nbits
        nbits += 8
        while nbits >= size:
            code = bits & ((1 << size) - 1)
            bits >>= size
            nbits -= size
            if code == clear:
                size = min_size + 1
                table = table[:end + 1]
                prev = None
                continue
            if code == end:
                return bytes(out[:pixels])
            if prev is None:
                entry = table[code]
            elif code < len(table):
                entry = table[code]
                table.append(prev + entry[:1])
            else:
                entry = prev + prev[:1]
                table.append(entry)
            out += entry
            prev = entry
            if len(table) == 1 << size and size < 12:
                size += 1
    return bytes(out[:pixels])


def read_gif(data):
    """The frames of a GIF as [(delay in 1/100 s, picture)], each the whole screen as shown after
    that frame (frames drawn over the last, as the recorder writes them: no disposal, no
    transparency)."""
    if data[:6] not in (b"GIF87a", b"GIF89a"):
        raise ValueError("not a GIF")
    w, h, flags = struct.unpack("<HHB", data[6:11])
    pos = 13
    table = []

    def colours(at, flags):
        n = 2 << (flags & 7)
        return [data[at + 3 * i] << 16 | data[at + 3 * i + 1] << 8 | data[at + 3 * i + 2]
                for i in range(n)], at + 3 * n

    if flags & 0x80:
        table, pos = colours(pos, flags)
    screen = [table[data[11]] if table else 0] * (w * h)
    frames, delay = [], 0
    while pos < len(data):
        kind = data[pos]
        if kind == 0x3b:
            break
        if kind == 0x21:
            label = data[pos + 1]
            pos += 2
            blocks = b""
            while data[pos]:
                blocks += data[pos + 1:pos + 1 + data[pos]]
                pos += 1 + data[pos]
            pos += 1
            if label == 0xf9:
                delay = struct.unpack("<H", blocks[1:3])[0]
            continue
        if kind != 0x2c:
            raise ValueError(f"unknown block {kind:#x} at {pos}")
        x0, y0, fw, fh, fflags = struct.unpack("<HHHHB", data[pos + 1:pos + 10])
        pos += 10
        local = table
        if fflags & 0x80:
            local, pos = colours(pos, fflags)
        min_size = data[pos]
        pos += 1
        lzw = b""
        while data[pos]:
            lzw += data[pos + 1:pos + 1 + data[pos]]
            pos += 1 + data[pos]
        pos += 1
        indices = _lzw(lzw, min_size, fw * fh)
        if fflags & 0x40:
            raise ValueError("interlaced frames are not read")
        for y in range(fh):
            row = indices[y * fw:(y + 1) * fw]
            at = (y0 + y) * w + x0
            screen[at:at + len(row)] = [local[i] for i in row]
        frames.append((delay, (w, h, list(screen))))
        delay = 0
    return frames


def main():
    if len(sys.argv) == 4 and sys.argv[1] == "shrink":
        with open(sys.argv[2], "rb") as f:
            write_png(sys.argv[3], shrink(read_png(f.read())))
        return 0
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main())
