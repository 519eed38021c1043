#!/usr/bin/env python3
"""Checks that every #include "layer/..." under src/ points to the same layer or a lower one.

Usage: check_layers.py <src directory>
Prints each offending include as file:line and exits 1 when there is any.
"""
import re
import sys
from pathlib import Path

# Lowest first. Layers on the same rank are siblings and must not include each other.
RANKS = {
    "engine": 0,
    "platform": 1,
    "storage": 2,
    "services": 3,
    "shell": 4,
    "popups": 5,
    "gameplay": 6,
    "menu": 6,
    "app": 7,
}
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"/]+)/[^"]*"')


def allowed(source_layer, target_layer):
    if target_layer == source_layer:
        return True
    return RANKS[target_layer] < RANKS[source_layer]


def check(src):
    faults = []
    for path in sorted(src.rglob("*")):
        if path.suffix not in (".h", ".cpp", ".hpp", ".cc", ".inl") or not path.is_file():
            continue
        layer = path.relative_to(src).parts[0]
        if layer not in RANKS:
            faults.append(f"{path}:1: folder '{layer}' is not a known layer")
            continue
        for number, line in enumerate(path.read_text(encoding="utf-8", errors="replace").splitlines(), 1):
            match = INCLUDE.match(line)
            if not match or match.group(1) not in RANKS:
                continue
            target = match.group(1)
            if not allowed(layer, target):
                faults.append(f"{path}:{number}: {layer} includes {target} "
                              f"(\"{line.strip()}\"): a layer includes only itself and the layers below it")
    return faults


def main():
    if len(sys.argv) != 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    src = Path(sys.argv[1])
    if not src.is_dir():
        print(f"{src}: not a directory", file=sys.stderr)
        return 2
    faults = check(src)
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} include(s) against the layer order", file=sys.stderr)
        return 1
    print("includes follow the layer order")
    return 0


if __name__ == "__main__":
    sys.exit(main())
