#!/usr/bin/env python3
"""Fails when a source includes a header of a layer it may not use.

Denies by default: every source of the tree must lie in a layer listed below, and every
include must name a file that the including layer may use. An include is resolved as the
compiler resolves it: a quoted one from the including file's folder first, then through the
include folders; one in angle brackets through the include folders only. With --build the
include folders are read from that build's compile_commands.json (the repository root
otherwise). An include that resolves outside the tree is a system header; a quoted one that
names a folder of the tree and resolves nowhere, and an include through a macro, cannot be
checked and fail too. Build trees (folders holding a CMakeCache.txt or a CMakeFiles folder)
are not walked.

    check-layers.py [ROOT] [--build DIR]
"""
import json
import os
import re
import shlex
import sys

LOWER = ["service", "CommonTools", "platform"]
# What a page may use of the shell: its dialogs, tables and browser, and of the frame only
# its contract and seams.
PAGE_SHELL = ["shell/dialogs", "shell/tables", "shell/browser",
              "shell/frame/IFramePage.h", "shell/frame/PageSeams.h"]
PAGE = ["kit/core"] + LOWER + PAGE_SHELL

# layer -> what its files may include besides their own layer: layers, or single files.
# None: everything. A layer covers its subfolders unless one of them is a layer of its own;
# "shell" covers only the files directly in shell/.
LAYERS = {
    "platform": [],
    "kit/core": ["platform"],
    "kit/qt": ["kit/core", "platform"],
    "CommonTools": ["platform"],
    "service": ["CommonTools", "platform"],
    # The component speaks GBK as the program does, through the one code-page converter.
    "silentauth": ["CommonTools", "platform"],
    "shell": ["kit/core"] + LOWER,
    "shell/tables": ["kit/core"] + LOWER,
    "shell/browser": ["kit/core"] + LOWER,
    "shell/dialogs": ["kit/core"] + LOWER,
    # The login sequence calls the component it loads by name through its published interface.
    "shell/login": ["shell/dialogs", "kit/core", "silentauth/IOnlineUser.h"] + LOWER,
    "shell/frame": ["shell/dialogs", "shell/tables", "shell/browser", "shell/login",
                    "kit/core"] + LOWER,
    # The GUI backend's start and browser engine: the one part of the shell on Qt.
    "shell/qt": ["shell/browser", "shell/dialogs", "kit/core", "kit/qt"] + LOWER,
    "broadcast": PAGE,
    "admin": PAGE,
    "library": PAGE,
    # The live page shows its preview and meters through the backend, and runs the engine.
    "live": PAGE + ["kit/qt", "live/engine"],
    "live/engine": LOWER,
    "sendaway": ["CommonTools", "platform"],
    "tools": ["platform"],
    "devserver": [],
    "app": None,
    "tests": None,
    "bench": None,
}
EXACT = {"shell"}

SOURCE = re.compile(r"\.(h|hh|hpp|hxx|inl|ipp|tpp|c|cc|cpp|cxx)$")
DIRECTIVE = re.compile(r"^\s*#\s*include(?:_next)?\b\s*(.*)$", re.M)


def is_build_tree(folder):
    """A CMake build tree: its cache, or while it is first configured (a build started beside
    the check), only its CMakeFiles folder with the compiler probes' sources."""
    return (os.path.exists(os.path.join(folder, "CMakeCache.txt")) or
            os.path.isdir(os.path.join(folder, "CMakeFiles")))


def layer_of(rel):
    """The layer of a path relative to the root, or None."""
    folder = os.path.dirname(rel)
    best = None
    for layer in LAYERS:
        if layer in EXACT:
            hit = folder == layer
        else:
            hit = folder == layer or folder.startswith(layer + "/")
        if hit and (best is None or len(layer) > len(best)):
            best = layer
    return best


def include_folders(build):
    """Quote and angle search folders, in the order the compiler tries them."""
    quote, angle = [], []
    path = os.path.join(build, "compile_commands.json")
    with open(path, encoding="utf-8") as f:
        commands = json.load(f)
    for entry in commands:
        args = entry.get("arguments") or shlex.split(entry["command"])
        for i, arg in enumerate(args):
            for flag, lists in (("-iquote", [quote]), ("-isystem", [angle]), ("-I", [angle])):
                if arg == flag and i + 1 < len(args):
                    value = args[i + 1]
                elif arg.startswith(flag) and len(arg) > len(flag) and flag == "-I":
                    value = arg[2:]
                else:
                    continue
                value = os.path.realpath(os.path.join(entry.get("directory", "."), value))
                for found in lists:
                    if value not in found:
                        found.append(value)
                break
    return quote, angle


class Tree:
    def __init__(self, root, build):
        self.root = os.path.realpath(root)
        self.build = os.path.realpath(build) if build else None
        self.quote, self.angle = include_folders(build) if build else ([], [self.root])
        self.tops = {layer.split("/")[0] for layer in LAYERS}
        self.tops |= {d for d in os.listdir(self.root) if os.path.isdir(os.path.join(self.root, d))}

    def sources(self):
        for top, dirs, files in os.walk(self.root):
            dirs[:] = sorted(d for d in dirs if not d.startswith(".") and
                             not is_build_tree(os.path.join(top, d)))
            for name in sorted(files):
                if SOURCE.search(name):
                    yield os.path.relpath(os.path.join(top, name), self.root)

    def resolve(self, rel, name, quoted):
        """(kind, value): ("tree", path) inside the tree, ("outside", None), or ("none", None)."""
        folders = ([os.path.join(self.root, os.path.dirname(rel))] + self.quote if quoted else []) + self.angle
        for folder in folders:
            candidate = os.path.realpath(os.path.join(folder, name))
            if not os.path.isfile(candidate):
                continue
            if self.build and (candidate + "/").startswith(self.build + "/"):
                return "outside", None  # generated by the build
            if (candidate + "/").startswith(self.root + "/"):
                return "tree", os.path.relpath(candidate, self.root)
            return "outside", None
        return "none", None

    def check(self, rel):
        own = layer_of(rel)
        if own is None:
            return [f"{rel}: in no layer"]
        allowed = LAYERS[own]
        if allowed is None:
            return []
        with open(os.path.join(self.root, rel), encoding="utf-8", errors="replace") as f:
            text = f.read()
        bad = []
        for argument in DIRECTIVE.findall(text):
            argument = argument.strip()
            match = re.match(r'"([^"]+)"|<([^>]+)>', argument)
            if not match:
                bad.append(f"{rel}: include through a macro cannot be checked ({argument})")
                continue
            name = match.group(1) or match.group(2)
            kind, target = self.resolve(rel, name, match.group(1) is not None)
            if kind == "outside":
                continue
            if kind == "none":
                # A path into the tree that leads nowhere may be a crossing the check cannot see.
                if "/" in name and (name.split("/")[0] in self.tops or name.startswith("../")):
                    bad.append(f"{rel}: {name} cannot be resolved")
                continue
            target_layer = layer_of(target)
            if target_layer == own or target in allowed or target_layer in allowed:
                continue
            bad.append(f"{rel}: {own} may not include {target} ({target_layer or 'no layer'})")
        return bad


def main(argv):
    args = list(argv)
    build = None
    if "--build" in args:
        i = args.index("--build")
        build = args[i + 1]
        del args[i:i + 2]
    root = args[0] if args else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    tree = Tree(root, build)
    bad = [line for rel in tree.sources() for line in tree.check(rel)]
    for line in bad:
        print(line)
    print(f"{len(bad)} include(s) across a layer")
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
