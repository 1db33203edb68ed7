#!/usr/bin/env python3
"""Compiles every header of the product on its own, twice in one unit (so a missing include
or a missing include guard fails), with the flags its folder's sources are built with.

    headers_alone.py ROOT BUILD
"""
import concurrent.futures
import json
import os
import shlex
import subprocess
import sys

SKIP_TOPS = {"tests", "bench", "build"}


def flags_by_folder(build):
    """Folder of a source -> its compile command without the output, input and depfile."""
    with open(os.path.join(build, "compile_commands.json"), encoding="utf-8") as f:
        entries = json.load(f)
    by_folder = {}
    for entry in entries:
        args = entry.get("arguments") or shlex.split(entry["command"])
        if os.path.basename(args[0]) == "ccache":
            args = args[1:]
        kept, skip = [], False
        for arg in args:
            if skip:
                skip = False
                continue
            if arg in ("-o", "-c", "-MF", "-MT", "-MQ"):
                skip = True
                continue
            if arg in ("-MD", "-MMD") or arg == entry["file"]:
                continue
            kept.append(arg)
        folder = os.path.dirname(os.path.realpath(entry["file"]))
        by_folder.setdefault(folder, (kept, entry.get("directory", build)))
    return by_folder


def command_for(header, by_folder):
    folder = os.path.dirname(header)
    while folder and folder != "/":
        if folder in by_folder:
            return by_folder[folder]
        folder = os.path.dirname(folder)
    return None


def check(header, by_folder, root):
    found = command_for(header, by_folder)
    if found is None:
        return header, "no source of its folder is built, so its flags are unknown"
    args, directory = found
    unit = f'#include "{header}"\n#include "{header}"\n'
    run = subprocess.run(args + ["-fsyntax-only", "-x", "c++", "-"], input=unit, text=True,
                         capture_output=True, cwd=directory)
    if run.returncode != 0:
        return header, run.stderr.strip().splitlines()[:6]
    return header, None


def main(root, build):
    root = os.path.realpath(root)
    by_folder = flags_by_folder(build)
    headers = []
    for top, dirs, files in os.walk(root):
        rel_top = os.path.relpath(top, root)
        if rel_top.split("/")[0] in SKIP_TOPS or rel_top.startswith("build"):
            dirs[:] = []
            continue
        dirs[:] = [d for d in dirs if not d.startswith(".") and
                   not os.path.exists(os.path.join(top, d, "CMakeCache.txt"))]
        headers += [os.path.join(top, n) for n in files if n.endswith(".h")]
    jobs = int(os.environ.get("PELIMOR_JOBS") or os.cpu_count() or 2)
    bad = 0
    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        for header, problem in pool.map(lambda h: check(h, by_folder, root), sorted(headers)):
            if problem:
                bad += 1
                print(f"{os.path.relpath(header, root)} does not compile alone:")
                for line in problem if isinstance(problem, list) else [problem]:
                    print("   ", line)
    print(f"{len(headers)} headers, {bad} do not compile alone")
    return 1 if bad or not headers else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
