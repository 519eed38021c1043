#!/usr/bin/env python3
"""Fails when libvexel.so exports anything but its JNI entry points.

Usage: check_exports.py <nm> <libvexel.so>
"""
import re
import subprocess
import sys

ALLOWED = re.compile(r"^(JNI_OnLoad|JNI_OnUnload|Java_\w+)$")


def main():
    nm, library = sys.argv[1], sys.argv[2]
    listing = subprocess.run([nm, "-D", "--defined-only", "--format=posix", library],
                             check=True, capture_output=True, text=True).stdout
    exported = [line.split()[0] for line in listing.splitlines() if line.strip()]
    unexpected = [name for name in exported if not ALLOWED.match(name)]
    natives = [name for name in exported if name.startswith("Java_")]
    for name in unexpected:
        print("exported but not a JNI entry point: " + name)
    if "JNI_OnLoad" not in exported or not natives:
        print("JNI_OnLoad or the natives are missing from the exports")
        return 1
    print("%d symbols exported, %d of them natives" % (len(exported), len(natives)))
    return 1 if unexpected else 0


if __name__ == "__main__":
    sys.exit(main())
