#!/usr/bin/env python3
"""Draws the images of the login window and the platform-address dialog into skin/.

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
BORDER, RED, WHITE = (0xD5, 0xDA, 0xE1, 255), (0xE0, 0x48, 0x48, 255), (255, 255, 255, 255)
ICON_GREY = (0x9A, 0xA3, 0xAF, 255)


def person(c, cx, cy, rgba):
    c.circle(cx, cy - 4, 4.5, rgba)
    c.shape(lambda x, y: (x - cx) ** 2 / 64 + (y - (cy + 9)) ** 2 / 36 <= 1 and y <= cy + 9, rgba)


def padlock(c, cx, cy, rgba):
    c.shape(lambda x, y: 9 <= ((x - cx) ** 2 + (y - (cy - 3)) ** 2) ** 0.5 * 1.6 <= 11.5 and y <= cy - 2, rgba)
    c.round_rect(cx - 7, cy - 2, cx + 7, cy + 9, 2, rgba)


def field(icon, border, icon_rgba):
    c = Canvas(320, 44)
    c.round_rect(0, 0, 320, 44, 6, border)
    c.round_rect(1.5, 1.5, 318.5, 42.5, 5, WHITE)
    icon(c, 22, 22, icon_rgba)
    c.line(38, 12, 38, 32, 1, BORDER)
    return c.png()


def main():
    bk = Canvas(40, 200)
    for y in range(160):
        t = y / 159
        band = (round(0x1E + (0x3A - 0x1E) * t), round(0x88 + (0x6E - 0x88) * t), round(0xE5 + (0xD8 - 0xE5) * t), 255)
        bk.shape(lambda x, yy, y=y: y <= yy < y + 1, band, (0, y, 40, y + 1))
    bk.shape(lambda x, y: y >= 160, WHITE, (0, 160, 40, 200))
    write("LoginWnd/bk.png", bk.png())

    for name, icon in (("账号", person), ("密码", padlock)):
        write("LoginWnd/%s-normal.png" % name, field(icon, BORDER, ICON_GREY))
        write("LoginWnd/%s-hover.png" % name, field(icon, BLUE, BLUE))
        write("LoginWnd/%s-error.png" % name, field(icon, RED, RED))

    for state, fill in (("normal", BLUE), ("hover", BLUE_HOT), ("pushed", BLUE_DOWN)):
        b = Canvas(320, 44)
        b.round_rect(0, 0, 320, 44, 6, fill)
        write("LoginWnd/btn-login-%s.png" % state, b.png())

    for state, alpha in (("normal", 0), ("hover", 60)):
        x = Canvas(24, 24)
        if alpha:
            x.circle(12, 12, 11, (255, 255, 255, alpha))
        x.line(7, 7, 17, 17, 2, WHITE)
        x.line(17, 7, 7, 17, 2, WHITE)
        write("LoginWnd/close-%s.png" % state, x.png())
        write("InputQBBaseAddrWnd/close-%s.png" % state, x.png())

    box = Canvas(16, 16)
    box.round_rect(0, 0, 16, 16, 3, BORDER)
    box.round_rect(1, 1, 15, 15, 2, WHITE)
    write("LoginWnd/check-normal.png", box.png())
    on = Canvas(16, 16)
    on.round_rect(0, 0, 16, 16, 3, BLUE)
    on.line(4, 8, 7, 11, 1.6, WHITE)
    on.line(7, 11, 12, 5, 1.6, WHITE)
    write("LoginWnd/check-selected.png", on.png())

    # The default school logo: a loudspeaker on a white disc.
    logo = Canvas(72, 72)
    logo.circle(36, 36, 35, WHITE)
    logo.circle(36, 36, 31, BLUE)
    logo.round_rect(20, 29, 29, 43, 2, WHITE)
    logo.shape(lambda x, y: 28 <= x <= 42 and abs(y - 36) <= 7 + (x - 28) * 0.9, WHITE)
    for r in (8, 13):
        logo.shape(lambda x, y, r=r: x > 44 and r - 1 <= ((x - 42) ** 2 + (y - 36) ** 2) ** 0.5 <= r + 1, WHITE)
    write("LoginWnd/logo.png", logo.png())

    d = Canvas(40, 60)
    d.round_rect(0, 0, 40, 60, 6, (0xC8, 0xCD, 0xD3, 255))
    d.round_rect(1, 1, 39, 59, 5, WHITE)
    d.round_rect(1, 1, 39, 40, 5, BLUE)
    d.shape(lambda x, y: 1 <= x <= 39 and 36 <= y <= 40, WHITE)
    write("InputQBBaseAddrWnd/bk.png", d.png())
    e = Canvas(24, 24)
    e.round_rect(0, 0, 24, 24, 5, BORDER)
    e.round_rect(1, 1, 23, 23, 4, WHITE)
    write("InputQBBaseAddrWnd/edit.png", e.png())
    for state, fill in (("normal", BLUE), ("hover", BLUE_HOT)):
        b = Canvas(90, 34)
        b.round_rect(0, 0, 90, 34, 4, fill)
        write("InputQBBaseAddrWnd/btn-ok-%s.png" % state, b.png())
        g = Canvas(90, 34)
        g.round_rect(0, 0, 90, 34, 4, BORDER)
        g.round_rect(1, 1, 89, 33, 3, (0xF2, 0xF3, 0xF5, 255) if state == "normal" else (0xE6, 0xE8, 0xEB, 255))
        write("InputQBBaseAddrWnd/btn-cancel-%s.png" % state, g.png())


if __name__ == "__main__":
    main()
