#!/usr/bin/env python3
"""Runs the layer check on the small tree beside this file and wants exactly its planted
crossings reported (quoted and angle-bracket includes) and none of its allowed includes."""
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
EXPECTED = {
    "broadcast/UsesEngine.cpp: broadcast may not include live/engine/PelimorOBS.h (live/engine)",
    "broadcast/UsesQtPainter.cpp: broadcast may not include kit/qt/ImagePainter.h (kit/qt)",
    "kit/core/UsesShell.h: kit/core may not include shell/frame/CMainFrameWnd.h (shell)",
    "service/UsesKit.cpp: service may not include kit/core/UIDefs.h (kit/core)",
    "shell/dialogs/UsesGuiStart.cpp: shell may not include shell/qt/StartGuiBackend.h (shell/qt)",
    "shell/frame/UsesQtBackend.cpp: shell may not include kit/qt/Backend.h (kit/qt)",
}

run = subprocess.run([sys.executable, sys.argv[1], os.path.join(HERE, "crossing")],
                     capture_output=True, text=True)
lines = run.stdout.splitlines()
found = set(lines[:-1])
ok = True
for line in sorted(EXPECTED - found):
    print("not reported:", line)
    ok = False
for line in sorted(found - EXPECTED):
    print("reported but allowed:", line)
    ok = False
if lines[-1:] != [f"{len(EXPECTED)} include(s) across a layer"]:
    print("summary:", lines[-1:])
    ok = False
if run.returncode != 1:
    print("exit status", run.returncode, "instead of 1")
    ok = False
print("the check finds every planted crossing" if ok else run.stdout + run.stderr)
sys.exit(0 if ok else 1)
