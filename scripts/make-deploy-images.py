#!/usr/bin/env python3
"""Draws the images of the device-deployment window into skin/web/.

Uses the canvas of make-skin-images.py; deterministic output. Run it again after a change.
"""
import importlib.util
import os

HERE = os.path.dirname(os.path.abspath(__file__))
spec = importlib.util.spec_from_file_location("skinimages", os.path.join(HERE, "make-skin-images.py"))
skin = importlib.util.module_from_spec(spec)
spec.loader.exec_module(skin)
Canvas, write = skin.Canvas, skin.write

BLUE, BLUE_HOT = (0x1E, 0x88, 0xE5, 255), (0x42, 0x9D, 0xEC, 255)


def action_button(fill):
    # Behind the tile's "部署" / "删除" text.
    c = Canvas(60, 35)
    c.round_rect(0, 0, 60, 35, 6, fill)
    return c


def main():
    write("web/添加原始.png", action_button(BLUE).png())
    write("web/添加经过.png", action_button(BLUE_HOT).png())


if __name__ == "__main__":
    main()
