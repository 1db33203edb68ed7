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


def card(hot):
    c = Canvas(260, 180)
    c.round_rect(0, 0, 260, 180, 8, BLUE if hot else BORDER)
    c.round_rect(1, 1, 259, 179, 7, WHITE)
    c.round_rect(1, 1, 259, 50, 7, BLUE_HOT if hot else BLUE)
    c.shape(lambda x, y: 40 <= y < 50, BLUE_HOT if hot else BLUE, (1, 40, 259, 50))
    return c


def icons():
    grey, red = ARROW, (0xE0, 0x48, 0x48, 255)
    speaker = Canvas(22, 20)
    speaker.round_rect(3, 7, 8, 13, 1, BLUE)
    speaker.shape(lambda x, y: 8 <= x <= 14 and abs(y - 10) <= (x - 8) * 0.9 + 3, BLUE)
    speaker.line(17, 6, 17, 14, 1.4, BLUE)
    write("web/终端数量.png", speaker.png())
    floors = Canvas(22, 20)
    for top in (3, 8, 13):
        floors.round_rect(4, top, 18, top + 4, 1, grey)
    write("web/层数.png", floors.png())
    for name, rgba in (("修改原始2", grey), ("修改经过", BLUE)):
        pen = Canvas(22, 24)
        pen.line(6, 18, 17, 7, 3, rgba)
        pen.line(4, 21, 6, 18, 2, rgba)
        write("web/%s.png" % name, pen.png())
    for name, rgba in (("删除原始2", grey), ("删除经过", red)):
        bin_ = Canvas(20, 23)
        bin_.round_rect(3, 5, 17, 7, 1, rgba)
        bin_.round_rect(8, 2, 12, 5, 1, rgba)
        bin_.round_rect(5, 8, 15, 21, 2, rgba)
        write("web/%s.png" % name, bin_.png())
    # The management cards name "Video.png" for an audio terminal and "Music.png" for a video
    # or IP one: each file is drawn as what it stands for there, a loudspeaker and a screen.
    audio = Canvas(24, 20)
    audio.round_rect(2, 7, 7, 13, 1, grey)
    audio.shape(lambda x, y: 7 <= x <= 13 and abs(y - 10) <= (x - 7) * 0.95 + 3, grey)
    audio.shape(lambda x, y: 2.2 <= ((x - 13) ** 2 + (y - 10) ** 2) ** 0.5 <= 3.6 and x > 14.5, grey)
    audio.shape(lambda x, y: 5.6 <= ((x - 13) ** 2 + (y - 10) ** 2) ** 0.5 <= 7.0 and x > 16, grey)
    write("web/Video.png", audio.png())
    screen = Canvas(24, 24)
    screen.round_rect(2, 4, 22, 17, 2, grey)
    screen.round_rect(3.6, 5.6, 20.4, 15.4, 1, WHITE)
    screen.shape(lambda x, y: 10 <= x <= 15 and abs(y - 10.5) <= (15 - x) * 0.55, grey)
    screen.round_rect(10.5, 17, 13.5, 19.5, 0.5, grey)
    screen.round_rect(7, 19.5, 17, 21, 0.7, grey)
    write("web/Music.png", screen.png())
    unknown = Canvas(24, 24)
    unknown.circle(12, 12, 9, grey)
    unknown.circle(12, 12, 7.5, WHITE)
    unknown.circle(12, 17, 1.3, grey)
    unknown.line(12, 14, 12, 12, 1.6, grey)
    unknown.shape(lambda x, y: 2.6 <= ((x - 12) ** 2 + (y - 9.5) ** 2) ** 0.5 <= 4.2 and not (x < 12 and y > 9.5), grey)
    write("web/Unknow.png", unknown.png())
    pin = Canvas(17, 22)
    pin.circle(8.5, 8, 6, grey)
    pin.shape(lambda x, y: 8 <= y <= 20 and abs(x - 8.5) <= (20 - y) * 0.45, grey)
    pin.circle(8.5, 8, 2.5, WHITE)
    write("web/20201218广播监控优化/2-位置.png", pin.png())
    mask = Canvas(256, 48, (0x1F, 0x3B, 0x64, 60))
    write("web/经过遮罩.png", mask.png())


def main():
    write("web/区域管理背景原始.png", card(False).png())
    write("web/区域管理背景经过.png", card(True).png())
    icons()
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
