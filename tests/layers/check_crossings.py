#!/usr/bin/env python3
"""Runs the layer check on the small tree beside this file and wants exactly its planted
crossings reported and none of its allowed includes: quoted, angle-bracket and relative
includes, files in no layer, an include through a macro or into nothing, inline files, folders
named like builds (a real build tree is not walked, nor one still being configured), and the
rules inside the shell."""
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
EXPECTED = {
    "admin/UsesShellGlobals.cpp: admin may not include shell/frame/ShellGlobals.h (shell/frame)",
    "broadcast/UsesEngine.cpp: broadcast may not include live/engine/PelimorOBS.h (live/engine)",
    "broadcast/UsesQtPainter.cpp: broadcast may not include kit/qt/ImagePainter.h (kit/qt)",
    "broadcast/monitor/UsesEngineRelative.cpp: broadcast may not include live/engine/PelimorOBS.h (live/engine)",
    "kit/Loose.h: in no layer",
    "kit/core/UsesLogin.h: kit/core may not include silentauth/IOnlineUser.h (silentauth)",
    "kit/core/UsesLoose.h: kit/core may not include kit/Loose.h (no layer)",
    "kit/core/UsesShell.h: kit/core may not include shell/frame/CMainFrameWnd.h (shell/frame)",
    "reports/Orphan.cpp: in no layer",
    "service/Inline.inl: service may not include kit/core/UIDefs.h (kit/core)",
    "service/UsesKit.cpp: service may not include kit/core/UIDefs.h (kit/core)",
    "service/UsesMacro.cpp: include through a macro cannot be checked (HEADER)",
    "service/UsesMissing.cpp: kit/core/Nope.h cannot be resolved",
    "service/builders/UsesKitDeep.cpp: service may not include kit/core/UIDefs.h (kit/core)",
    "shell/UsesGuiStartRelative.cpp: shell may not include shell/qt/StartGuiBackend.h (shell/qt)",
    "shell/dialogs/UsesFrame.cpp: shell/dialogs may not include shell/frame/ShellGlobals.h (shell/frame)",
    "shell/dialogs/UsesGuiStart.cpp: shell/dialogs may not include shell/qt/StartGuiBackend.h (shell/qt)",
    "shell/frame/UsesBackendRelative.cpp: shell/frame may not include kit/qt/Backend.h (kit/qt)",
    "shell/frame/UsesQtBackend.cpp: shell/frame may not include kit/qt/Backend.h (kit/qt)",
    "shell/newpart/Stray.cpp: in no layer",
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
