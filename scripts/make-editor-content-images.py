#!/usr/bin/env python3
"""Draws the file tiles' icons and check mark of the broadcast editor's content page into
skin/web/. Images that exist already are left as they are.

Uses the canvas of make-skin-images.py; deterministic output.
"""
import importlib.util
import os

HERE = os.path.dirname(os.path.abspath(__file__))
spec = importlib.util.spec_from_file_location("skinimages", os.path.join(HERE, "make-skin-images.py"))
skin = importlib.util.module_from_spec(spec)
spec.loader.exec_module(skin)
Canvas, write, SKIN = skin.Canvas, skin.write, skin.SKIN

WHITE = (255, 255, 255, 255)
PAPER = (0xE8, 0xF1, 0xFF, 255)
LINE = (0x5A, 0x8C, 0xD6, 255)


def tile_base(w, h, rgba):
    c = Canvas(w, h)
    c.round_rect(1, 1, w - 1, h - 1, 8, rgba)
    return c


def audio():
    c = tile_base(54, 56, (0x2F, 0x9B, 0xE8, 255))
    c.line(33, 12, 33, 36, 3, WHITE)           # stem
    c.line(33, 12, 42, 16, 3, WHITE)           # flag
    c.circle(27, 38, 6, WHITE)                  # note head
    return c


def video():
    c = tile_base(54, 56, (0x8A, 0x5C, 0xE6, 255))
    c.round_rect(9, 13, 45, 43, 4, (255, 255, 255, 70))
    def tri(px, py):
        return 22 <= px and abs(py - 28) <= (35 - px) * 0.75 and px <= 35
    c.shape(tri, WHITE, (20, 16, 37, 41))
    return c


def text():
    c = tile_base(54, 56, (0x2E, 0xB8, 0x8A, 255))
    c.round_rect(14, 9, 40, 47, 3, PAPER)
    for y in (17, 23, 29, 35):
        c.line(19, y, 35, y, 2, LINE)
    return c


def picture():
    c = tile_base(52, 52, (0xF0, 0x9A, 0x2E, 255))
    c.round_rect(8, 10, 44, 42, 3, PAPER)
    c.circle(35, 18, 4, (0xF0, 0x9A, 0x2E, 255))
    def hill(px, py):
        return 10 <= px <= 42 and py <= 40 and py >= 40 - max(0, 14 - abs(px - 21) * 1.1)
    c.shape(hill, (0x3C, 0xA0, 0x5A, 255), (9, 24, 43, 41))
    return c


def check():
    c = Canvas(14, 14)
    c.circle(7, 7, 6.5, (0x1E, 0xC8, 0x6E, 255))
    c.line(3.8, 7.2, 6.2, 9.6, 1.8, WHITE)
    c.line(6.2, 9.6, 10.4, 4.6, 1.8, WHITE)
    return c


def main():
    for rel, draw in (("web/选择音频.png", audio), ("web/选择视频.png", video),
                      ("web/选择文本.png", text), ("web/选择图片.png", picture),
                      ("web/勾选.png", check)):
        if os.path.exists(os.path.join(SKIN, rel)):
            print("kept", rel)
            continue
        write(rel, draw().png())


if __name__ == "__main__":
    main()
