#!/usr/bin/env python3
"""Measures a recorded stream as a viewer sees it, over the seconds its flash-and-beep clip
is on screen.

The clip shows a white picture for one frame and plays a 50-ms beep of 4 kHz at the start of
each second. From the copy this finds every flash (a frame much brighter than the rest) and
every beep (the copy's sound through a band around 4 kHz, louder than a threshold), and prints one
line of figures as `key=value` pairs:

    distinct_per_s  distinct pictures a second between the first and the last flash
    flashes         flashes found / flashes the clip put in that span
    beeps           beeps found within 0.25 s of their second / the same count
    broken_beeps    beeps that broke up (a sound starting again less than 0.3 s after one)
    offset_ms       the median of beep onset less flash time, then the least and the most
    drift_ms        how far the offset moved over the span (a straight line fitted to it)
    shift_ms        the median offset of the span's last third less that of its first third:
                    a step that stays, which a second or two thrown off does not move

    judge_copy.py COPY [--label NAME]

Exits 2 when the copy cannot be read or holds no flash.
"""
import re
import statistics
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

BEEP_HZ = 4000


def ffmpeg(args):
    # -copyts keeps the copy's own timestamps, so pictures and sound are compared as stored.
    run = subprocess.run(["ffmpeg", "-nostdin", "-hide_banner", "-copyts"] + args,
                         capture_output=True, text=True, errors="replace")
    if run.returncode != 0:
        raise RuntimeError("ffmpeg: " + run.stderr.strip().splitlines()[-1:][0]
                           if run.stderr.strip() else "ffmpeg failed")
    return run.stdout + run.stderr


def brightness(copy):
    """(pts, mean luma) of every decoded frame."""
    text = ffmpeg(["-v", "error", "-i", copy, "-map", "0:v:0", "-vf",
                   "signalstats,metadata=print:key=lavfi.signalstats.YAVG:file=-",
                   "-f", "null", "-"])
    frames, pts = [], None
    for line in text.splitlines():
        m = re.search(r"pts_time:([-0-9.]+)", line)
        if m:
            pts = float(m.group(1))
            continue
        m = re.match(r"lavfi\.signalstats\.YAVG=([0-9.]+)", line)
        if m and pts is not None:
            frames.append((pts, float(m.group(1))))
            pts = None
    return frames


def distinct_times(copy):
    """pts of every picture that differs from the one before (a repeated frame decodes as
    the one before it)."""
    text = ffmpeg(["-v", "info", "-nostats", "-i", copy, "-map", "0:v:0", "-vf",
                   "mpdecimate,showinfo", "-f", "null", "-"])
    return [float(m.group(1)) for m in re.finditer(r" n: *\d+ .*?pts_time:([-0-9.]+)", text)]


def beeps(copy):
    """(onset, length) of every sound in the beep's band."""
    text = ffmpeg(["-v", "info", "-nostats", "-i", copy, "-map", "0:a:0", "-af",
                   # Steep enough that the microphone's 1-kHz tone stays below the line.
                   ",".join([f"highpass=f={BEEP_HZ - 1000}"] * 4 + [f"lowpass=f={BEEP_HZ + 1000}"])
                   + ",silencedetect=n=-30dB:d=0.02",
                   "-f", "null", "-"])
    starts = [float(m.group(1)) for m in re.finditer(r"silence_start: ([-0-9.]+)", text)]
    ends = [float(m.group(1)) for m in re.finditer(r"silence_end: ([-0-9.]+)", text)]
    if starts and (not ends or starts[0] < ends[0]):
        # A silence that is first to end after the track began: the track began with sound,
        # whose onset is the track's start. (A track that begins silent starts a silence at
        # its first sample.)
        probe = subprocess.run(["ffprobe", "-v", "error", "-select_streams", "a:0",
                                "-show_entries", "stream=start_time", "-of", "csv=p=0", copy],
                               capture_output=True, text=True)
        try:
            begin = float(probe.stdout.strip())
        except ValueError:
            begin = None
        if begin is not None and starts[0] > begin + 0.005:
            ends.insert(0, begin)
    found = []
    for onset in ends:
        after = [s for s in starts if s > onset]
        found.append((onset, (min(after) - onset) if after else None))
    return found


def flashes_of(frames):
    """Times of the flashes: runs of frames far brighter than the copy's usual picture."""
    if not frames:
        return []
    lumas = [y for _, y in frames]
    usual, top = statistics.median(lumas), max(lumas)
    if top - usual < 40:
        return []
    line = usual + (top - usual) / 2
    found, previous = [], False
    for pts, y in frames:
        bright = y > line
        if bright and not previous:
            found.append(pts)
        previous = bright
    return found


def fitted_drift(pairs):
    """The change of the offset over the span, from a least-squares line through it."""
    if len(pairs) < 2:
        return 0.0
    xs = [t for t, _ in pairs]
    ys = [o for _, o in pairs]
    mx, my = statistics.fmean(xs), statistics.fmean(ys)
    sxx = sum((x - mx) ** 2 for x in xs)
    if sxx == 0:
        return 0.0
    slope = sum((x - mx) * (y - my) for x, y in zip(xs, ys)) / sxx
    return slope * (xs[-1] - xs[0])


def thirds_shift(offsets):
    third = len(offsets) // 3
    if third == 0:
        return 0.0
    return statistics.median(offsets[-third:]) - statistics.median(offsets[:third])


def measure(copy):
    with ThreadPoolExecutor(3) as pool:
        frames = pool.submit(brightness, copy)
        kept = pool.submit(distinct_times, copy)
        sounds = pool.submit(beeps, copy)
        frames, kept, sounds = frames.result(), kept.result(), sounds.result()
    flashes = flashes_of(frames)
    if len(flashes) < 2:
        raise RuntimeError(f"{len(flashes)} flash(es) in the copy: the clip was not on screen")
    first, last = flashes[0], flashes[-1]
    span = last - first
    expected = round(span) + 1
    # Seconds of the clip: each flash belongs to the whole second nearest its distance from
    # the first; a lost flash leaves its second empty.
    seconds = {round(f - first) for f in flashes}
    distinct = sum(1 for t in kept if first <= t < last) / span
    onsets = [o for o, _ in sounds]
    broken = sum(1 for a, b in zip(onsets, onsets[1:]) if b - a < 0.3)
    pairs, heard = [], 0
    for k in range(expected):
        second = first + k
        near = [(o, n) for o, n in sounds if abs(o - second) <= 0.25]
        if not near:
            continue
        # The first sound near the second is its beep; one after it there is a beep broken up.
        onset, length = min(near)
        if length is None or length >= 0.035:
            heard += 1
        flash = [f for f in flashes if abs(f - second) < 0.5]
        if flash:
            pairs.append((flash[0], onset - flash[0]))
    offsets = [o for _, o in pairs]
    return {
        "span_s": f"{span:.1f}",
        "distinct_per_s": f"{distinct:.2f}",
        "flashes": f"{len(seconds)}/{expected}",
        "beeps": f"{heard}/{expected}",
        "broken_beeps": str(broken),
        "offset_ms": (f"{1000 * statistics.median(offsets):.0f},{1000 * min(offsets):.0f},"
                      f"{1000 * max(offsets):.0f}") if offsets else "none",
        "drift_ms": f"{1000 * fitted_drift(pairs):.0f}",
        "shift_ms": f"{1000 * thirds_shift(offsets):.0f}",
    }


def main():
    if len(sys.argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    label = sys.argv[3] if len(sys.argv) > 3 and sys.argv[2] == "--label" else sys.argv[1]
    try:
        figures = measure(sys.argv[1])
    except (RuntimeError, OSError) as error:
        print(f"{label}: {error}", file=sys.stderr)
        return 2
    print(label + " " + " ".join(f"{k}={v}" for k, v in figures.items()))
    return 0


if __name__ == "__main__":
    sys.exit(main())
