#!/usr/bin/env python3
"""Draws the images of the broadcast cards, the time-period controls and the queue and
running-devices dialogs into skin/.

Uses the canvas of make-skin-images.py; deterministic output. Run it again after a change.
"""
import importlib.util
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))
spec = importlib.util.spec_from_file_location("skinimages", os.path.join(HERE, "make-skin-images.py"))
skin = importlib.util.module_from_spec(spec)
spec.loader.exec_module(skin)
Canvas, write = skin.Canvas, skin.write

WHITE = (255, 255, 255, 255)
SOFT = (255, 255, 255, 215)
CYAN = (0x4F, 0xD1, 0xFF, 255)
ICON = (0x8E, 0xC5, 0xFF, 255)
B = "web/20201218广播监控优化/"
T = "web/20201218终端监控优化/"
O = "web/20201218优化其他/"


def lerp(a, b, t):
    return tuple(round(a[i] + (b[i] - a[i]) * t) for i in range(len(a)))


def panel(w, h, r, top, bottom, border=None, band=None):
    """A rounded rectangle with a vertical gradient, written pixel by pixel (fast for big
    images); the corners are antialiased by supersampling only where they are."""
    c = Canvas(w, h)
    for y in range(h):
        rgba = lerp(top, bottom, y / max(1, h - 1))
        if band and y < band[0]:
            rgba = band[1]
        for x in range(w):
            c.px[y * w + x] = list(rgba)

    def cover(x, y):
        hits = 0
        for i in range(4):
            for j in range(4):
                px, py = x + (i + 0.5) / 4, y + (j + 0.5) / 4
                cx = min(max(px, r), w - r)
                cy = min(max(py, r), h - r)
                hits += (px - cx) ** 2 + (py - cy) ** 2 <= r * r
        return hits / 16.0

    for (x0, y0) in ((0, 0), (w - r - 1, 0), (0, h - r - 1), (w - r - 1, h - r - 1)):
        for y in range(max(0, y0), min(h, y0 + r + 1)):
            for x in range(max(0, x0), min(w, x0 + r + 1)):
                p = c.px[y * w + x]
                p[3] = round(p[3] * cover(x, y))
    if border:
        def ring(px, py):
            cx = min(max(px, r), w - r)
            cy = min(max(py, r), h - r)
            d = math.hypot(px - cx, py - cy)
            inside = 0 <= px <= w and 0 <= py <= h and d <= r
            edge = px < 1.2 or py < 1.2 or px > w - 1.2 or py > h - 1.2 or d > r - 1.2
            return inside and edge
        for box in ((0, 0, w, 2), (0, h - 2, w, h), (0, 0, 2, h), (w - 2, 0, w, h),
                    (0, 0, r + 1, r + 1), (w - r - 1, 0, w, r + 1), (0, h - r - 1, r + 1, h),
                    (w - r - 1, h - r - 1, w, h)):
            c.shape(ring, border, box)
    return c


def solid(w, h, rgba):
    c = Canvas(w, h)
    for p in c.px:
        p[:] = list(rgba)
    return c


def polygon(c, pts, rgba):
    def inside(x, y):
        n, hit = len(pts), False
        for i in range(n):
            (ax, ay), (bx, by) = pts[i], pts[(i + 1) % n]
            if (ay > y) != (by > y) and x < ax + (y - ay) * (bx - ax) / (by - ay):
                hit = not hit
        return hit
    xs, ys = [p[0] for p in pts], [p[1] for p in pts]
    c.shape(inside, rgba, (int(min(xs)) - 1, int(min(ys)) - 1, int(max(xs)) + 2, int(max(ys)) + 2))


def ring(c, cx, cy, r, width, rgba, gap=None):
    """A circle outline; gap: (from, to) angles in degrees left open (0 is up, clockwise)."""
    def inside(x, y):
        d = math.hypot(x - cx, y - cy)
        if not (r - width / 2 <= d <= r + width / 2):
            return False
        if gap:
            a = math.degrees(math.atan2(x - cx, cy - y)) % 360
            return not (gap[0] <= a <= gap[1] or gap[0] <= a + 360 <= gap[1])
        return True
    c.shape(inside, rgba, (int(cx - r - width) - 1, int(cy - r - width) - 1,
                           int(cx + r + width) + 2, int(cy + r + width) + 2))


def check_mark(c, pts, width, rgba):
    for a, b in zip(pts, pts[1:]):
        c.line(a[0], a[1], b[0], b[1], width, rgba)


def waves(c, cx, cy, radii, width, rgba):
    for r in radii:
        def inside(x, y, r=r):
            d = math.hypot(x - cx, y - cy)
            return r - width / 2 <= d <= r + width / 2 and x > cx and abs(y - cy) < (x - cx) * 1.2
        c.shape(inside, rgba, (int(cx), int(cy - r - width) - 1, int(cx + r + width) + 2, int(cy + r + width) + 2))


def loudspeaker(c, x, y, s, rgba, with_waves=True):
    c.round_rect(x, y + s * 0.32, x + s * 0.32, y + s * 0.68, s * 0.05, rgba)
    polygon(c, [(x + s * 0.28, y + s * 0.32), (x + s * 0.62, y + s * 0.08),
                (x + s * 0.62, y + s * 0.92), (x + s * 0.28, y + s * 0.68)], rgba)
    if with_waves:
        waves(c, x + s * 0.66, y + s * 0.5, (s * 0.14, s * 0.3), max(1.3, s * 0.07), rgba)


def power(c, cx, cy, r, width, rgba):
    ring(c, cx, cy, r, width, rgba, gap=(-40, 40))
    c.line(cx, cy - r - width * 0.3, cx, cy - r * 0.1, width, rgba)


def letters(c, x, y, h, text, width, rgba):
    """Block capitals O, N, F drawn with strokes; returns the right edge."""
    w = h * 0.62
    for ch in text:
        if ch == "O":
            def inside(px, py, x=x):
                ex, ey = (px - (x + w / 2)) / (w / 2), (py - (y + h / 2)) / (h / 2)
                d = ex * ex + ey * ey
                return d <= 1 and ((px - (x + w / 2)) / (w / 2 - width)) ** 2 + ((py - (y + h / 2)) / (h / 2 - width)) ** 2 >= 1
            c.shape(inside, rgba, (int(x) - 1, int(y) - 1, int(x + w) + 2, int(y + h) + 2))
        elif ch == "N":
            c.line(x + width / 2, y + h, x + width / 2, y, width, rgba)
            c.line(x + width / 2, y, x + w - width / 2, y + h, width, rgba)
            c.line(x + w - width / 2, y + h, x + w - width / 2, y, width, rgba)
        elif ch == "F":
            c.line(x + width / 2, y + h, x + width / 2, y + width / 2, width, rgba)
            c.line(x + width / 2, y + width / 2, x + w * 0.9, y + width / 2, width, rgba)
            c.line(x + width / 2, y + h * 0.5, x + w * 0.75, y + h * 0.5, width, rgba)
        x += w + h * 0.22
    return x


def switch_button(fill, label):
    c = Canvas(100, 30)
    c.round_rect(0, 0, 100, 30, 15, fill)
    power(c, 26, 15, 6.5, 2.2, WHITE)
    letters(c, 44 if label == "ON" else 40, 8, 14, label, 2.4, WHITE)
    return c


def main():
    # ---- broadcast card ----
    write(B + "广播监控内容背景图原始.png",
          panel(345, 224, 8, (0x22, 0x55, 0x99, 255), (0x15, 0x36, 0x66, 255), (0x3B, 0x74, 0xC0, 255)).png())
    write(B + "已过期背景.png",
          panel(345, 224, 8, (0x56, 0x5F, 0x6E, 255), (0x37, 0x3E, 0x4A, 255), (0x70, 0x7A, 0x88, 255)).png())
    write(B + "经过内容.png", solid(8, 8, (0x08, 0x18, 0x33, 255)).png())
    play = Canvas(59, 59)
    play.circle(29.5, 29.5, 28.5, (255, 255, 255, 60))
    ring(play, 29.5, 29.5, 27, 2.5, SOFT)
    polygon(play, [(23, 17), (43, 29.5), (23, 42)], WHITE)
    write(B + "播放原始.png", play.png())

    for name, icon in (("doc-", "doc"), ("music-", "music"), ("mov", "mov"), ("png", "png"),
                       ("手动写", "pen"), ("混合广播", "mix")):
        c = Canvas(16, 18)
        if icon == "doc":
            polygon(c, [(2, 0.5), (10, 0.5), (14, 4.5), (14, 17.5), (2, 17.5)], ICON)
            for y in (7, 10, 13):
                c.line(4.5, y, 11.5, y, 1.3, (0x15, 0x36, 0x66, 255))
        elif icon == "music":
            c.circle(4.5, 14, 3.2, ICON)
            c.circle(12, 12, 3.2, ICON)
            c.line(7.2, 14, 7.2, 3, 1.8, ICON)
            c.line(14.7, 12, 14.7, 1.5, 1.8, ICON)
            polygon(c, [(6.3, 2), (15.6, 0.5), (15.6, 4), (6.3, 5.5)], ICON)
        elif icon == "mov":
            c.round_rect(0.5, 3, 15.5, 15, 2, ICON)
            polygon(c, [(6, 6), (11, 9), (6, 12)], (0x15, 0x36, 0x66, 255))
        elif icon == "png":
            c.round_rect(0.5, 2, 15.5, 16, 2, ICON)
            polygon(c, [(2, 14), (6.5, 8), (9.5, 11.5), (11.5, 9.5), (14, 14)], (0x15, 0x36, 0x66, 255))
            c.circle(11.5, 5.5, 1.7, (0x15, 0x36, 0x66, 255))
        elif icon == "pen":
            polygon(c, [(11, 1.5), (14.5, 5), (5, 14.5), (1.5, 15.5), (2.5, 11.5)], ICON)
            c.line(1, 17, 15, 17, 1.2, ICON)
        else:
            for i, a in enumerate((140, 200, 255)):
                c.round_rect(1 + i * 3, 1 + i * 3, 10 + i * 3, 11 + i * 3, 2, ICON[:3] + (a,))
        write(B + name + ".png", c.png())

    wait = Canvas(17, 17)
    wait.circle(8.5, 8.5, 8, (0xFF, 0xC5, 0x42, 255))
    wait.line(8.5, 8.5, 8.5, 4, 1.6, (0x3A, 0x2A, 0x05, 255))
    wait.line(8.5, 8.5, 11.5, 10, 1.6, (0x3A, 0x2A, 0x05, 255))
    write(B + "待播放.png", wait.png())
    paused = Canvas(17, 17)
    paused.circle(8.5, 8.5, 8, (0xFF, 0x8A, 0x3D, 255))
    paused.round_rect(5.3, 4.5, 7.5, 12.5, 0.8, WHITE)
    paused.round_rect(9.5, 4.5, 11.7, 12.5, 0.8, WHITE)
    write(B + "已暂停.png", paused.png())

    for state, rgba in (("原始", SOFT), ("经过", CYAN)):
        arrow = Canvas(15, 12)
        check_mark(arrow, [(5, 2), (10, 6), (5, 10)], 2, rgba)
        write(B + "进入详情%s.png" % state, arrow.png())

        pause = Canvas(22, 22)
        pause.round_rect(6, 4, 9.5, 18, 1.2, rgba)
        pause.round_rect(12.5, 4, 16, 18, 1.2, rgba)
        write(B + ("底部暂停原始拷贝.png" if state == "原始" else "底部暂停经过.png"), pause.png())
        start = Canvas(22, 22)
        polygon(start, [(6, 3.5), (18, 11), (6, 18.5)], rgba)
        write(B + "底部播放%s.png" % state, start.png())

        # An eye: the outline of a lens and the pupil.
        eye = Canvas(22, 20)
        eye.shape(lambda x, y: ((x - 11) / 10) ** 2 + ((y - 10) / 6) ** 2 <= 1
                  and ((x - 11) / 8.2) ** 2 + ((y - 10) / 4.4) ** 2 > 1, rgba)
        eye.circle(11, 10, 3, rgba)
        write(B + "查看详情%s.png" % state, eye.png())

        pen = Canvas(20, 21)
        polygon(pen, [(14, 1.5), (18.5, 6), (7, 17.5), (1.5, 19), (3, 13.5)], rgba)
        write(B + "修改%s.png" % state, pen.png())

        trash = Canvas(18, 20)
        trash.round_rect(1, 3, 17, 5, 1, rgba)
        trash.round_rect(6, 0.5, 12, 3.5, 1, rgba)
        polygon(trash, [(2.5, 6), (15.5, 6), (14.5, 19.5), (3.5, 19.5)], rgba)
        for x in (6.5, 9, 11.5):
            trash.line(x, 8.5, x, 17, 1.2, (0x10, 0x28, 0x4C, 255))
        write(B + "删除%s.png" % state, trash.png())

        # Three dots: the card's menu of further commands.
        more = Canvas(22, 20)
        for x in (4.5, 11, 17.5):
            more.circle(x, 10, 2.3, rgba)
        write(B + "更多%s.png" % state, more.png())

    sep = Canvas(329, 2)
    for x in range(329):
        sep.px[x] = [255, 255, 255, 70]
        sep.px[329 + x] = [0, 0, 0, 60]
    write("web/底部分栏线.png", sep.png())

    # The select boxes of both cards.
    for name, checked, hot in (("全选原始small", False, False), ("全选经过small", False, True),
                               ("全选已打钩原始small", True, False), ("全选已打钩经过small", True, True)):
        c = Canvas(18, 18)
        if checked:
            c.round_rect(0.5, 0.5, 17.5, 17.5, 3, (0x5A, 0xA8, 0xFF, 255) if hot else (0x2F, 0x8C, 0xFF, 255))
            check_mark(c, [(4.5, 9), (7.5, 12.5), (13.5, 5.5)], 2, WHITE)
        else:
            c.round_rect(0.5, 0.5, 17.5, 17.5, 3, CYAN if hot else (255, 255, 255, 200))
            c.round_rect(2.2, 2.2, 15.8, 15.8, 2, (0x0E, 0x26, 0x4A, 200))
        write("web/%s.png" % name, c.png())

    # ---- terminal card ----
    write(T + "空闲中的内容背景.png",
          panel(335, 228, 8, (0x1D, 0x4A, 0x7E, 255), (0x13, 0x33, 0x5C, 255), (0x2F, 0x67, 0xA8, 255)).png())
    write(T + "终端监控内容背景原始.png",
          panel(335, 228, 8, (0x18, 0x6E, 0x96, 255), (0x0F, 0x47, 0x6E, 255), (0x36, 0xC2, 0xE0, 255)).png())
    idle = Canvas(86, 84)
    idle.circle(43, 42, 40, (0x3A, 0xD1, 0xE8, 40))
    loudspeaker(idle, 14, 14, 56, (0x3A, 0xD1, 0xE8, 255))
    write(T + "空闲中.png", idle.png())
    off = Canvas(75, 66)
    off.circle(37.5, 33, 31, (0x9A, 0xA8, 0xBA, 40))
    loudspeaker(off, 10, 8, 50, (0x9A, 0xA8, 0xBA, 255), with_waves=False)
    off.line(46, 22, 62, 40, 3, (0xFF, 0x6B, 0x6B, 255))
    off.line(62, 22, 46, 40, 3, (0xFF, 0x6B, 0x6B, 255))
    write(T + "关闭插图.png", off.png())
    write(T + "开机原始.png", switch_button((0x1F, 0x9D, 0x63, 255), "ON").png())
    write(T + "开机经过.png", switch_button((0x2C, 0xC0, 0x7D, 255), "ON").png())
    write(T + "关机原始拷贝.png", switch_button((0xD0, 0x4A, 0x46, 255), "OFF").png())
    write(T + "关机经过.png", switch_button((0xE8, 0x64, 0x5F, 255), "OFF").png())

    audio = Canvas(24, 20)
    loudspeaker(audio, 1, 1, 19, ICON)
    write(T + "音频终端.png", audio.png())
    video = Canvas(24, 20)
    video.round_rect(1, 1.5, 23, 15, 2, ICON)
    video.round_rect(3, 3.5, 21, 13, 1, (0x13, 0x33, 0x5C, 255))
    polygon(video, [(10, 5.5), (15, 8.25), (10, 11)], ICON)
    video.round_rect(8, 16.5, 16, 18.5, 1, ICON)
    write(T + "Video.png", video.png())
    ip = Canvas(24, 20)
    ring(ip, 12, 10, 8.5, 1.8, ICON)
    ip.shape(lambda x, y: abs(((x - 12) / 4) ** 2 + ((y - 10) / 8.5) ** 2 - 1) < 0.22, ICON)
    ip.line(3.5, 10, 20.5, 10, 1.5, ICON)
    ip.line(5, 5.5, 19, 5.5, 1.2, ICON)
    ip.line(5, 14.5, 19, 14.5, 1.2, ICON)
    write(T + "ip类型.png", ip.png())
    other = Canvas(24, 20)
    for x in (5, 12, 19):
        other.circle(x, 10, 2.6, ICON)
    write(T + "其他类型.png", other.png())

    # "web/经过遮罩.png" (the badge's background) comes with the settings page's images.
    write("web/经过底图背景.png", solid(8, 8, (0x06, 0x14, 0x2B, 255)).png())
    for state, rgba in (("", SOFT), ("经过", CYAN)):
        lst = Canvas(24, 25)
        for y in (6, 12.5, 19):
            lst.circle(4, y, 2, rgba)
            lst.round_rect(8, y - 1.3, 22, y + 1.3, 1, rgba)
        write("web/广播列表%s.png" % state, lst.png())

    # ---- time-period controls ----
    write("web/时间段原始.png",
          panel(200, 36, 6, (0x22, 0x55, 0x99, 255), (0x1A, 0x44, 0x7E, 255), (0x3B, 0x74, 0xC0, 255)).png())
    write("web/时间段经过.png",
          panel(200, 36, 6, (0x2B, 0x68, 0xB8, 255), (0x22, 0x57, 0x9E, 255), (0x5A, 0xA8, 0xFF, 255)).png())
    for state, fill in (("原始", (0xE0, 0x4F, 0x4F, 255)), ("经过", (0xF5, 0x6A, 0x6A, 255))):
        x = Canvas(18, 18)
        x.circle(9, 9, 8.5, fill)
        x.line(5.5, 5.5, 12.5, 12.5, 1.8, WHITE)
        x.line(12.5, 5.5, 5.5, 12.5, 1.8, WHITE)
        write("web/移除%s.png" % state, x.png())
        write(O + "删除%s.png" % state, x.png())
    for state, fill in (("原始", (0x1F, 0x9D, 0x63, 255)), ("经过", (0x2C, 0xC0, 0x7D, 255))):
        ok = Canvas(18, 18)
        ok.circle(9, 9, 8.5, fill)
        check_mark(ok, [(4.8, 9.2), (7.8, 12.2), (13.2, 6)], 1.9, WHITE)
        write(O + "确定%s.png" % state, ok.png())
    field = Canvas(25, 30)
    field.round_rect(0, 0, 25, 30, 3, (0x9F, 0xB8, 0xD6, 255))
    field.round_rect(1, 1, 24, 29, 2.5, (0xF2, 0xF7, 0xFC, 255))
    write(O + "新建广播+新增时间原始.png", field.png())
    for name, up, rgba in (("上调", True, (0x2B, 0x3F, 0x5C, 255)), ("上调经过", True, (0x1E, 0x88, 0xE5, 255)),
                           ("下调", False, (0x2B, 0x3F, 0x5C, 255)), ("下调经过", False, (0x1E, 0x88, 0xE5, 255))):
        tri = Canvas(7, 6)
        polygon(tri, [(0, 5.5), (3.5, 0.5), (7, 5.5)] if up else [(0, 0.5), (3.5, 5.5), (7, 0.5)], rgba)
        write(O + name + ".png", tri.png())

    # ---- background-music dialog: trial play, select button, the darker row's stripe ----
    for state, rgba, ring_rgba in (("原始", SOFT, (255, 255, 255, 150)), ("经过", CYAN, CYAN)):
        trial = Canvas(26, 23)
        ring(trial, 13, 11.5, 10.5, 1.6, ring_rgba)
        polygon(trial, [(10, 6.5), (18, 11.5), (10, 16.5)], rgba)
        write("web/播放%s.png" % state, trial.png())
    for state, fill, edge in (("原始", (0x2F, 0x7B, 0xE5, 255), (0x5A, 0x9C, 0xF0, 255)),
                              ("经过", (0x4A, 0x93, 0xF2, 255), (0x8E, 0xC5, 0xFF, 255))):
        b = Canvas(76, 44)
        b.round_rect(4, 6, 72, 38, 6, edge)
        b.round_rect(5, 7, 71, 37, 5, fill)
        write("web/浏览%s.png" % state, b.png())
    write("web/list经过.png", solid(8, 8, (0x18, 0x3D, 0x72, 255)).png())

    # ---- queue and running-devices dialogs ----
    write("broadcast/dialog-bk.png",
          panel(40, 70, 6, (0x10, 0x28, 0x4C, 255), (0x0C, 0x20, 0x3E, 255), (0x2D, 0x5A, 0x96, 255),
                band=(48, (0x1B, 0x42, 0x77, 255))).png())
    for state, alpha in (("normal", 0), ("hot", 60)):
        x = Canvas(24, 24)
        if alpha:
            x.circle(12, 12, 11, (255, 255, 255, alpha))
        x.line(7, 7, 17, 17, 2, WHITE)
        x.line(17, 7, 7, 17, 2, WHITE)
        write("broadcast/close-%s.png" % state, x.png())
    for state, fill in (("normal", (0x2F, 0x7B, 0xE5, 255)), ("hot", (0x4A, 0x93, 0xF2, 255))):
        b = Canvas(40, 32)
        b.round_rect(0, 0, 40, 32, 6, fill)
        write("broadcast/btn-%s.png" % state, b.png())
    empty = Canvas(120, 100)
    tone = (0x5B, 0x7F, 0xB0, 255)
    empty.shape(lambda x, y: ((x - 60) / 52) ** 2 + ((y - 88) / 8) ** 2 <= 1, (0x5B, 0x7F, 0xB0, 70))
    polygon(empty, [(22, 52), (40, 28), (80, 28), (98, 52), (98, 84), (22, 84)], tone)
    polygon(empty, [(26, 54), (44, 54), (50, 64), (70, 64), (76, 54), (94, 54), (94, 80), (26, 80)],
            (0x0F, 0x2A, 0x52, 255))
    for x0, x1 in ((30, 42), (78, 90)):
        empty.line(x0, 18 if x0 < 60 else 10, x1, 10 if x0 < 60 else 18, 2.5, tone)
    empty.line(60, 4, 60, 20, 2.5, tone)
    write("broadcast/empty.png", empty.png())


if __name__ == "__main__":
    main()
