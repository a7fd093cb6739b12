#!/usr/bin/env python3
"""Reads back what Explorer's Properties show of each Windows program: its
version resource (description, file and product version, product name,
copyright, original file name) and its manifest, resource 1 of type 24,
byte for byte the file it was built from.

Usage: version_resource.py --version X.Y.Z --license LICENSE --manifest FILE
                           --program PATH DESCRIPTION [--program ...]
Exit status 77 when pefile is missing (apt-get install python3-pefile)."""

import argparse
import os
import sys

SKIP = 77
RT_VERSION, RT_MANIFEST = 16, 24


def resource_data(pe, type_id, name_id):
    """The bytes of each language of one resource."""
    found = []
    if not hasattr(pe, "DIRECTORY_ENTRY_RESOURCE"):
        return found
    for kind in pe.DIRECTORY_ENTRY_RESOURCE.entries:
        if kind.id != type_id:
            continue
        for name in kind.directory.entries:
            if name.id != name_id:
                continue
            for language in name.directory.entries:
                entry = language.data.struct
                found.append(pe.get_data(entry.OffsetToData, entry.Size))
    return found


def strings(pe):
    table = {}
    for info in getattr(pe, "FileInfo", [[]])[0]:
        if info.Key == b"StringFileInfo":
            for block in info.StringTable:
                table.update({k.decode(): v.decode() for k, v in block.entries.items()})
    return table


def problems(path, description, version, copyright_line, manifest):
    import pefile  # checked by main
    pe = pefile.PE(path)
    found = []
    expected = {
        "FileDescription": description,
        "FileVersion": version,
        "ProductVersion": version,
        "ProductName": "tolvctl",
        "LegalCopyright": copyright_line,
        "OriginalFilename": os.path.basename(path),
    }
    table = strings(pe)
    for key, value in expected.items():
        if table.get(key) != value:
            found.append("%s is %r, not %r" % (key, table.get(key), value))
    numbers = [int(part) for part in version.split(".")] + [0]
    fixed = pe.VS_FIXEDFILEINFO[0] if getattr(pe, "VS_FIXEDFILEINFO", None) else None
    if fixed is None:
        found.append("no fixed version information")
    else:
        for name in ("File", "Product"):
            got = [getattr(fixed, name + "VersionMS") >> 16,
                   getattr(fixed, name + "VersionMS") & 0xFFFF,
                   getattr(fixed, name + "VersionLS") >> 16,
                   getattr(fixed, name + "VersionLS") & 0xFFFF]
            if got != numbers[:4]:
                found.append("the fixed %s version is %s, not %s" % (name.lower(), got,
                                                                      numbers[:4]))
    if len(resource_data(pe, RT_VERSION, 1)) != 1:
        found.append("not one version resource 1 (type 16)")
    manifests = resource_data(pe, RT_MANIFEST, 1)
    if manifests != [manifest]:
        found.append("resource 1 of type 24 is not the manifest, once: %d found"
                     % len(manifests))
    return found


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--version", required=True)
    parser.add_argument("--license", required=True)
    parser.add_argument("--manifest", required=True)
    parser.add_argument("--program", required=True, nargs=2, action="append",
                        metavar=("PATH", "DESCRIPTION"))
    args = parser.parse_args()
    try:
        import pefile  # noqa: F401
    except ImportError:
        print("SKIPPED: pefile is not installed for %s (apt-get install python3-pefile)"
              % sys.executable)
        return SKIP
    with open(args.license, encoding="utf-8") as handle:
        copyright_line = next(line.strip() for line in handle if line.startswith("Copyright "))
    with open(args.manifest, "rb") as handle:
        manifest = handle.read()
    failed = False
    for path, description in args.program:
        found = problems(path, description, args.version, copyright_line, manifest)
        for problem in found:
            print("FAILED: %s: %s" % (os.path.basename(path), problem))
        if not found:
            print("%s: %s, version %s, with its manifest"
                  % (os.path.basename(path), description, args.version))
        failed = failed or bool(found)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
