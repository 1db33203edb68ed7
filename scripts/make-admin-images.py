#!/usr/bin/env python3
"""Draws the images of the system-settings page into skin/SystemSettingWnd/.

Uses the canvas of make-skin-images.py; deterministic output. Run it again after a change.
"""
import importlib.util
import os

HERE = os.path.dirname(os.path.abspath(__file__))
spec = importlib.util.spec_from_file_location("skinimages", os.path.join(HERE, "make-skin-images.py"))
skin = importlib.util.module_from_spec(spec)
spec.loader.exec_module(skin)
Canvas, write = skin.Canvas, skin.write

BLUE, BLUE_HOT, BLUE_DOWN = (0x1E, 0x88, 0xE5, 255), (0x42, 0x9D, 0xEC, 255), (0x15, 0x6F, 0xC4, 255)
BORDER, WHITE, GREY = (0xD5, 0xDA, 0xE1, 255), (255, 255, 255, 255), (0xC4, 0xCB, 0xD5, 255)
ARROW, LIGHT = (0x6B, 0x75, 0x85, 255), (0xEA, 0xF3, 0xFD, 255)
DIR = "SystemSettingWnd/"


def box(w, h, border, fill, r=5):
    c = Canvas(w, h)
    c.round_rect(0, 0, w, h, r, border)
    c.round_rect(1, 1, w - 1, h - 1, r - 1, fill)
    return c


def combo(border):
    # 9-sliced with corner 6,6,28,6: the arrow stays in the right part.
    c = box(120, 32, border, WHITE)
    c.line(101, 12, 106, 17, 1.6, ARROW)
    c.line(106, 17, 111, 12, 1.6, ARROW)
    return c


def toggle(on):
    c = Canvas(44, 24)
    c.round_rect(0, 0, 44, 24, 12, BLUE if on else GREY)
    c.circle(32 if on else 12, 12, 9, WHITE)
    return c


def main():
    write(DIR + "combo-normal.png", combo(BORDER).png())
    write(DIR + "combo-hover.png", combo(BLUE).png())
    write(DIR + "switch-off.png", toggle(False).png())
    write(DIR + "switch-on.png", toggle(True).png())
    for state, fill in (("normal", BLUE), ("hover", BLUE_HOT), ("pushed", BLUE_DOWN)):
        b = Canvas(140, 40)
        b.round_rect(0, 0, 140, 40, 6, fill)
        write(DIR + "btn-save-%s.png" % state, b.png())
    write(DIR + "btn-small-normal.png", box(72, 32, BLUE, WHITE).png())
    write(DIR + "btn-small-hover.png", box(72, 32, BLUE, LIGHT).png())
    tab = Canvas(112, 56)
    tab.round_rect(28, 50, 84, 54, 2, BLUE)
    write(DIR + "tab-selected.png", tab.png())


if __name__ == "__main__":
    main()
