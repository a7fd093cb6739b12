#!/usr/bin/env python3
"""Checks that each Windows program can start on Windows XP SP3: it imports
only DLLs and functions that XP provides (the list beside this script), its
header asks for no newer system, and it carries its application manifest
(run as the invoker, no file virtualization, the supported systems).

Usage: win32_imports.py --exe PROGRAM... --objdump OBJDUMP --objcopy OBJCOPY
                        --allowed windows_xp_imports.txt"""

import argparse
import os
import re
import subprocess
import sys
import tempfile

IMPORT = re.compile(r"^\s*[0-9a-fA-F]+\s+\d+\s+(\S+)")
MANIFEST_PARTS = [
    'requestedExecutionLevel level="asInvoker" uiAccess="false"',
    "{e2011457-1546-43c5-a5fe-008deee3d3f0}",  # Vista
    "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",  # 7
    "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",  # 8
    "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",  # 8.1
    "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}",  # 10
]
# Windows XP is version 5.1.
NEWEST_VERSION = (5, 1)


def read_allowed(path):
    """The list: a line "[DLL]" starts a DLL's functions, one a line."""
    allowed, dll = {}, None
    with open(path) as handle:
        for line in handle:
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            if line.startswith("["):
                dll = line.strip("[]").lower()
                allowed.setdefault(dll, set())
            else:
                allowed[dll].add(line)
    return allowed


def imports(dump):
    """DLL (lower case) -> imported names; "<none>" marks an ordinal."""
    found, dll = {}, None
    for line in dump.splitlines():
        if "DLL Name:" in line:
            dll = line.split("DLL Name:", 1)[1].strip().lower()
            found.setdefault(dll, [])
        elif dll is not None and not line.strip():
            dll = None
        elif dll is not None:
            match = IMPORT.match(line)
            if match:
                found[dll].append(match.group(1))
            elif "Hint/Ord" not in line:
                found[dll].append("<unreadable: %s>" % line.strip())
    return found


def header_version(dump, name):
    major = re.search(r"^Major%s\s+(\d+)" % name, dump, re.M)
    minor = re.search(r"^Minor%s\s+(\d+)" % name, dump, re.M)
    if not major or not minor:
        return None
    return int(major.group(1)), int(minor.group(1))


def problems(dump, resources, allowed):
    found = []
    for dll, names in sorted(imports(dump).items()):
        if dll not in allowed:
            found.append("imports %s, which is not in the list" % dll)
            continue
        for name in names:
            if name not in allowed[dll]:
                found.append("imports %s from %s, which Windows XP lacks or the list does "
                             "not name" % (name, dll))
    for name in ("OSystemVersion", "SubsystemVersion"):
        version = header_version(dump, name)
        if version is None or version > NEWEST_VERSION:
            found.append("header %s is %r, newer than Windows XP" % (name, version))
    # A type entry of the root table is indented by three blanks; the
    # version resource (type 16) may come before the manifest.
    if not re.search(r"^\S+   Entry: ID: 0x0*18\b", dump, re.M):
        found.append("no manifest resource (type 24)")
    for part in MANIFEST_PARTS:
        if part.encode() not in resources:
            found.append("the manifest lacks %s" % part)
    return found


def check(exe, objdump, objcopy, allowed):
    """Prints what is wrong with one program; True if nothing is."""
    dump = subprocess.run([objdump, "-p", exe], check=True, capture_output=True,
                          text=True).stdout
    with tempfile.TemporaryDirectory() as scratch:
        section = os.path.join(scratch, "rsrc.bin")
        subprocess.run([objcopy, "-O", "binary", "--only-section=.rsrc", exe, section],
                       check=True)
        with open(section, "rb") as handle:
            resources = handle.read()
    found = problems(dump, resources, allowed)
    for problem in found:
        print("FAILED: %s: %s" % (os.path.basename(exe), problem))
    if not found:
        print("%s: imports, header and manifest fit Windows XP SP3 and later"
              % os.path.basename(exe))
    return not found


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--exe", required=True, nargs="+")
    for option in ("--objdump", "--objcopy", "--allowed"):
        parser.add_argument(option, required=True)
    args = parser.parse_args()
    allowed = read_allowed(args.allowed)
    # Every program is checked, so that one run names all that fail.
    results = [check(exe, args.objdump, args.objcopy, allowed) for exe in args.exe]
    return 0 if all(results) else 1


if __name__ == "__main__":
    sys.exit(main())
