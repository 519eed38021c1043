#!/usr/bin/env python3
"""Checks that every include under src/ follows the order the build holds.

Usage: check_layers.py <order file> <src directory>

The order file is the one the build writes (src/CMakeLists.txt, <build>/structure/order.txt):
lines "layer <name>..." and "room <name>..." lowest first, names on one line being siblings,
and "room-folder <layer>", the layer whose folders are the engine's rooms.

A file of layer L (src/L/...) includes "M/..." only for M = L or a layer below L; a file of a
room R (src/engine/R/...) includes "engine/S/..." only for S = R or a room below R. Every
engine header is reached through its room ("engine/R/Name.h"). Prints each offending include
as file:line and exits 1 when there is any.
"""
import re
import sys
from pathlib import Path

SOURCES = (".h", ".cpp", ".hpp", ".cc", ".inl")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"/]+)/([^"]*)"')


def read_order(path):
    layers, rooms, room_folder = {}, {}, None
    for line in path.read_text(encoding="utf-8").splitlines():
        words = line.split()
        if not words or words[0].startswith("#"):
            continue
        kind, names = words[0], words[1:]
        if kind == "room-folder":
            room_folder = names[0]
        elif kind in ("layer", "room"):
            ranks = layers if kind == "layer" else rooms
            rank = len(set(ranks.values()))
            for name in names:
                ranks[name] = rank
        else:
            raise ValueError(f"{path}: unknown line \"{line}\"")
    return layers, rooms, room_folder


class Order:
    def __init__(self, layers, rooms, room_folder):
        self.layers = layers
        self.rooms = rooms
        self.room_folder = room_folder

    def room_of_include(self, rest):
        """The room an include of "<room folder>/<rest>" names, or None."""
        parts = rest.split("/")
        return parts[0] if len(parts) > 1 else None

    def check_file(self, path, parts):
        layer = parts[0]
        if layer not in self.layers:
            return [f"{path}:1: folder '{layer}' is not a known layer"]
        room = None
        if layer == self.room_folder:
            room = parts[1] if len(parts) > 2 else None
            if room not in self.rooms:
                where = f"folder '{room}'" if room else "the engine's own folder"
                return [f"{path}:1: {where} is not a room of the engine"]
        faults = []
        for number, line in enumerate(path.read_text(encoding="utf-8", errors="replace").splitlines(), 1):
            match = INCLUDE.match(line)
            if not match or match.group(1) not in self.layers:
                continue
            target, rest = match.group(1), match.group(2)
            quoted = f"(\"{line.strip()}\")"
            if target != layer and self.layers[target] >= self.layers[layer]:
                faults.append(f"{path}:{number}: {layer} includes {target} {quoted}: a layer includes only "
                              "itself and the layers below it")
                continue
            if target != self.room_folder:
                continue
            target_room = self.room_of_include(rest)
            if target_room not in self.rooms:
                faults.append(f"{path}:{number}: {quoted} names no room: an engine header is reached as "
                              f"\"{self.room_folder}/<room>/Name.h\"")
            elif room is not None and target_room != room and self.rooms[target_room] >= self.rooms[room]:
                faults.append(f"{path}:{number}: room {room} includes room {target_room} {quoted}: a room "
                              "includes only itself and the rooms below it")
        return faults


def check(order, src):
    faults = []
    for path in sorted(src.rglob("*")):
        if path.suffix not in SOURCES or not path.is_file():
            continue
        faults += order.check_file(path, path.relative_to(src).parts)
    return faults


def main():
    if len(sys.argv) != 3:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    order_file, src = Path(sys.argv[1]), Path(sys.argv[2])
    if not order_file.is_file() or not src.is_dir():
        print(f"{order_file} or {src}: not there", file=sys.stderr)
        return 2
    order = Order(*read_order(order_file))
    faults = check(order, src)
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} include(s) against the order", file=sys.stderr)
        return 1
    print("includes follow the order of the layers and the rooms")
    return 0


if __name__ == "__main__":
    sys.exit(main())
