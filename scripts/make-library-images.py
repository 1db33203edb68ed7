#!/usr/bin/env python3
"""Draws the images of the media library's page, cards and dialogs into skin/web/.

Uses the canvas of make-skin-images.py; deterministic output. Run it again after a change.
"""
import importlib.util
import os

HERE = os.path.dirname(os.path.abspath(__file__))
spec = importlib.util.spec_from_file_location("skinimages", os.path.join(HERE, "make-skin-images.py"))
skin = importlib.util.module_from_spec(spec)
spec.loader.exec_module(skin)
Canvas, write = skin.Canvas, skin.write

CARD = (0x27, 0x3A, 0x52, 255)
CARD_TOP = (0x33, 0x4B, 0x69, 255)
WHITE = (255, 255, 255, 255)
KIND = {
    "文本": (0x3D, 0x8B, 0xF2, 255),
    "图片": (0x2E, 0xB8, 0x72, 255),
    "音频": (0xF2, 0x9B, 0x38, 255),
    "视频": (0xE0, 0x4F, 0x5F, 255),
    "未知文件背景": (0x8A, 0x96, 0xA3, 255),
    "非法文件": (0x6B, 0x72, 0x7A, 255),
}


def card_base():
    c = Canvas(180, 154)
    c.round_rect(0, 0, 180, 154, 6, CARD)
    c.round_rect(0, 0, 180, 104, 6, CARD_TOP)
    c.shape(lambda x, y: True, CARD_TOP, (0, 96, 180, 104))
    return c


def document(c, rgba):
    c.round_rect(68, 18, 112, 78, 4, WHITE)
    c.shape(lambda x, y: x - 98 > y - 18, CARD_TOP, (98, 18, 112, 32))
    c.round_rect(72, 56, 108, 74, 2, rgba)


def glyph(c, name, rgba):
    if name == "文本":
        for y in (34, 42):
            c.line(74, y, 102, y, 2.5, rgba)
        c.line(74, 50, 94, 50, 2.5, rgba)
    elif name == "图片":
        c.circle(82, 38, 5, rgba)
        c.shape(lambda x, y: y >= 52 - (x - 74) * 0.8 and y >= 40 + (x - 92) * 0.9 and y <= 54, rgba,
                (70, 28, 110, 56))
    elif name == "音频":
        c.circle(84, 48, 5.5, rgba)
        c.line(89, 48, 89, 28, 2.5, rgba)
        c.line(89, 28, 99, 32, 2.5, rgba)
    elif name == "视频":
        c.shape(lambda x, y: x >= 80 and abs(y - 40) <= (100 - x) * 0.55, rgba, (78, 26, 102, 54))
    elif name == "未知文件背景":
        c.shape(lambda x, y: 5 <= ((x - 90) ** 2 + (y - 36) ** 2) ** 0.5 <= 8.5 and not (y > 36 and x < 90),
                rgba, (78, 24, 102, 50))
        c.line(90, 44, 90, 47, 3, rgba)
        c.circle(90, 52, 1.8, rgba)
    else:
        c.line(80, 30, 100, 50, 3, rgba)
        c.line(100, 30, 80, 50, 3, rgba)


def folder():
    c = card_base()
    amber, light = (0xF4, 0xB9, 0x42, 255), (0xF9, 0xCE, 0x6A, 255)
    c.round_rect(58, 22, 90, 36, 3, amber)
    c.round_rect(58, 28, 122, 80, 4, amber)
    c.round_rect(58, 36, 122, 80, 4, light)
    return c


def button(kind, hot):
    sizes = {"修改": (24, 28), "下载": (28, 29), "删除": (25, 26), "预览": (28, 24)}
    w, h = sizes[kind]
    c = Canvas(w, h)
    rgba = (0x05, 0xE6, 0xBF, 255) if hot else WHITE
    cx, cy = w / 2.0, h / 2.0
    if kind == "修改":
        c.line(cx - 6, cy + 7, cx + 6, cy - 5, 3.5, rgba)
        c.line(cx - 8, cy + 10, cx + 8, cy + 10, 1.5, rgba)
    elif kind == "下载":
        c.line(cx, cy - 9, cx, cy + 3, 3, rgba)
        c.line(cx - 6, cy - 3, cx, cy + 4, 3, rgba)
        c.line(cx + 6, cy - 3, cx, cy + 4, 3, rgba)
        c.line(cx - 9, cy + 9, cx + 9, cy + 9, 2.5, rgba)
    elif kind == "删除":
        c.line(cx - 8, cy - 7, cx + 8, cy - 7, 2.5, rgba)
        c.line(cx - 3, cy - 10, cx + 3, cy - 10, 2.5, rgba)
        c.shape(lambda x, y: abs(x - cx) <= 6 - (y - cy + 4) * 0.08 and cy - 4 <= y <= cy + 10, rgba)
    else:
        c.shape(lambda x, y: (x - cx) ** 2 / 144 + (y - cy) ** 2 / 42 <= 1, rgba)
        c.circle(cx, cy, 4, (0x27, 0x3A, 0x52, 255))
        c.circle(cx, cy, 2, rgba)
    return c.png()


def main():
    for name, rgba in KIND.items():
        c = card_base()
        document(c, rgba)
        glyph(c, name, rgba)
        write("web/%s.png" % name, c.png())
    write("web/文件夹.png", folder().png())

    bar = Canvas(180, 109)
    bar.round_rect(0, 0, 180, 109, 6, (0x16, 0x24, 0x36, 255))
    bar.shape(lambda x, y: True, (0x16, 0x24, 0x36, 255), (0, 0, 180, 8))
    write("web/经过底图背景.png", bar.png())

    for kind in ("修改", "下载", "删除"):
        write("web/文件%s原始.png" % kind, button(kind, False))
        write("web/文件%s经过.png" % kind, button(kind, True))
    write("web/20201218广播监控优化/预览.png", button("预览", False))
    write("web/20201218广播监控优化/预览经过.png", button("预览", True))

    progress = Canvas(320, 26)
    for x in range(320):
        t = x / 319
        band = (round(0x1E + (0x05 - 0x1E) * t), round(0x88 + (0xC8 - 0x88) * t), round(0xE5 + (0xB0 - 0xE5) * t), 255)
        progress.shape(lambda px, py: True, band, (x, 0, x + 1, 26))
    write("web/进度条.png", progress.png())

    track = Canvas(320, 26)
    track.round_rect(0, 0, 320, 26, 4, (0xE4, 0xE9, 0xF0, 255))
    write("web/进度条背景.png", track.png())

    empty = Canvas(120, 96)
    empty.round_rect(20, 20, 100, 84, 6, (0xC9, 0xD2, 0xDE, 255))
    empty.round_rect(20, 12, 56, 28, 4, (0xC9, 0xD2, 0xDE, 255))
    empty.round_rect(20, 30, 100, 84, 6, (0xDD, 0xE4, 0xEC, 255))
    write("web/无内容.png", empty.png())


if __name__ == "__main__":
    main()
