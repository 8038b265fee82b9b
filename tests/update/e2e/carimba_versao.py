#!/usr/bin/python3
# Gives a copy of the program another version: the stamp "norvex-program-version <version>" in its
# executable (a field of 48 bytes ended by zeros) is rewritten, so that one build stands for any release.
# usage: carimba_versao.py PROGRAM COPY VERSION
import sys

PREFIX = b"norvex-program-version "
SIZE = 48
source, target, version = sys.argv[1:4]
data = bytearray(open(source, "rb").read())
at = data.find(PREFIX)
if at < 0 or data.find(PREFIX, at + 1) >= 0:
    sys.exit(f"{source}: not one version stamp")
field = PREFIX + version.encode()
if len(field) >= SIZE:
    sys.exit(f"version too long: {version}")
data[at:at + SIZE] = field + bytes(SIZE - len(field))
open(target, "wb").write(data)
