#!/usr/bin/env python3
"""Checks of what a user gets: the man page, the Debian package and the
Windows zip. Each check builds or unpacks what it needs in a scratch
directory and runs the packaged program on the sample configuration.

Exit status 77 means the check was skipped; the reason is printed."""

import argparse
import glob
import gzip
import os
import re
import shutil
import subprocess
import sys
import tempfile
import zipfile

SKIP = 77

PRM_SIZE = 765
MAIL_SYS_SIZE = 174
SUCCESS_TAIL = (b"Version 16 Control file successfully written\r\n"
                b"vQLT 1.30 or above is required to use it\r\n\r\n"
                b"MAIL.SYS file successfully written\r\n")
SAMPLE_FILES = ["Tolvane.Evt", "Tolvane.Cfg", "Points.Inc"]
# What only a developer runs; a user's README names none of it.
DEVELOPER_COMMANDS = ["cmake", "ctest", "tests/run-all", "examples/run-sample", ".ci/run",
                      "bench/run"]
# Sections that a user's README must keep.
USER_SECTIONS = ["## Running it", "## Drive letters on Linux", "## Troubleshooting",
                 "## Layout of Tolvane.Prm", "## Layout of Mail.Sys"]
# A package outside the Debian archive closes no bug in its first upload.
LINTIAN_ACCEPTED = {"initial-upload-closes-no-bugs"}


def skip(reason):
    print("SKIPPED: " + reason)
    sys.exit(SKIP)


def fail(message):
    print("FAILED: " + message)
    sys.exit(1)


def run(command, **kwargs):
    print("+ " + " ".join(command), flush=True)
    return subprocess.run(command, stdin=subprocess.DEVNULL, **kwargs)


def build_package(cpack, build_dir, generator, out_dir):
    """cpack into out_dir, replacing what an earlier run left there."""
    shutil.rmtree(out_dir, ignore_errors=True)
    os.makedirs(out_dir)
    completed = run([cpack, "-G", generator, "-B", out_dir,
                     "--config", os.path.join(build_dir, "CPackConfig.cmake")],
                    cwd=build_dir)
    if completed.returncode != 0:
        fail("cpack -G %s exited with %d" % (generator, completed.returncode))


def check_user_readme(text, where):
    """The README a package installs: the parts for users, none of the
    developer's commands."""
    found = [command for command in DEVELOPER_COMMANDS if command in text]
    if found:
        fail("%s names developer commands: %s" % (where, found))
    missing = [section for section in USER_SECTIONS if section not in text]
    if missing:
        fail("%s lacks the sections %s" % (where, missing))
    if "<!--" in text:
        fail("%s still holds the developer markers" % where)


def licence_words(text):
    return " ".join(text.split())


def check_licence(installed, source_dir, where):
    """The installed licence states the grant of the LICENSE file, word for
    word (the Debian copyright file indents it and marks blank lines with a
    period)."""
    with open(os.path.join(source_dir, "LICENSE"), encoding="utf-8") as handle:
        licence = handle.read()
    grant = licence[licence.index("Permission is hereby granted"):]
    lines = [line.strip() for line in installed.splitlines()]
    installed_words = licence_words(" ".join(line for line in lines if line != "."))
    if licence_words(grant) not in installed_words:
        fail("%s does not state the licence of LICENSE" % where)


def only_file(pattern):
    found = glob.glob(pattern)
    if len(found) != 1:
        fail("expected one file matching %s, found %s" % (pattern, found))
    return found[0]


def check_sample(command, work, env):
    """tolvcheck on the converted sample: complete, and both files up to date."""
    completed = run(command, cwd=work, env=env, stdout=subprocess.PIPE,
                    stderr=subprocess.PIPE, timeout=240)
    if completed.returncode != 0 or completed.stderr:
        fail("the packaged tolvcheck exited with %d; standard error %r"
             % (completed.returncode, completed.stderr))
    if completed.stdout.count(b"up to date") != 2:
        fail("tolvcheck does not find both files up to date:\n%s"
             % completed.stdout.decode("latin-1"))


def convert_sample(command, sample_dir, scratch, env_extra=None, check_command=None):
    """Runs the packaged program on a copy of the sample, as the README and
    the man page tell a sysop to do; checks the exit status and both files."""
    work = os.path.join(scratch, "sample")
    os.makedirs(work)
    for name in SAMPLE_FILES:
        shutil.copy(os.path.join(sample_dir, name), work)
    for directory in ("mail/netmail", "mail/inbound", "mail/outbound"):
        os.makedirs(os.path.join(work, directory))
    env = {
        "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
        "HOME": os.path.join(scratch, "home"),
        "WINEPREFIX": os.path.join(scratch, "no-prefix"),
    }
    env.update(env_extra or {})
    completed = run(command, cwd=work, env=env, stdout=subprocess.PIPE,
                    stderr=subprocess.PIPE, timeout=240)
    sys.stdout.write(completed.stdout.decode("latin-1"))
    if completed.returncode != 0:
        fail("the packaged program exited with %d; standard error %r"
             % (completed.returncode, completed.stderr))
    if not completed.stdout.endswith(SUCCESS_TAIL):
        fail("standard output does not end with the success lines")
    for name, size in (("Tolvane.Prm", PRM_SIZE), ("Mail.Sys", MAIL_SYS_SIZE)):
        path = os.path.join(work, name)
        if not os.path.isfile(path) or os.path.getsize(path) != size:
            fail("%s is missing or not %d bytes" % (name, size))
    if check_command:
        check_sample(check_command, work, env)


def man_lint(args):
    checks = []
    for name in ("tolvctl.1", "tolvcheck.1"):
        page = os.path.join(args.source_dir, "doc", name)
        if shutil.which("groff"):
            checks.append(["groff", "-ww", "-z", "-man", page])
        if shutil.which("mandoc"):
            checks.append(["mandoc", "-T", "lint", "-W", "warning", page])
    if not checks:
        skip("neither groff nor mandoc is installed (apt-get install groff mandoc)")
    for command in checks:
        completed = run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        report = completed.stdout.decode("utf-8", "replace")
        if completed.returncode != 0 or report.strip():
            fail("%s reports:\n%s" % (command[0], report))
    print("man page lints clean with " + ", ".join(c[0] for c in checks))


def deb_build(args):
    """Packs the .deb as the package preset does: from a release build of
    the same sources, whatever the build type of the tree under test, since
    the hardening of the packaged program needs an optimised build."""
    for tool in ("dpkg-deb", "dpkg-shlibdeps"):
        if not shutil.which(tool):
            skip("%s is not installed (apt-get install dpkg-dev)" % tool)
    tree = os.path.join(os.path.dirname(os.path.abspath(args.out_dir)), "release-tree")
    configure = [args.cmake, "-S", args.source_dir, "-B", tree, "-G", args.generator,
                 "-DCMAKE_BUILD_TYPE=Release", "-DTOLVCTL_BUILD_TESTS=OFF",
                 "-DCMAKE_CXX_COMPILER=" + args.cxx_compiler,
                 "-DTOLVCTL_MAINTAINER=" + args.maintainer]
    for command in (configure, [args.cmake, "--build", tree, "-j8"]):
        if run(command).returncode != 0:
            fail("the release tree did not build: %s" % " ".join(command))
    build_package(args.cpack, tree, "DEB", args.out_dir)
    print("built " + only_file(os.path.join(args.out_dir, "*.deb")))


def deb_run(args):
    if not shutil.which("dpkg-deb"):
        skip("dpkg-deb is not installed (apt-get install dpkg-dev)")
    deb = only_file(os.path.join(args.out_dir, "tolvctl_*.deb"))
    fields = {}
    for field in ("Package", "Version", "Section", "Maintainer", "Depends", "Description"):
        completed = run(["dpkg-deb", "-f", deb, field], stdout=subprocess.PIPE, check=True)
        fields[field] = completed.stdout.decode().strip()
    print(fields)
    if fields["Package"] != "tolvctl" or fields["Section"] != "utils":
        fail("unexpected package name or section: %r" % fields)
    if not fields["Version"].startswith(args.version + "-"):
        fail("version %r is not %s-<release>" % (fields["Version"], args.version))
    if not fields["Maintainer"] or "\n" not in fields["Description"]:
        fail("maintainer or long description missing: %r" % fields)
    if "libc6" not in fields["Depends"]:
        fail("Depends %r was not computed by dpkg-shlibdeps" % fields["Depends"])

    scratch = tempfile.mkdtemp(prefix="tolvctl-deb-")
    try:
        root = os.path.join(scratch, "root")
        run(["dpkg", "-x", deb, root], check=True)
        doc = os.path.join(root, "usr", "share", "doc", "tolvctl")
        expected = [
            os.path.join(root, "usr", "bin", "tolvctl"),
            os.path.join(root, "usr", "share", "man", "man1", "tolvctl.1.gz"),
            os.path.join(root, "usr", "bin", "tolvcheck"),
            os.path.join(root, "usr", "share", "man", "man1", "tolvcheck.1.gz"),
            os.path.join(doc, "README.md"),
            os.path.join(doc, "copyright"),
            os.path.join(doc, "LICENSE"),
            os.path.join(doc, "changelog.Debian.gz"),
        ] + [os.path.join(doc, "sample", name) for name in SAMPLE_FILES]
        missing = [path for path in expected if not os.path.isfile(path)]
        if missing:
            fail("missing from the package: %s" % missing)
        # Debian keeps the licence in copyright alone; LICENSE leads there.
        if os.readlink(os.path.join(doc, "LICENSE")) != "copyright":
            fail("LICENSE in the package is not a link to copyright")
        with open(os.path.join(doc, "copyright"), encoding="utf-8") as handle:
            check_licence(handle.read(), args.source_dir, "the installed copyright")
        with open(os.path.join(doc, "README.md"), encoding="utf-8") as handle:
            check_user_readme(handle.read(), "the installed README.md")
        if args.maintainer not in fields["Maintainer"]:
            fail("Maintainer %r is not TOLVCTL_MAINTAINER %r"
                 % (fields["Maintainer"], args.maintainer))
        with open(expected[1], "rb") as handle:
            compressed = handle.read()
        # gzip -n: no file name (flag bit 3) and no time stamp in the header.
        if compressed[3] & 0x08 or compressed[4:8] != b"\0\0\0\0":
            fail("the man page is compressed with a name or time stamp")
        with open(os.path.join(args.source_dir, "doc", "tolvctl.1"), "rb") as handle:
            if gzip.decompress(compressed) != handle.read():
                fail("the packaged man page is not doc/tolvctl.1")
        convert_sample([os.path.join(root, "usr", "bin", "tolvctl")],
                       os.path.join(doc, "sample"), scratch,
                       check_command=[os.path.join(root, "usr", "bin", "tolvcheck")])
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    print("the installed program converts the installed sample")


def deb_lintian(args):
    if not shutil.which("lintian"):
        skip("lintian is not installed (apt-get install lintian)")
    if not shutil.which("dpkg-deb"):
        skip("dpkg-deb is not installed (apt-get install dpkg-dev)")
    deb = only_file(os.path.join(args.out_dir, "tolvctl_*.deb"))
    completed = run(["lintian", "--pedantic", "--display-info", "--display-experimental",
                     "--fail-on", "none", deb],
                    stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    report = completed.stdout.decode("utf-8", "replace")
    sys.stdout.write(report)
    if completed.returncode != 0:
        fail("lintian exited with %d" % completed.returncode)
    tags = re.findall(r"^[EWIPX]: \S+: (\S+)", report, re.MULTILINE)
    unexpected = sorted(set(tags) - LINTIAN_ACCEPTED)
    if unexpected:
        fail("lintian reports %s" % ", ".join(unexpected))
    print("lintian --pedantic: no tags but %s" % ", ".join(sorted(LINTIAN_ACCEPTED)))


def zip_build(args):
    build_package(args.cpack, args.build_dir, "ZIP", args.out_dir)
    print("built " + only_file(os.path.join(args.out_dir, "*.zip")))


def zip_run(args):
    emulator = [part for part in args.emulator.split(";") if part]
    if not emulator or not shutil.which(emulator[0]):
        skip("wine is not installed, so the Windows program cannot run here "
             "(apt-get install wine)")
    archive = only_file(os.path.join(args.out_dir, "tolvctl-*.zip"))
    scratch = tempfile.mkdtemp(prefix="tolvctl-zip-")
    try:
        unpacked = os.path.join(scratch, "unpacked")
        with zipfile.ZipFile(archive) as package:
            names = package.namelist()
            print("\n".join(names))
            package.extractall(unpacked)
        tops = os.listdir(unpacked)
        if len(tops) != 1:
            fail("the zip should hold one folder, not %s" % tops)
        top = os.path.join(unpacked, tops[0])
        for name in ["tolvctl.exe", "tolvcheck.exe", "README.txt", "LICENSE.txt"] + [
                "sample/" + n for n in SAMPLE_FILES]:
            if not os.path.isfile(os.path.join(top, name)):
                fail("%s is missing from the zip" % name)
        texts = {}
        for name in ("README.txt", "LICENSE.txt"):
            with open(os.path.join(top, name), "rb") as handle:
                text = handle.read()
            if b"\n" not in text or text.count(b"\n") != text.count(b"\r\n"):
                fail("%s does not have CR LF line ends throughout" % name)
            texts[name] = text.decode("utf-8")
        check_user_readme(texts["README.txt"], "README.txt in the zip")
        check_licence(texts["LICENSE.txt"], args.source_dir, "LICENSE.txt in the zip")

        # The build's shared prefix when ctest provides it; otherwise one of
        # its own, kept in the build tree, since making one takes Wine a while.
        prefix = os.environ.get("TOLVCTL_WINEPREFIX") or os.path.join(
            args.out_dir, "..", "wine-prefix")
        os.makedirs(prefix, exist_ok=True)
        convert_sample(emulator + [os.path.join(top, "tolvctl.exe")],
                       os.path.join(top, "sample"), scratch,
                       {"WINEPREFIX": os.path.abspath(prefix), "WINEDEBUG": "-all",
                        # No Mono or Gecko installers: the program needs neither.
                        "WINEDLLOVERRIDES": "mscoree,mshtml="},
                       check_command=emulator + [os.path.join(top, "tolvcheck.exe")])
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    print("the zipped program converts the zipped sample under wine")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("check", choices=["man-lint", "deb-build", "deb-run", "deb-lintian",
                                          "zip-build", "zip-run"])
    parser.add_argument("--source-dir", required=True)
    parser.add_argument("--build-dir")
    parser.add_argument("--out-dir")
    parser.add_argument("--version")
    parser.add_argument("--emulator", default="")
    parser.add_argument("--cpack", default="cpack")
    parser.add_argument("--cmake", default="cmake")
    parser.add_argument("--generator", default="Unix Makefiles")
    parser.add_argument("--cxx-compiler", default="c++")
    parser.add_argument("--maintainer", default="")
    args = parser.parse_args()
    checks = {
        "man-lint": man_lint,
        "deb-build": deb_build,
        "deb-run": deb_run,
        "deb-lintian": deb_lintian,
        "zip-build": zip_build,
        "zip-run": zip_run,
    }
    checks[args.check](args)
    return 0


if __name__ == "__main__":
    sys.exit(main())
