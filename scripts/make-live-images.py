#!/usr/bin/env python3
"""Draws the images of the live page, its source list and mixer into skin/.

Reuses the Canvas of make-skin-images.py. Deterministic: run it again after changing a shape.
"""
import importlib.util
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))
spec = importlib.util.spec_from_file_location("skinimages", os.path.join(HERE, "make-skin-images.py"))
skinimages = importlib.util.module_from_spec(spec)
spec.loader.exec_module(skinimages)
Canvas = skinimages.Canvas
SKIN = os.path.join(HERE, "..", "skin")

NORMAL = (182, 196, 214, 255)
HOT = (255, 255, 255, 255)
ACCENT = (90, 160, 255, 255)
RED = (230, 80, 70, 255)


def save(rel, canvas):
    path = os.path.join(SKIN, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(canvas.png())


def polygon(c, pts, rgba):
    def inside(px, py):
        hit = False
        j = len(pts) - 1
        for i in range(len(pts)):
            xi, yi = pts[i]
            xj, yj = pts[j]
            if (yi > py) != (yj > py) and px < (xj - xi) * (py - yi) / (yj - yi) + xi:
                hit = not hit
            j = i
        return hit
    c.shape(inside, rgba)


def arrow(w, h, down, rgba):
    c = Canvas(w, h)
    if down:
        polygon(c, [(1, 1), (w - 1, 1), (w / 2, h - 1)], rgba)
    else:
        polygon(c, [(w / 2, 1), (w - 1, h - 1), (1, h - 1)], rgba)
    return c


def eye(w, h, rgba, crossed=False):
    c = Canvas(w, h)
    cx, cy = w / 2, h / 2
    rx, ry = w / 2 - 1, h / 2 - 3

    def lens(px, py):
        return ((px - cx) / rx) ** 2 + ((py - cy) / ry) ** 2 <= 1
    c.shape(lens, rgba)
    c.circle(cx, cy, ry * 0.75, (29, 39, 53, 255))
    c.circle(cx, cy, ry * 0.4, rgba)
    if crossed:
        c.line(2, h - 2, w - 2, 2, 2, RED)
    return c


def trash(w, h, rgba):
    c = Canvas(w, h)
    c.round_rect(1, 3, w - 1, 5, 1, rgba)
    c.round_rect(w / 2 - 2.5, 1, w / 2 + 2.5, 4, 1, rgba)
    c.round_rect(2.5, 6, w - 2.5, h - 1, 1.5, rgba)
    for x in (w / 2 - 3, w / 2, w / 2 + 3):
        c.line(x, 9, x, h - 4, 1.2, (29, 39, 53, 255))
    return c


def gear(w, h, rgba):
    c = Canvas(w, h)
    cx, cy = w / 2, h / 2
    r_out, r_in = min(w, h) / 2 - 1, min(w, h) / 2 - 4

    def inside(px, py):
        a = math.atan2(py - cy, px - cx)
        d = math.hypot(px - cx, py - cy)
        tooth = (math.cos(8 * a) > 0.2)
        return d <= (r_out if tooth else r_in)
    c.shape(inside, rgba)
    c.circle(cx, cy, r_in * 0.45, (0, 0, 0, 0))
    # punch the hole: paint the background colour of the list
    c.circle(cx, cy, r_in * 0.45, (29, 39, 53, 255))
    return c


def speaker(w, h, rgba, muted):
    c = Canvas(w, h)
    polygon(c, [(1, h * 0.35), (5, h * 0.35), (9, 2), (9, h - 2), (5, h * 0.65), (1, h * 0.65)], rgba)
    if muted:
        c.line(10.5, h * 0.35, w - 0.5, h * 0.65, 1.5, RED)
        c.line(10.5, h * 0.65, w - 0.5, h * 0.35, 1.5, RED)
    else:
        c.line(11, h * 0.38, 11, h * 0.62, 1.4, rgba)
        c.line(13.5, h * 0.25, 13.5, h * 0.75, 1.4, rgba)
    return c


def bar(w, h, rgba, radius):
    c = Canvas(w, h)
    c.round_rect(0, 0, w, h, radius, rgba)
    return c


def background(w, h):
    """The live picture when no source covers it: a dark blue gradient with a soft mark."""
    c = Canvas(w, h)
    for y in range(h):
        t = y / (h - 1)
        row = (int(18 + 20 * t), int(32 + 26 * t), int(58 + 30 * t), 255)
        for x in range(w):
            c.px[y * w + x] = list(row)
    # a play mark in the middle, drawn only in its box to keep this quick
    cx, cy, r = w / 2, h / 2, min(w, h) / 8
    c.circle(cx, cy, r, (255, 255, 255, 40))
    polygon_box = (int(cx - r), int(cy - r), int(cx + r), int(cy + r))
    pts = [(cx - r * 0.35, cy - r * 0.5), (cx + r * 0.55, cy), (cx - r * 0.35, cy + r * 0.5)]

    def tri(px, py):
        hit = False
        j = 2
        for i in range(3):
            xi, yi = pts[i]
            xj, yj = pts[j]
            if (yi > py) != (yj > py) and px < (xj - xi) * (py - yi) / (yj - yi) + xi:
                hit = not hit
            j = i
        return hit
    c.shape(tri, (255, 255, 255, 150), polygon_box)
    return c


def main():
    save("web/下移原始.png", arrow(14, 10, True, NORMAL))
    save("web/下移经过.png", arrow(14, 10, True, HOT))
    save("web/上移原始.png", arrow(14, 11, False, NORMAL))
    save("web/上移经过.png", arrow(14, 11, False, HOT))
    save("web/显示原始.png", eye(20, 16, NORMAL))
    save("web/显示经过.png", eye(20, 16, HOT))
    save("web/不显示经过.png", eye(20, 16, NORMAL, crossed=True))
    save("web/直播删除原始.png", trash(15, 21, NORMAL))
    save("web/直播删除经过.png", trash(15, 21, RED))
    save("web/设置原始.png", gear(22, 22, NORMAL))
    save("web/设置经过.png", gear(22, 22, HOT))
    save("web/音量背景.png", bar(320, 6, (60, 76, 98, 255), 2))
    save("web/音量点.png", bar(18, 8, (235, 240, 248, 255), 4))
    save("web/音量原始.png", speaker(15, 17, NORMAL, False))
    save("web/音量原始经过.png", speaker(15, 17, HOT, False))
    save("web/音量静音.png", speaker(15, 17, NORMAL, True))
    save("web/音量静音经过.png", speaker(15, 17, HOT, True))
    save("web/开始直播原始.png", bar(40, 40, (58, 116, 200, 255), 6))
    save("web/开始直播经过.png", bar(40, 40, (74, 134, 220, 255), 6))
    save("3节目库管理/进度条.png", bar(200, 12, (70, 200, 120, 255), 2))
    save("web/VideoDisplayBackground.png", background(1440, 900))


if __name__ == "__main__":
    main()
