#!/usr/bin/env python3
"""Draws the monitor page's own images into skin/: the one-key alarm button (normal and
hot) and the second image it blinks with.

Uses the canvas of make-skin-images.py; deterministic output. Run it again after a change.
"""
import importlib.util
import os

HERE = os.path.dirname(os.path.abspath(__file__))
spec = importlib.util.spec_from_file_location("skinimages", os.path.join(HERE, "make-skin-images.py"))
skin = importlib.util.module_from_spec(spec)
spec.loader.exec_module(skin)
Canvas, write = skin.Canvas, skin.write

W, H = 120, 34
WHITE = (255, 255, 255, 255)


def button(top, bottom, border):
    c = Canvas(W, H)
    c.round_rect(0, 0, W, H, 6, border)
    c.round_rect(1, 1, W - 1, H - 1, 5, bottom + (255,))
    c.round_rect(1, 1, W - 1, H / 2 + 2, 5, top + (200,))
    return c


def bell(c):
    # A small bell at the left: dome, rim and clapper.
    c.circle(17, 15, 6, WHITE)
    c.round_rect(11, 15, 23, 21, 1, WHITE)
    c.round_rect(9, 21, 25, 23, 1, WHITE)
    c.circle(17, 25, 2, WHITE)


def main():
    for name, top, bottom, border in (
            ("web/一键报警原始.png", (0xE5, 0x48, 0x48), (0xB8, 0x22, 0x22), (0xFF, 0x7A, 0x7A, 255)),
            ("web/一键报警经过.png", (0xF2, 0x62, 0x62), (0xCC, 0x33, 0x33), (0xFF, 0x9A, 0x9A, 255)),
            ("web/上下课铃广播原始.png", (0xF0, 0xA5, 0x30), (0xC8, 0x7A, 0x12), (0xFF, 0xC8, 0x70, 255))):
        c = button(top, bottom, border)
        bell(c)
        write(name, c.png())


if __name__ == "__main__":
    main()
