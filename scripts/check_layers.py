#!/usr/bin/env python3
"""Fails when an #include goes against the library graph.

The graph, from the bottom up: a folder may include its own headers and
those of the folders listed for it, nothing else. "platform" stands for
every platform library. A new folder is one more line in LAYERS, at its
place in the order; a new edge is one more name on its line.
"""
import os
import re
import subprocess
import sys

PLATFORM = [
    "platform/engine", "platform/prefs", "platform/net", "platform/android", "platform/analytics",
    "platform/media", "platform/audio", "platform/ui", "platform/render", "platform/physics",
    "platform/carcontroller", "platform/ads", "platform/dialogs", "platform/movie",
]

LAYERS = {
    "platform/engine": [],
    "platform/prefs": ["platform/engine"],
    "platform/net": ["platform/engine"],
    "platform/android": ["platform/engine"],
    "platform/analytics": ["platform/engine", "platform/android"],
    "platform/media": ["platform/engine"],
    "platform/audio": ["platform/engine"],
    "platform/ui": ["platform/engine", "platform/media"],
    "platform/render": ["platform/engine", "platform/media", "platform/ui", "platform/audio"],
    "platform/physics": ["platform/engine"],
    "platform/carcontroller": ["platform/engine", "platform/physics", "platform/ui", "platform/render"],
    "platform/ads": ["platform/engine", "platform/media", "platform/ui"],
    "platform/dialogs": ["platform/engine", "platform/ui", "platform/render"],
    "platform/movie": ["platform/engine", "platform/media", "platform/ui"],
    "adsdk": ["platform"],
    "mediation": ["platform", "adsdk"],
    "houseads": ["platform", "adsdk", "mediation"],
    "shared": ["platform", "adsdk", "mediation"],
    # The ad inspector reads the layers of the ad stack; only app/ installs it.
    "inspector": ["platform", "adsdk", "mediation", "houseads", "shared"],
    "controls": ["platform", "adsdk", "mediation", "houseads", "shared"],
    "menu": ["platform", "adsdk", "mediation", "houseads", "shared", "controls"],
    "game": ["platform", "adsdk", "mediation", "houseads", "shared", "controls", "menu"],
    "tools": ["platform", "adsdk"],
    "app": ["platform", "adsdk", "mediation", "houseads", "shared", "inspector", "controls", "menu", "game", "tools"],
    # Beside the graph: they may use any library.
    "assets": ["*"], "dist": ["*"], "tests": ["*"], "bench": ["*"], "fuzz": ["*"],
}

# Headers made by the build, not part of any folder.
GENERATED = {"build_settings.h"}

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def folder_of(path):
    parts = path.split("/")
    if parts[0] == "platform" and len(parts) > 2:
        return "platform/" + parts[1]
    return parts[0]


def allowed(src, dst):
    if src == dst:
        return True
    rules = LAYERS[src]
    if "*" in rules:
        return True
    if dst in rules:
        return True
    return dst.startswith("platform/") and "platform" in rules


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    os.chdir(root)
    files = subprocess.run(["git", "ls-files", "--cached", "--others", "--exclude-standard", "*.h", "*.hpp", "*.cpp",
                            "*.cc"], capture_output=True, text=True, check=True).stdout.split()
    errors = []
    for path in files:
        if not os.path.exists(path):
            continue
        src = folder_of(path)
        if src not in LAYERS:
            errors.append(f"{path}: folder '{src}' is not in the layer table of scripts/check_layers.py")
            continue
        with open(path, encoding="utf-8", errors="replace") as f:
            for n, line in enumerate(f, 1):
                m = INCLUDE.match(line)
                if not m:
                    continue
                inc = m.group(1)
                if inc in GENERATED or "/" not in inc:
                    continue
                dst = folder_of(inc)
                if dst not in LAYERS:
                    if os.path.exists(os.path.join(os.path.dirname(path), inc)):
                        continue  # a path relative to the including file
                    errors.append(f"{path}:{n}: includes \"{inc}\" from folder '{dst}', which is not in the layer table")
                elif not allowed(src, dst):
                    errors.append(f"{path}:{n}: {src} may not include \"{inc}\" ({dst} is not below it)")
    for e in errors:
        print(e, file=sys.stderr)
    if errors:
        print(f"check_layers: {len(errors)} include(s) against the library graph", file=sys.stderr)
        return 1
    print(f"check_layers: {len(files)} files, every include follows the library graph")
    return 0


if __name__ == "__main__":
    sys.exit(main())
