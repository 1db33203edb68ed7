#!/usr/bin/env python3
"""Draws the shared images under skin/web/ that the kit itself uses: the combo drop list's
scroll bar (track, thumb, thumb under the mouse), drawn for the corner 6,5,6,5.

Reuses the Canvas of make-skin-images.py; deterministic output.
"""
import importlib.util
import os

HERE = os.path.dirname(os.path.abspath(__file__))
spec = importlib.util.spec_from_file_location("skin_images", os.path.join(HERE, "make-skin-images.py"))
skin_images = importlib.util.module_from_spec(spec)
spec.loader.exec_module(skin_images)
Canvas = skin_images.Canvas

WEB = os.path.join(HERE, "..", "skin", "web")

# 12 wide, 24 high: 6 pixels of rounded end at each side stay whole, the middle stretches.
W, H = 12, 24


def bar(fill, edge):
    c = Canvas(W, H)
    c.round_rect(1, 0.5, W - 1, H - 0.5, 5, edge)
    c.round_rect(2, 1.5, W - 2, H - 1.5, 4, fill)
    return c.png()


def track():
    c = Canvas(W, H)
    c.round_rect(3, 0.5, W - 3, H - 0.5, 3, (0x1E, 0x3A, 0x5C, 0x90))
    return c.png()


def main():
    os.makedirs(WEB, exist_ok=True)
    images = {
        "滚动条背景.png": track(),
        "滚动条原始.png": bar((0x5E, 0x8F, 0xC8, 0xFF), (0x3F, 0x6E, 0xA8, 0xFF)),
        "滚动条经过.png": bar((0x8C, 0xBC, 0xF0, 0xFF), (0x5E, 0x8F, 0xC8, 0xFF)),
    }
    for name, data in images.items():
        with open(os.path.join(WEB, name), "wb") as f:
            f.write(data)
        print("wrote", os.path.join("skin", "web", name))


if __name__ == "__main__":
    main()
