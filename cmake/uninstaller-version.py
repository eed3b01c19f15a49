#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The sudoku-board developers
"""Gives the uninstaller that makensis has just made its own texts in its version resource,
which it otherwise copies from the installer ("... Setup"): run by the installer script's
!uninstfinalize (installer.nsh.in), which then packs the file as it is left here.
  uninstaller-version.py UNINSTALLER KEY=VALUE...
Each KEY must be a text of the resource already. The new resource goes at the end of the
resource section, which grows by whole file-alignment units, and the installer's data that
follows moves by as much: NSIS finds that data at any 512-byte boundary. Its CRC, over
everything from byte 512 to the CRC itself, is computed anew. Standard library only."""

import struct
import sys
import zlib

RT_VERSION = 16
NSIS_SIGNATURE = struct.pack("<I", 0xDEADBEEF) + b"NullsoftInst"


class Block:
    """One node of a VS_VERSIONINFO: key, value type (1: text), value bytes, children."""

    def __init__(self, data, at):
        length, value_length, self.type = struct.unpack_from("<HHH", data, at)
        end = at + length
        key_end = at + 6
        while data[key_end:key_end + 2] != b"\0\0":
            key_end += 2
        self.key = data[at + 6:key_end].decode("utf-16-le")
        pos = align(key_end + 2)
        size = value_length * 2 if self.type == 1 else value_length
        self.value = data[pos:pos + size]
        pos = align(pos + size)
        self.children = []
        while pos < end:
            child = Block(data, pos)
            self.children.append(child)
            pos = align(pos + child.length)
        self.length = length

    def serialise(self):
        key = (self.key + "\0").encode("utf-16-le")
        head = 6 + len(key)
        out = bytearray(head + (-head % 4))
        out[6:head] = key
        out += self.value
        out += bytes(-len(out) % 4)
        for i, child in enumerate(self.children):
            data = child.serialise()
            out += data
            if i + 1 < len(self.children):
                out += bytes(-len(out) % 4)
        value_length = len(self.value) // 2 if self.type == 1 else len(self.value)
        struct.pack_into("<HHH", out, 0, len(out), value_length, self.type)
        return bytes(out)

    def walk(self):
        yield self
        for child in self.children:
            yield from child.walk()


def align(n):
    return n + (-n % 4)


def main(argv):
    if len(argv) < 3:
        print("usage: uninstaller-version.py UNINSTALLER KEY=VALUE...", file=sys.stderr)
        return 2
    path = argv[1]
    data = bytearray(open(path, "rb").read())

    pe = struct.unpack_from("<I", data, 0x3C)[0]
    nsect, optsize = struct.unpack_from("<H", data, pe + 6)[0], struct.unpack_from("<H", data, pe + 20)[0]
    opt = pe + 24
    magic = struct.unpack_from("<H", data, opt)[0]
    dirs = opt + (112 if magic == 0x20B else 96)
    section_alignment, file_alignment = struct.unpack_from("<II", data, opt + 32)
    rsrc_rva = struct.unpack_from("<I", data, dirs + 16)[0]
    sections = [opt + optsize + 40 * i for i in range(nsect)]
    rsrc = next(s for s in sections
                if struct.unpack_from("<I", data, s + 12)[0] <= rsrc_rva
                < sum(struct.unpack_from("<II", data, s + 8)))
    vsize, va, rawsize, rawptr = struct.unpack_from("<IIII", data, rsrc + 8)
    image_end = max(struct.unpack_from("<I", data, s + 20)[0] + struct.unpack_from("<I", data, s + 16)[0]
                    for s in sections)
    last_va = max(struct.unpack_from("<I", data, s + 12)[0] for s in sections)
    if rawptr + rawsize != image_end or va != last_va:
        raise SystemExit("uninstaller-version.py: the resource section is not the file's last")

    # The installer's data: its first header at a 512-byte boundary after the image.
    archive = data.find(NSIS_SIGNATURE, image_end) - 4
    if archive < 0 or archive % 512:
        raise SystemExit("uninstaller-version.py: no NSIS data after the image")
    following = struct.unpack_from("<I", data, archive + 24)[0]
    crc_at = archive + following - 4
    if zlib.crc32(data[512:crc_at]) != struct.unpack_from("<I", data, crc_at)[0]:
        raise SystemExit("uninstaller-version.py: the CRC is not NSIS's as expected")

    # The version resource's data entry: type 16, its first name, its first language.
    def offset(rva):
        return rawptr + rva - va

    def first_entry(directory, wanted=None):
        named, ids = struct.unpack_from("<HH", data, offset(rsrc_rva) + directory + 12)
        for i in range(named + ids):
            name, target = struct.unpack_from("<II", data, offset(rsrc_rva) + directory + 16 + 8 * i)
            if wanted is None or name == wanted:
                return target & 0x7FFFFFFF
        raise SystemExit("uninstaller-version.py: no version resource")

    leaf = offset(rsrc_rva) + first_entry(first_entry(first_entry(0, RT_VERSION)))
    ver_rva, ver_size = struct.unpack_from("<II", data, leaf)
    root = Block(bytes(data), offset(ver_rva))
    for pair in argv[2:]:
        key, _, value = pair.partition("=")
        texts = [b for b in root.walk() if b.type == 1 and b.key == key]
        if not texts:
            raise SystemExit("uninstaller-version.py: the version resource has no %s" % key)
        for b in texts:
            b.value = (value + "\0").encode("utf-16-le")
    blob = root.serialise()

    # At the end of the section's contents, 8-byte aligned.
    new_rva = va + align(align(vsize) + 4)
    new_vsize = new_rva - va + len(blob)
    new_rawsize = new_vsize + (-new_vsize % file_alignment)
    grow = max(0, new_rawsize - rawsize)
    if grow % 512:
        raise SystemExit("uninstaller-version.py: file alignment %d is no multiple of 512" % file_alignment)
    data[image_end:image_end] = bytes(grow)
    start = offset(new_rva)
    data[start:start + len(blob)] = blob
    struct.pack_into("<II", data, leaf, new_rva, len(blob))
    struct.pack_into("<I", data, rsrc + 8, new_vsize)
    struct.pack_into("<I", data, rsrc + 16, rawsize + grow)
    image_size = va + new_vsize
    struct.pack_into("<I", data, opt + 56, image_size + (-image_size % section_alignment))
    struct.pack_into("<I", data, dirs + 20, new_vsize - (rsrc_rva - va))
    crc_at += grow
    struct.pack_into("<I", data, crc_at, zlib.crc32(data[512:crc_at]))
    open(path, "wb").write(data)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
