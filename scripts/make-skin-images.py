#!/usr/bin/env python3
"""Draws the images of the message box and the loading window into skin/.

Only the standard library: PNGs through zlib, the animation as a GIF with its own LZW coder.
Run it again after changing a shape; the output is deterministic.
"""
import math
import os
import struct
import zlib

SKIN = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "skin")


class Canvas:
    """RGBA pixels with a few antialiased shapes (coverage by 4x4 supersampling)."""

    def __init__(self, w, h, fill=(0, 0, 0, 0)):
        self.w, self.h = w, h
        self.px = [list(fill) for _ in range(w * h)]

    def blend(self, x, y, rgba, cover):
        if cover <= 0 or not (0 <= x < self.w and 0 <= y < self.h):
            return
        r, g, b, a = rgba
        a = a / 255.0 * cover
        d = self.px[y * self.w + x]
        da = d[3] / 255.0
        oa = a + da * (1 - a)
        if oa <= 0:
            return
        for i, c in enumerate((r, g, b)):
            d[i] = round((c * a + d[i] * da * (1 - a)) / oa)
        d[3] = round(oa * 255)

    def shape(self, inside, rgba, box=None):
        x0, y0, x1, y1 = box or (0, 0, self.w, self.h)
        for y in range(max(0, y0), min(self.h, y1)):
            for x in range(max(0, x0), min(self.w, x1)):
                hits = sum(inside(x + (i + 0.5) / 4, y + (j + 0.5) / 4)
                           for i in range(4) for j in range(4))
                self.blend(x, y, rgba, hits / 16.0)

    def round_rect(self, x0, y0, x1, y1, r, rgba):
        def inside(px, py):
            cx = min(max(px, x0 + r), x1 - r)
            cy = min(max(py, y0 + r), y1 - r)
            return x0 <= px <= x1 and y0 <= py <= y1 and (px - cx) ** 2 + (py - cy) ** 2 <= r * r
        self.shape(inside, rgba, (int(x0), int(y0), int(math.ceil(x1)), int(math.ceil(y1))))

    def circle(self, cx, cy, r, rgba):
        self.shape(lambda px, py: (px - cx) ** 2 + (py - cy) ** 2 <= r * r, rgba,
                   (int(cx - r) - 1, int(cy - r) - 1, int(cx + r) + 2, int(cy + r) + 2))

    def line(self, ax, ay, bx, by, width, rgba):
        def inside(px, py):
            vx, vy = bx - ax, by - ay
            t = max(0.0, min(1.0, ((px - ax) * vx + (py - ay) * vy) / (vx * vx + vy * vy)))
            qx, qy = ax + t * vx, ay + t * vy
            return (px - qx) ** 2 + (py - qy) ** 2 <= (width / 2.0) ** 2
        self.shape(inside, rgba)

    def png(self):
        raw = b"".join(b"\0" + bytes(c for p in self.px[y * self.w:(y + 1) * self.w] for c in p)
                       for y in range(self.h))

        def chunk(kind, data):
            return (struct.pack(">I", len(data)) + kind + data
                    + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))
        return (b"\x89PNG\r\n\x1a\n"
                + chunk(b"IHDR", struct.pack(">IIBBBBB", self.w, self.h, 8, 6, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def lzw(indices, min_size):
    """GIF's variable-width LZW; the table is reset when it reaches 4096 codes."""
    clear, end = 1 << min_size, (1 << min_size) + 1
    out, acc, bits = bytearray(), 0, 0
    size = min_size + 1

    def emit(code):
        nonlocal acc, bits
        acc |= code << bits
        bits += size
        while bits >= 8:
            out.append(acc & 0xFF)
            acc >>= 8
            bits -= 8

    table = {(i,): i for i in range(clear)}
    nxt = end + 1
    emit(clear)
    word = ()
    for k in indices:
        cand = word + (k,)
        if cand in table:
            word = cand
            continue
        emit(table[word])
        if nxt < 4096:
            table[cand] = nxt
            nxt += 1
            if nxt > (1 << size) and size < 12:
                size += 1
        else:
            emit(clear)
            table = {(i,): i for i in range(clear)}
            nxt, size = end + 1, min_size + 1
        word = (k,)
    if word:
        emit(table[word])
    emit(end)
    if bits:
        out.append(acc & 0xFF)
    return bytes(out)


def gif(frames, w, h, palette, delay_cs):
    """frames: lists of palette indices; index 0 is transparent."""
    pal = palette + [(0, 0, 0)] * (256 - len(palette))
    data = bytearray(b"GIF89a" + struct.pack("<HHBBB", w, h, 0xF7, 0, 0))
    data += bytes(c for rgb in pal for c in rgb)
    data += b"\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00"  # loop forever
    for frame in frames:
        data += b"\x21\xF9\x04" + struct.pack("<BHBB", 0x09, delay_cs, 0, 0)
        data += b"\x2C" + struct.pack("<HHHHB", 0, 0, w, h, 0)
        body = lzw(frame, 8)
        data.append(8)
        for i in range(0, len(body), 255):
            part = body[i:i + 255]
            data += bytes([len(part)]) + part
        data += b"\x00"
    data += b"\x3B"
    return bytes(data)


def spinner_frames(size, count):
    """Twelve dots around a ring; the bright head moves one dot per frame."""
    shades = 12
    palette = [(255, 255, 255)]
    for i in range(shades):
        t = i / (shades - 1)
        palette.append((round(0xD6 + (0x1E - 0xD6) * t), round(0xE4 + (0x88 - 0xE4) * t),
                        round(0xF5 + (0xE5 - 0xF5) * t)))
    frames = []
    for f in range(count):
        c = Canvas(size, size)
        for d in range(12):
            age = (f - d) % 12
            shade = shades - 1 - min(age, shades - 1)
            ang = 2 * math.pi * d / 12 - math.pi / 2
            cx = size / 2 + math.cos(ang) * size * 0.36
            cy = size / 2 + math.sin(ang) * size * 0.36
            c.circle(cx, cy, size * (0.05 + 0.035 * shade / (shades - 1)), palette[shade + 1] + (255,))
        idx = []
        for p in c.px:
            if p[3] < 96:
                idx.append(0)
                continue
            best = min(range(1, len(palette)),
                       key=lambda i: sum((palette[i][k] - p[k]) ** 2 for k in range(3)))
            idx.append(best)
        frames.append(idx)
    return frames, palette


def write(rel, data):
    path = os.path.join(SKIN, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)
    print("wrote", os.path.relpath(path))


def main():
    blue, blue_hot, blue_down = (0x1E, 0x88, 0xE5, 255), (0x42, 0x9D, 0xEC, 255), (0x15, 0x6F, 0xC4, 255)
    grey, grey_hot, grey_down = (0xF2, 0xF3, 0xF5, 255), (0xE6, 0xE8, 0xEB, 255), (0xD9, 0xDC, 0xE0, 255)

    # Message box: a white card with a blue title band, drawn as a 9-slice source.
    c = Canvas(40, 60)
    c.round_rect(0, 0, 40, 60, 6, (0xC8, 0xCD, 0xD3, 255))
    c.round_rect(1, 1, 39, 59, 5, (255, 255, 255, 255))
    c.round_rect(1, 1, 39, 40, 5, (0x1E, 0x88, 0xE5, 255))
    c.shape(lambda x, y: 1 <= x <= 39 and 36 <= y <= 40, (255, 255, 255, 255))
    write("msgbox/bk.png", c.png())

    for name, states in (("ok", (blue, blue_hot, blue_down)), ("cancel", (grey, grey_hot, grey_down))):
        for state, fill in zip(("normal", "hot", "pushed"), states):
            b = Canvas(24, 32)
            if name == "cancel":
                b.round_rect(0, 0, 24, 32, 4, (0xC8, 0xCD, 0xD3, 255))
                b.round_rect(1, 1, 23, 31, 3, fill)
            else:
                b.round_rect(0, 0, 24, 32, 4, fill)
            write("msgbox/btn_%s_%s.png" % (name, state), b.png())

    for state, alpha in (("normal", 0), ("hot", 60), ("pushed", 110)):
        x = Canvas(24, 24)
        if alpha:
            x.circle(12, 12, 11, (255, 255, 255, alpha))
        x.line(7, 7, 17, 17, 2, (255, 255, 255, 255))
        x.line(17, 7, 7, 17, 2, (255, 255, 255, 255))
        write("msgbox/btn_close_%s.png" % state, x.png())

    # The mark: an exclamation in an orange disc, shown beside texts that ask for care.
    m = Canvas(40, 40)
    m.circle(20, 20, 19, (0xF5, 0x9E, 0x0B, 255))
    m.round_rect(17.5, 8, 22.5, 25, 2.5, (255, 255, 255, 255))
    m.circle(20, 31, 3, (255, 255, 255, 255))
    write("msgbox/mark.png", m.png())

    # Loading window: a translucent dark card behind the animation.
    k = Canvas(20, 20)
    k.round_rect(0, 0, 20, 20, 8, (0x20, 0x24, 0x2A, 200))
    write("loading/bk.png", k.png())

    frames, palette = spinner_frames(64, 12)
    write("loading/loading.gif", gif(frames, 64, 64, palette, 8))


if __name__ == "__main__":
    main()
