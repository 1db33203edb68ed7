#!/usr/bin/env python3
"""Fails when a source includes a header of a layer it may not use.

Reads every '#include "..."' and '#include <...>' of the project's own sources; an include in
angle brackets counts when its path lies in one of our layers (<kit/qt/Backend.h>), so the
brackets are no way around the check. A file belongs to the layer of the longest folder prefix
in LAYERS; so does an included path. Tests and benchmarks may use everything.
"""
import os
import re
import sys

# The pages draw through the kit only; the Qt backend is reached from the GUI's start
# (shell/qt), the live page (its preview and mixer views) and the program's entry.
CLIENT_BELOW_PAGES = ["shell", "kit/core", "service", "CommonTools", "platform"]

# layer -> the layers its files may include (besides their own)
LAYERS = {
    "platform": [],
    "kit/core": ["platform"],
    "kit/qt": ["kit/core", "platform"],
    "CommonTools": ["platform"],
    "service": ["CommonTools", "platform"],
    # The component speaks GBK as the program does, through the one code-page converter.
    "silentauth": ["CommonTools", "platform"],
    "shell": ["kit/core", "service", "CommonTools", "platform"],
    # The GUI backend's start and browser engine: the one part of the shell on Qt.
    "shell/qt": ["shell", "kit/core", "kit/qt", "service", "CommonTools", "platform"],
    "broadcast": CLIENT_BELOW_PAGES,
    "admin": CLIENT_BELOW_PAGES,
    "library": CLIENT_BELOW_PAGES,
    "live": CLIENT_BELOW_PAGES + ["kit/qt", "live/engine"],
    "live/engine": ["service", "CommonTools", "platform"],
    "sendaway": ["CommonTools", "platform"],
    "tools": ["platform"],
    "devserver": [],
    "app": None,  # everything
    "tests": None,
    "bench": None,
}

# Headers any client layer may include: the login component's published interface, which the
# program needs to call the component it loads by name (it never links the component).
PUBLISHED = {"silentauth/IOnlineUser.h"}

SOURCE = re.compile(r"\.(h|hpp|cpp|cc)$")
INCLUDE = re.compile(r'^\s*#\s*include\s+(?:"([^"]+)"|<([^>]+)>)', re.M)


def layer_of(path):
    best = None
    for layer in LAYERS:
        if path == layer or path.startswith(layer + "/"):
            if best is None or len(layer) > len(best):
                best = layer
    return best


def main(root):
    bad = []
    for top, dirs, files in os.walk(root):
        rel_top = os.path.relpath(top, root)
        dirs[:] = [d for d in dirs if not d.startswith((".", "build"))]
        for name in files:
            if not SOURCE.search(name):
                continue
            rel = os.path.normpath(os.path.join(rel_top, name))
            own = layer_of(rel)
            if own is None or LAYERS[own] is None:
                continue
            with open(os.path.join(root, rel), encoding="utf-8", errors="replace") as f:
                text = f.read()
            for quoted, angled in INCLUDE.findall(text):
                inc = quoted or angled
                if quoted and "/" not in inc:
                    inc = os.path.normpath(os.path.join(os.path.dirname(rel), inc))
                target = layer_of(inc)
                if target is None or target == own or target in LAYERS[own] or inc in PUBLISHED:
                    continue
                bad.append(f"{rel}: {own} may not include {inc} ({target})")
    for line in bad:
        print(line)
    print(f"{len(bad)} include(s) across a layer")
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")))
