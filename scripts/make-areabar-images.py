#!/usr/bin/env python3
"""Draws the buttons of the monitor page's area bar into skin/web/: the left end (all areas),
the middle (one area) and the right end (the last area or "more areas"), each normal,
selected and hot.

Uses the canvas of make-skin-images.py; deterministic output. Run it again after a change.
"""
import importlib.util
import os

HERE = os.path.dirname(os.path.abspath(__file__))
spec = importlib.util.spec_from_file_location("skinimages", os.path.join(HERE, "make-skin-images.py"))
skin = importlib.util.module_from_spec(spec)
spec.loader.exec_module(skin)
Canvas, write = skin.Canvas, skin.write

W, H, R = 99, 49, 8
BORDER = (0x2F, 0x7B, 0xE5, 255)
FILL = {"原始": (0x12, 0x32, 0x5F, 255), "经过": (0x1B, 0x42, 0x77, 255), "选中": (0x0E, 0x2A, 0x52, 255)}
ACCENT = (0xE9, 0x90, 0x1F, 255)


def button(end, state):
    """A segment of the bar: rounded on the outer side of an end piece, square elsewhere."""
    c = Canvas(W, H)
    left = end == "左端"
    right = end == "右端"
    # Pieces reach past the canvas on their square sides so that only outer corners round.
    x0 = 0 if left else -R - 1
    x1 = W if right else W + R + 1
    c.round_rect(x0, 0, x1, H, R, BORDER)
    c.round_rect(x0 + 1, 1, x1 - 1, H - 1, R - 1, FILL[state])
    if not right:
        c.shape(lambda x, y: W - 1 <= x <= W and 8 <= y <= H - 8, (0x2F, 0x7B, 0xE5, 160))
    if state == "选中":
        c.round_rect(14, H - 6, W - 14, H - 3, 1.5, ACCENT)
    return c


def main():
    for end in ("左端", "中间", "右端"):
        for state in FILL:
            write("web/%s%s.png" % (end, state), button(end, state).png())


if __name__ == "__main__":
    main()
