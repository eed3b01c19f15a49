#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The sudoku-board developers
"""The resource check (check_pe_resources.py) on small executables made here byte by byte:
one with every resource as the program has it must pass, and each copy with one fault must
fail, naming that fault, without a traceback. No compiler, no Windows build: a table of
cases, each a fault applied to the parts the fixture is made of.
  tst_check_pe_resources.py
Standard library only. Exit status 0 when every case holds."""

import os
import struct
import subprocess
import sys
import tempfile

CHECKER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "check_pe_resources.py")
VERSION = "1.2.3"
SIZES = [16, 32, 48, 256]
RT_ICON, RT_GROUP_ICON, RT_VERSION, RT_MANIFEST = 3, 14, 16, 24
SUPPORTED_OS = [
    "{e2011457-1546-43c5-a5fe-008deee3d3f0}",
    "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",
    "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",
    "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",
    "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}",
]
MANIFEST = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<assembly xmlns="urn:schemas-microsoft-com:asm.v1" manifestVersion="1.0">
  <assemblyIdentity type="win32" name="Fixture.app" version="1.2.3.0"/>
  <dependency><dependentAssembly>
    <assemblyIdentity type="win32" name="Microsoft.Windows.Common-Controls" version="6.0.0.0"
                      processorArchitecture="*" publicKeyToken="6595b64144ccf1df" language="*"/>
  </dependentAssembly></dependency>
  <trustInfo xmlns="urn:schemas-microsoft-com:asm.v3"><security><requestedPrivileges>
    <requestedExecutionLevel level="asInvoker" uiAccess="false"/>
  </requestedPrivileges></security></trustInfo>
  <compatibility xmlns="urn:schemas-microsoft-com:compatibility.v1"><application>
%s
  </application></compatibility>
  <application xmlns="urn:schemas-microsoft-com:asm.v3"><windowsSettings>
    <dpiAware xmlns="http://schemas.microsoft.com/SMI/2005/WindowsSettings">false</dpiAware>
  </windowsSettings></application>
</assembly>
""" % "\n".join('    <supportedOS Id="%s"/>' % guid for guid in SUPPORTED_OS)


def icon_image(size, bits=32, png=False):
    """The head of an RT_ICON image, as far as a reader looks: a PNG's IHDR or a DIB header."""
    if png:
        colour = 6 if bits == 32 else 2
        return b"\x89PNG\r\n\x1a\n" + struct.pack(">I4sIIBBBBB", 13, b"IHDR", size, size, 8,
                                                  colour, 0, 0, 0) + b"\0" * 4
    return struct.pack("<IiiHHIIiiII", 40, size, 2 * size, 1, bits, 0, 0, 0, 0, 0, 0)


def icon_group(entries):
    """GRPICONDIR: (width, height, bits, icon id) per image; 256 is written as 0."""
    out = struct.pack("<HHH", 0, 1, len(entries))
    for w, h, bits, icon_id in entries:
        out += struct.pack("<BBBBHHIH", w % 256, h % 256, 0, 0, 1, bits, 0, icon_id)
    return out


def version_block(key, value=b"", children=(), text=False):
    """One node of VS_VERSIONINFO: length, value length, type, key, value, children, each
    32-bit aligned from the start of the resource, which starts aligned."""
    def pad(b):
        return b + b"\0" * (-len(b) % 4)
    head_key = (key + "\0").encode("utf-16-le")
    body = pad(struct.pack("<HHH", 0, 0, 0) + head_key) + value
    body = pad(body)
    for child in children:
        body += pad(child)
    value_length = len(value) // 2 if text else len(value)
    return struct.pack("<HHH", len(body), value_length, 1 if text else 0) + body[6:]


def version_info(fixed=(1, 2, 3, 0), file_type=1, texts=None):
    ms = (fixed[0] << 16) | fixed[1]
    ls = (fixed[2] << 16) | fixed[3]
    fixed_info = struct.pack("<13I", 0xFEEF04BD, 0x10000, ms, ls, ms, ls, 0x3F, 0, 0x40004,
                             file_type, 0, 0, 0)
    if texts is None:
        texts = {"ProductName": "fixture", "CompanyName": "The fixture makers",
                 "FileVersion": VERSION, "ProductVersion": VERSION}
    strings = [version_block(k, (v + "\0").encode("utf-16-le"), text=True)
               for k, v in texts.items()]
    table = version_block("040904B0", children=strings, text=True)
    return version_block("VS_VERSION_INFO", fixed_info,
                         [version_block("StringFileInfo", children=[table], text=True)])


def resource_section(resources, va):
    """.rsrc: the three levels type, name, language, then the data entries, the names and
    the data. resources is {type: {name: bytes}}, a name an int or a str."""
    types = list(resources.items())
    off = 16 + 8 * len(types)
    level2, level3, leaves, names = {}, {}, {}, {}
    for t, items in types:
        level2[t] = off
        off += 16 + 8 * len(items)
    for t, items in types:
        for n in items:
            level3[t, n] = off
            off += 16 + 8
    for t, items in types:
        for n in items:
            leaves[t, n] = off
            off += 16
    for t, items in types:
        for n in [t] + list(items):
            if isinstance(n, str) and n not in names:
                names[n] = off
                off += 2 + 2 * len(n)
    data_at = {}
    for t, items in types:
        for n, data in items.items():
            off += -off % 4
            data_at[t, n] = off
            off += len(data)
    out = bytearray(off + -off % 512)

    def directory(at, entries):
        struct.pack_into("<IIHHHH", out, at, 0, 0, 0, 0,
                         sum(isinstance(n, str) for n, _ in entries),
                         sum(not isinstance(n, str) for n, _ in entries))
        for i, (n, target) in enumerate(entries):
            name = 0x80000000 | names[n] if isinstance(n, str) else n
            struct.pack_into("<II", out, at + 16 + 8 * i, name, target)

    directory(0, [(t, 0x80000000 | level2[t]) for t, _ in types])
    for t, items in types:
        directory(level2[t], [(n, 0x80000000 | level3[t, n]) for n in items])
        for n, data in items.items():
            directory(level3[t, n], [(0x409, leaves[t, n])])
            struct.pack_into("<IIII", out, leaves[t, n], va + data_at[t, n], len(data), 0, 0)
            out[data_at[t, n]:data_at[t, n] + len(data)] = data
    for n, at in names.items():
        struct.pack_into("<H", out, at, len(n))
        out[at + 2:at + 2 + 2 * len(n)] = n.encode("utf-16-le")
    return bytes(out)


def executable(resources, subsystem=2, magic=0x20B, rsrc_rva=None):
    """A PE file of headers and one section, .rsrc, at RVA 0x1000 and file offset 0x200."""
    va, raw = 0x1000, 0x200
    section = resource_section(resources, va)
    pe = 0x40
    opt_size = 240 if magic == 0x20B else 224
    head = bytearray(raw)
    head[0:2] = b"MZ"
    struct.pack_into("<I", head, 0x3C, pe)
    head[pe:pe + 4] = b"PE\0\0"
    struct.pack_into("<HHIIIHH", head, pe + 4, 0x8664 if magic == 0x20B else 0x14C, 1, 0, 0, 0,
                     opt_size, 0x22)
    opt = pe + 24
    struct.pack_into("<H", head, opt, magic)
    struct.pack_into("<H", head, opt + 68, subsystem)
    dirs = opt + (112 if magic == 0x20B else 96)
    struct.pack_into("<I", head, dirs - 4, 16)
    struct.pack_into("<II", head, dirs + 2 * 8, va if rsrc_rva is None else rsrc_rva, len(section))
    struct.pack_into("<8sIIII", head, opt + opt_size, b".rsrc", len(section), va, len(section), raw)
    return bytes(head) + section


class Parts:
    """What the fixture is made of; each case changes one part."""

    def __init__(self):
        self.group_name = "MAINICON"
        self.icons = [(n, 32, n == 256) for n in SIZES]  # size, bits, stored as PNG
        self.group_entries = None  # as the icons say
        self.manifest = MANIFEST
        self.version = version_info()
        self.subsystem, self.magic, self.rsrc_rva = 2, 0x20B, None
        self.drop = set()

    def bytes(self):
        images = {i + 1: icon_image(n, bits, png) for i, (n, bits, png) in enumerate(self.icons)}
        entries = self.group_entries or [(n, n, bits, i + 1)
                                         for i, (n, bits, _png) in enumerate(self.icons)]
        resources = {
            RT_ICON: images,
            RT_GROUP_ICON: {self.group_name: icon_group(entries)},
            RT_MANIFEST: {1: self.manifest.encode("utf-8")},
            RT_VERSION: {1: self.version},
        }
        for t in self.drop:
            del resources[t]
        return executable(resources, self.subsystem, self.magic, self.rsrc_rva)


def manifest_with(old, new):
    def change(p):
        assert old in p.manifest, old
        p.manifest = p.manifest.replace(old, new)
    return change


def setting(**values):
    def change(p):
        for k, v in values.items():
            setattr(p, k, v)
    return change


# name, change to the parts, the checker's exit status, what its FAIL line says.
CASES = [
    ("as the program has it", None, 0, None),
    ("32-bit executable", setting(magic=0x10B), 0, None),
    ("icon without 48 px",
     setting(icons=[(n, 32, n == 256) for n in SIZES if n != 48]), 1, "lacks the 48x48 image"),
    ("icon at 8 bpp", setting(icons=[(n, 8, False) for n in SIZES]), 1,
     "16x16 image is not 32 bits per pixel"),
    ("group names a missing image",
     setting(group_entries=[(n, n, 32, 9 if n == 32 else i + 1) for i, n in enumerate(SIZES)]),
     1, "entry 32x32 names icon 9, which is missing"),
    ("image not of its entry's size",
     setting(group_entries=[(n, n, 32, 1 if n == 32 else i + 1) for i, n in enumerate(SIZES)]),
     1, "entry 32x32 holds a 16x16 image"),
    ("icon group of another name", setting(group_name="APPICON"), 1,
     "no icon group named MAINICON"),
    ("requireAdministrator", manifest_with('"asInvoker"', '"requireAdministrator"'), 1,
     "execution level is ['requireAdministrator']"),
    ("DPI-aware", manifest_with(">false<", ">true<"), 1, "dpiAware is ['true']"),
    ("dpiAwareness over dpiAware",
     manifest_with("</windowsSettings>",
                   '<dpiAwareness xmlns="http://schemas.microsoft.com/SMI/2016/WindowsSettings">'
                   "PerMonitorV2</dpiAwareness></windowsSettings>"),
     1, "dpiAwareness is 'PerMonitorV2'"),
    ("no Windows 8.1", manifest_with('<supportedOS Id="%s"/>' % SUPPORTED_OS[3], ""), 1,
     "lacks the supportedOS id of Windows 8.1"),
    ("common controls 5", manifest_with('version="6.0.0.0"', 'version="5.82.0.0"'), 1,
     "version 6 of the common controls"),
    ("manifest of another version", manifest_with('version="1.2.3.0"', 'version="0.9.0.0"'), 1,
     "own version is ['0.9.0.0'], not 1.2.3.0"),
    ("manifest not well-formed", manifest_with("</assembly>", "</assembly"), 1,
     "not well-formed XML"),
    ("no manifest", setting(drop={RT_MANIFEST}), 1, "no manifest resource"),
    ("VFT_DLL", setting(version=version_info(file_type=2)), 1, "file type is 2, not VFT_APP"),
    ("fixed version of another", setting(version=version_info(fixed=(0, 9, 0, 0))), 1,
     "VERSIONINFO's version is not 1.2.3"),
    ("version text of another",
     setting(version=version_info(texts={"FileVersion": VERSION, "ProductVersion": "0.9"})), 1,
     "ProductVersion is '0.9', not '1.2.3'"),
    ("no version text", setting(version=version_info(texts={"FileVersion": VERSION})), 1,
     "ProductVersion is None"),
    ("no VERSIONINFO", setting(drop={RT_VERSION}), 1, "no VERSIONINFO resource"),
    ("console program", setting(subsystem=3), 1, "subsystem 3, not a GUI executable"),
    ("resources outside every section", setting(rsrc_rva=0x9000), 1,
     "RVA 0x9000 lies in no section"),
]
# Files that are no executable, or cut short: the checker says so and does not crash ("":
# any FAIL line).
BROKEN = [
    ("no MZ header", lambda b: b"ZM" + b[2:], "no MZ header"),
    ("no PE signature", lambda b: b[:0x40] + b"NE\0\0" + b[0x44:], "no PE signature"),
    ("cut short in the resources", lambda b: b[:0x200 + 40], ""),
    ("cut short in the headers", lambda b: b[:0x60], ""),
]


def run(*args):
    p = subprocess.run([sys.executable, CHECKER] + list(args), stdout=subprocess.PIPE,
                       stderr=subprocess.STDOUT, universal_newlines=True)
    return p.returncode, p.stdout


def verdict(status, output, want_status, want):
    """None when the checker ended as it should, else why not."""
    if "Traceback" in output:
        return "the checker crashed"
    if status != want_status:
        return "exit status %d, not %d" % (status, want_status)
    if want is not None and not any(want in line for line in output.splitlines()
                                    if line.startswith("FAIL: ")):
        return "no FAIL line says %r" % want
    return None


def main():
    failed = 0
    sizes = " ".join(map(str, SIZES))
    with tempfile.TemporaryDirectory() as tmp:
        exe = os.path.join(tmp, "fixture.exe")
        cases = [(name, change, status, want, None) for name, change, status, want in CASES]
        cases += [(name, None, 1, want, cut) for name, cut, want in BROKEN]
        for name, change, want_status, want, cut in cases:
            parts = Parts()
            if change:
                change(parts)
            data = parts.bytes()
            with open(exe, "wb") as f:
                f.write(cut(data) if cut else data)
            status, output = run(exe, VERSION, sizes)
            why = verdict(status, output, want_status, want)
            print("%s - %s" % ("ok" if why is None else "FAILED", name))
            if why:
                failed += 1
                print("  %s; the checker said:\n    %s" % (why, output.replace("\n", "\n    ")))

        # --same-version: the installer names the program's product, maker and version.
        program = os.path.join(tmp, "program.exe")
        with open(program, "wb") as f:
            f.write(Parts().bytes())
        for name, texts, fixed, want_status, want in [
            ("installer of the same product", None, (1, 2, 3, 0), 0, None),
            ("installer of another maker",
             {"ProductName": "fixture", "CompanyName": "Others", "ProductVersion": VERSION},
             (1, 2, 3, 0), 1, "CompanyName is 'Others'"),
            ("installer of another version", None, (1, 2, 4, 0), 1, "product version (fixed)"),
        ]:
            parts = Parts()
            parts.version = version_info(fixed=fixed, texts=texts)
            with open(exe, "wb") as f:
                f.write(parts.bytes())
            status, output = run("--same-version", program, exe)
            why = verdict(status, output, want_status, want)
            print("%s - %s" % ("ok" if why is None else "FAILED", name))
            if why:
                failed += 1
                print("  %s; the checker said:\n    %s" % (why, output.replace("\n", "\n    ")))
    total = len(CASES) + len(BROKEN) + 3
    print("%d of %d cases as they should be" % (total - failed, total))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
