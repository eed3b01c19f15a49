#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The sudoku-board developers
"""Reads the resources of a Windows executable back and checks what the
program relies on: the icon group MAINICON with an image at 32 bits per pixel
for each size given (the program's icon sizes), the manifest (type 24, id 1)
with the version given, common controls 6, asInvoker, dpiAware false and the
supportedOS ids of Vista, 7, 8, 8.1 and 10, and a VERSIONINFO of an
application (VFT_APP) at the version given (the program's project(VERSION)),
in numbers and as text. With --same-version, that another executable (the
installer) names the same product, maker and version as the program.
  check_pe_resources.py EXECUTABLE VERSION "16 32 48 ..."
  check_pe_resources.py --same-version PROGRAM OTHER
Standard library only. Exit status 0 when all hold, 1 otherwise."""

import struct
import sys
import xml.etree.ElementTree as ET

RT_ICON, RT_GROUP_ICON, RT_VERSION, RT_MANIFEST = 3, 14, 16, 24
SUPPORTED_OS = {
    "{e2011457-1546-43c5-a5fe-008deee3d3f0}": "Windows Vista",
    "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}": "Windows 7",
    "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}": "Windows 8",
    "{1f676c76-80e1-4239-95bb-83d0f6d0da78}": "Windows 8.1",
    "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}": "Windows 10",
}
VFT_APP = 1
IMAGE_SUBSYSTEM_WINDOWS_GUI = 2


class PeError(Exception):
    pass


class Pe:
    def __init__(self, data):
        self.data = data
        if data[:2] != b"MZ":
            raise PeError("no MZ header")
        pe = struct.unpack_from("<I", data, 0x3C)[0]
        if data[pe:pe + 4] != b"PE\0\0":
            raise PeError("no PE signature")
        _machine, nsect, _, _, _, optsize, _ = struct.unpack_from("<HHIIIHH", data, pe + 4)
        opt = pe + 24
        magic = struct.unpack_from("<H", data, opt)[0]
        if magic == 0x20B:      # PE32+
            self.subsystem = struct.unpack_from("<H", data, opt + 68)[0]
            ndirs_at, dirs = opt + 108, opt + 112
        elif magic == 0x10B:    # PE32
            self.subsystem = struct.unpack_from("<H", data, opt + 68)[0]
            ndirs_at, dirs = opt + 92, opt + 96
        else:
            raise PeError("unknown optional header magic 0x%x" % magic)
        if struct.unpack_from("<I", data, ndirs_at)[0] <= 2:
            raise PeError("no resource directory entry")
        self.rsrc_rva, self.rsrc_size = struct.unpack_from("<II", data, dirs + 2 * 8)
        if not self.rsrc_rva:
            raise PeError("the executable has no resources")
        self.sections = []
        for i in range(nsect):
            s = opt + optsize + 40 * i
            vsize, va, rawsize, rawptr = struct.unpack_from("<IIII", data, s + 8)
            self.sections.append((va, max(vsize, rawsize), rawptr))

    def offset(self, rva):
        for va, size, rawptr in self.sections:
            if va <= rva < va + size:
                return rawptr + rva - va
        raise PeError("RVA 0x%x lies in no section" % rva)

    def _entries(self, dir_off):
        base = self.offset(self.rsrc_rva)
        named, ids = struct.unpack_from("<HH", self.data, base + dir_off + 12)
        for i in range(named + ids):
            name, target = struct.unpack_from("<II", self.data, base + dir_off + 16 + 8 * i)
            if name & 0x80000000:
                n = base + (name & 0x7FFFFFFF)
                length = struct.unpack_from("<H", self.data, n)[0]
                key = self.data[n + 2:n + 2 + 2 * length].decode("utf-16-le")
            else:
                key = name
            yield key, target

    def resources(self):
        """{type: {name: bytes}}, the first language of each name."""
        base = self.offset(self.rsrc_rva)
        out = {}
        for rtype, t in self._entries(0):
            if not t & 0x80000000:
                continue
            for rname, n in self._entries(t & 0x7FFFFFFF):
                if not n & 0x80000000:
                    continue
                for _lang, leaf in self._entries(n & 0x7FFFFFFF):
                    rva, size = struct.unpack_from("<II", self.data, base + leaf)
                    off = self.offset(rva)
                    out.setdefault(rtype, {}).setdefault(rname, self.data[off:off + size])
                    break
        return out


def image_info(img):
    """(width, height, bits per pixel, kind) of one RT_ICON image."""
    if img[:8] == b"\x89PNG\r\n\x1a\n":
        w, h, depth, colour = struct.unpack_from(">IIBB", img, 16)
        channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}.get(colour, 0)
        return w, h, depth * channels, "PNG colour type %d" % colour
    hsize, w, h2, _planes, bits = struct.unpack_from("<IiiHH", img, 0)
    if hsize < 40:
        raise PeError("icon image with a %d-byte header" % hsize)
    return w, h2 // 2, bits, "DIB"


def check_icon(res, errors, report, sizes):
    groups = res.get(RT_GROUP_ICON, {})
    group = groups.get("MAINICON")
    if group is None:
        errors.append("no icon group named MAINICON (groups: %s)" % sorted(map(str, groups)))
        return
    _reserved, gtype, count = struct.unpack_from("<HHH", group, 0)
    if gtype != 1:
        errors.append("MAINICON is not an icon group (type %d)" % gtype)
    icons = res.get(RT_ICON, {})
    found = {}
    for i in range(count):
        w, h, _colours, _r, _planes, bits, _size, icon_id = struct.unpack_from(
            "<BBBBHHIH", group, 6 + 14 * i)
        w, h = w or 256, h or 256
        img = icons.get(icon_id)
        if img is None:
            errors.append("MAINICON entry %dx%d names icon %d, which is missing" % (w, h, icon_id))
            continue
        iw, ih, ibits, kind = image_info(img)
        report.append("icon %3dx%-3d group %2d bpp, image %dx%d %d bpp (%s)"
                      % (w, h, bits, iw, ih, ibits, kind))
        if (iw, ih) != (w, h):
            errors.append("MAINICON entry %dx%d holds a %dx%d image" % (w, h, iw, ih))
        if bits == 32 and ibits == 32 and w == h:
            found[w] = True
        elif w == h and w in sizes:
            found.setdefault(w, False)
    for n in sizes:
        if n not in found:
            errors.append("MAINICON lacks the %dx%d image" % (n, n))
        elif not found[n]:
            errors.append("MAINICON's %dx%d image is not 32 bits per pixel" % (n, n))


def local(tag):
    return tag.rsplit("}", 1)[-1]


def check_manifest(res, errors, report, version):
    manifest = res.get(RT_MANIFEST, {}).get(1)
    if manifest is None:
        errors.append("no manifest resource (type 24, id 1)")
        return
    try:
        root = ET.fromstring(manifest)
    except ET.ParseError as e:
        errors.append("the manifest is not well-formed XML: %s" % e)
        return
    everything = list(root.iter())

    own = [e.get("version") for e in root if local(e.tag) == "assemblyIdentity"]
    wanted = ".".join((version.split(".") + ["0"] * 4)[:4])
    if own != [wanted]:
        errors.append("the manifest's own version is %s, not %s" % (own or "missing", wanted))
    else:
        report.append("manifest: version %s" % wanted)

    cc = [e for e in everything if local(e.tag) == "assemblyIdentity"
          and e.get("name") == "Microsoft.Windows.Common-Controls"]
    if not any(e.get("version", "").split(".")[0] == "6" for e in cc):
        errors.append("the manifest does not ask for version 6 of the common controls")
    else:
        report.append("manifest: Microsoft.Windows.Common-Controls %s" % cc[0].get("version"))

    levels = [e.get("level") for e in everything if local(e.tag) == "requestedExecutionLevel"]
    if levels != ["asInvoker"]:
        errors.append("the manifest's execution level is %s, not asInvoker" % (levels or "missing"))
    else:
        report.append("manifest: requestedExecutionLevel asInvoker")

    dpi = [(e.text or "").strip().lower() for e in everything if local(e.tag) == "dpiAware"]
    if dpi != ["false"]:
        errors.append("the manifest's dpiAware is %s, not false" % (dpi or "missing"))
    else:
        report.append("manifest: dpiAware false")
    # Windows 10 1607 and later read dpiAwareness before dpiAware.
    for e in everything:
        if local(e.tag) == "dpiAwareness" and (e.text or "").strip().lower() != "unaware":
            errors.append("the manifest's dpiAwareness is %r, which overrides dpiAware" % e.text)

    ids = {(e.get("Id") or "").lower() for e in everything if local(e.tag) == "supportedOS"}
    for guid, name in SUPPORTED_OS.items():
        if guid in ids:
            report.append("manifest: supportedOS %s (%s)" % (guid, name))
        else:
            errors.append("the manifest lacks the supportedOS id of %s %s" % (name, guid))


def version_text(ver, key):
    """The value of a StringFileInfo entry, or None: it follows its key, 32-bit aligned."""
    name = (key + "\0").encode("utf-16-le")
    at = ver.find(name)
    if at < 0 or at % 2:
        return None
    at += len(name)
    at += -at % 4
    end = at
    while end + 1 < len(ver) and ver[end:end + 2] != b"\0\0":
        end += 2
    return ver[at:end].decode("utf-16-le")


def check_version(res, errors, report, version):
    ver = res.get(RT_VERSION, {}).get(1)
    if ver is None:
        errors.append("no VERSIONINFO resource (type 16, id 1)")
        return
    at = ver.find(struct.pack("<I", 0xFEEF04BD))
    if at < 0:
        errors.append("VERSIONINFO has no VS_FIXEDFILEINFO")
        return
    (_sig, _sv, fv_ms, fv_ls, pv_ms, pv_ls, _mask, _flags, _os, ftype,
     _sub, _d1, _d2) = struct.unpack_from("<13I", ver, at)
    fv = (fv_ms >> 16, fv_ms & 0xFFFF, fv_ls >> 16, fv_ls & 0xFFFF)
    pv = (pv_ms >> 16, pv_ms & 0xFFFF, pv_ls >> 16, pv_ls & 0xFFFF)
    report.append("version: file %s, product %s, file type %d"
                  % (".".join(map(str, fv)), ".".join(map(str, pv)), ftype))
    if ftype != VFT_APP:
        errors.append("VERSIONINFO's file type is %d, not VFT_APP (1)" % ftype)
    wanted = tuple(int(part) for part in version.split("."))
    wanted += (0,) * (4 - len(wanted))
    if fv != wanted or pv != wanted:
        errors.append("VERSIONINFO's version is not %s" % version)
    for key in ("FileVersion", "ProductVersion"):
        text = version_text(ver, key)
        report.append("version: %s \"%s\"" % (key, text))
        if text != version:
            errors.append("VERSIONINFO's %s is %r, not %r" % (key, text, version))


def product_of(path):
    """The product's identity in an executable's VERSIONINFO: the fixed product version and
    the texts that name product, maker and version."""
    with open(path, "rb") as f:
        ver = Pe(f.read()).resources().get(RT_VERSION, {}).get(1)
    if ver is None:
        raise PeError("%s has no VERSIONINFO resource" % path)
    at = ver.find(struct.pack("<I", 0xFEEF04BD))
    if at < 0:
        raise PeError("%s: VERSIONINFO has no VS_FIXEDFILEINFO" % path)
    product = {"product version (fixed)": struct.unpack_from("<II", ver, at + 16)}
    for key in ("ProductName", "CompanyName", "ProductVersion"):
        product[key] = version_text(ver, key)
    return product


def same_version(program, other):
    """Exit status 0 when OTHER (the installer) names the same product, maker and version as
    PROGRAM."""
    try:
        wanted, found = product_of(program), product_of(other)
    except (PeError, struct.error, OSError) as e:
        print("FAIL: %s" % e)
        return 1
    status = 0
    for key, value in wanted.items():
        print("  %s: %r" % (key, found[key]))
        if value is None or found[key] != value:
            print("FAIL: %s's %s is %r, the program's %r" % (other, key, found[key], value))
            status = 1
    return status


def main(argv):
    if len(argv) == 4 and argv[1] == "--same-version":
        return same_version(argv[2], argv[3])
    if len(argv) != 4:
        print("usage: %s EXECUTABLE VERSION ICON-SIZES\n       %s --same-version PROGRAM OTHER"
              % (argv[0], argv[0]), file=sys.stderr)
        return 2
    errors, report = [], []
    try:
        with open(argv[1], "rb") as f:
            pe = Pe(f.read())
        if pe.subsystem != IMAGE_SUBSYSTEM_WINDOWS_GUI:
            errors.append("subsystem %d, not a GUI executable (2)" % pe.subsystem)
        res = pe.resources()
        check_icon(res, errors, report, [int(n) for n in argv[3].split()])
        check_manifest(res, errors, report, argv[2])
        check_version(res, errors, report, argv[2])
    except (PeError, struct.error, OSError) as e:
        errors.append(str(e))
    for line in report:
        print("  " + line)
    for line in errors:
        print("FAIL: " + line)
    print("%s: %s" % (argv[1], "resources OK" if not errors else "%d problem(s)" % len(errors)))
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
