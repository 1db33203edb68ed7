#!/usr/bin/env python3
"""Draws the images of the live start and stop and of the live target picker into skin/.

Reuses the Canvas of make-skin-images.py. Deterministic: run it again after changing a shape.
"""
import importlib.util
import os

HERE = os.path.dirname(os.path.abspath(__file__))
spec = importlib.util.spec_from_file_location("skinimages", os.path.join(HERE, "make-skin-images.py"))
skinimages = importlib.util.module_from_spec(spec)
spec.loader.exec_module(skinimages)
Canvas = skinimages.Canvas
SKIN = os.path.join(HERE, "..", "skin")


def save(rel, canvas):
    path = os.path.join(SKIN, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(canvas.png())


def bar(w, h, rgba, r):
    c = Canvas(w, h)
    c.round_rect(0, 0, w, h, r, rgba)
    return c


def chevron(w, h, down, rgba):
    c = Canvas(w, h)
    if down:
        c.line(1, 1, w / 2, h - 2, 1.6, rgba)
        c.line(w / 2, h - 2, w - 1, 1, 1.6, rgba)
    else:
        c.line(1, h - 2, w / 2, 1, 1.6, rgba)
        c.line(w / 2, 1, w - 1, h - 2, 1.6, rgba)
    return c


def main():
    # The live button while a live runs: red, as an alarm.
    save("web/一键报警原始.png", bar(40, 40, (200, 62, 56, 255), 6))
    save("web/一键报警经过.png", bar(40, 40, (226, 84, 76, 255), 6))
    # The picker's tree and row images are the shared ones of the rights editor's picker.


if __name__ == "__main__":
    main()
