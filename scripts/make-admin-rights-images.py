#!/usr/bin/env python3
"""Draws the images of the administrators' rights tab and of the rights editor.

Uses the canvas of make-skin-images.py; deterministic output. Run it again after a change.
"""
import importlib.util
import os

HERE = os.path.dirname(os.path.abspath(__file__))
spec = importlib.util.spec_from_file_location("skinimages", os.path.join(HERE, "make-skin-images.py"))
skin = importlib.util.module_from_spec(spec)
spec.loader.exec_module(skin)
Canvas, write = skin.Canvas, skin.write

NAVY, PANEL, EDGE = (0x1B, 0x2A, 0x3A, 255), (0x24, 0x36, 0x4A, 255), (0x35, 0x4C, 0x66, 255)
TEAL, TEAL_HOT, WHITE = (0x1B, 0xCB, 0xCB, 255), (0x26, 0xFD, 0xFD, 255), (255, 255, 255, 255)
BLUE, BLUE_HOT = (0x1E, 0x88, 0xE5, 255), (0x42, 0x9D, 0xEC, 255)
RED, RED_HOT, GREY = (0xE0, 0x5A, 0x5A, 255), (0xFF, 0x78, 0x78, 255), (0x8F, 0xA3, 0xB8, 255)
DIR = "AdminRights/"


def box(w, h, border, fill, r=5):
    c = Canvas(w, h)
    c.round_rect(0, 0, w, h, r, border)
    c.round_rect(1, 1, w - 1, h - 1, r - 1, fill)
    return c


def arrow(down, colour):
    # 13 x 7, drawn where the node's toggle puts it (dest 0,12,13,19).
    c = Canvas(13, 7)
    if down:
        c.line(2, 1.5, 6.5, 5.5, 1.6, colour)
        c.line(6.5, 5.5, 11, 1.5, 1.6, colour)
    else:
        c.line(2, 5.5, 6.5, 1.5, 1.6, colour)
        c.line(6.5, 1.5, 11, 5.5, 1.6, colour)
    return c


def bin_icon(colour):
    # 20 x 23 inside a 50 x 23 button (dest 15,0,35,23).
    c = Canvas(20, 23)
    c.round_rect(3, 4, 17, 6, 1, colour)
    c.round_rect(8, 1.5, 12, 4.5, 1, colour)
    c.round_rect(4.5, 7, 15.5, 21, 2, colour)
    for x in (7.5, 10, 12.5):
        c.line(x, 9.5, x, 18.5, 1.2, NAVY)
    return c


def main():
    write("web/设备底图.png", box(120, 30, EDGE, PANEL, 4).png())
    write("web/用户权限删除原始.png", bin_icon(RED).png())
    write("web/用户权限删除经过.png", bin_icon(RED_HOT).png())
    write("web/下拉原始.png", arrow(True, GREY).png())
    write("web/下拉经过.png", arrow(True, WHITE).png())
    write("web/上拉原始拷贝.png", arrow(False, GREY).png())
    write("web/上拉经过拷贝.png", arrow(False, WHITE).png())
    # A checked terminal: a tinted band, round on the left; the node cuts off its right end,
    # so the band runs out flat there (corner 12,12,50,12).
    sel = Canvas(120, 24)
    sel.round_rect(0, 1, 140, 23, 11, (0x1B, 0xCB, 0xCB, 60))
    sel.round_rect(0, 1, 4, 23, 2, TEAL)
    write("web/选中带背景.png", sel.png())
    dot = Canvas(7, 7)
    dot.circle(3.5, 3.5, 3, TEAL)
    write("1广播监视/1-2/选中椭圆1.png", dot.png())
    write("web/已选择背景.png", box(148, 36, (0x1B, 0xCB, 0xCB, 140), PANEL, 6).png())
    # The editor's own parts.
    write(DIR + "combo-normal.png", box(120, 32, EDGE, PANEL).png())
    write(DIR + "combo-hover.png", box(120, 32, TEAL, PANEL).png())
    for name, fill in (("normal", BLUE), ("hover", BLUE_HOT)):
        write(DIR + "btn-%s.png" % name, box(72, 32, fill, fill, 6).png())
        write(DIR + "btn-line-%s.png" % name, box(72, 32, fill, NAVY if name == "normal" else PANEL, 6).png())
    close = Canvas(16, 16)
    close.line(3, 3, 13, 13, 1.8, GREY)
    close.line(13, 3, 3, 13, 1.8, GREY)
    write(DIR + "close.png", close.png())
    close_hot = Canvas(16, 16)
    close_hot.line(3, 3, 13, 13, 1.8, WHITE)
    close_hot.line(13, 3, 3, 13, 1.8, WHITE)
    write(DIR + "close-hot.png", close_hot.png())


if __name__ == "__main__":
    main()
