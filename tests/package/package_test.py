#!/usr/bin/env python3
"""Checks of what a user gets: the manual pages and documents, the Debian
package and the Windows zip. Each check builds or unpacks what it needs in a scratch
directory and runs the packaged program on the sample configuration.

Exit status 77 means the check was skipped; the reason is printed."""

import argparse
import datetime
import glob
import gzip
import os
import re
import shlex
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
MAN_PAGES = ["tolvctl.1", "tolvcheck.1", "tolvane.cfg.5", "tolvane.prm.5"]
# The zip's documents beside README.txt, all with CR LF line ends.
ZIP_TEXTS = ["README.txt", "LICENSE.txt", "NEWS.txt"] + [page + ".txt" for page in MAN_PAGES]
# What only the native pages say: the zip's pages, the Windows flavour of
# the same templates, say it the Windows way.
LINUX_ONLY = ["/usr/share/doc/tolvctl/sample", "env | grep", "$ cd ~", "A drive that is not mapped",
              "$ od -A d"]
WINDOWS_ONLY = ["set TOLVANE", "cd /d C:\\Tolvane", "md mail\\netmail"]
# The editor kit of editors/, and where the .deb puts each file.
EDITOR_KIT = {
    "vim/ftdetect/tolvane.vim": "usr/share/vim/addons/ftdetect/tolvane.vim",
    "vim/syntax/tolvane.vim": "usr/share/vim/addons/syntax/tolvane.vim",
    "vim/compiler/tolvcheck.vim": "usr/share/vim/addons/compiler/tolvcheck.vim",
    "nano/tolvane.nanorc": "usr/share/nano/tolvane.nanorc",
}
# What only the .deb holds: a source install has none of it.
DEBIAN_ONLY = ["README", "copyright", "changelog.Debian.gz"]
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


def check_cited_names(text, shipped, pattern, where):
    """A package's README names only what the package holds."""
    cited = sorted(set(re.findall(pattern, text)))
    if not cited:
        fail("%s names none of the files of its package" % where)
    missing = [name for name in cited if not shipped(name)]
    if missing:
        fail("%s names what its package does not hold: %s" % (where, missing))
    print("%s names %s" % (where, ", ".join(cited)))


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


def title_line(page):
    """The date and version that a page's .TH line gives."""
    with open(page, encoding="utf-8") as handle:
        for line in handle:
            if line.startswith(".TH "):
                words = shlex.split(line)
                if len(words) < 5 or not words[4].startswith("tolvctl "):
                    fail("%s: the .TH line does not name the version: %r" % (page, line))
                return words[3], words[4][len("tolvctl "):]
    fail("%s has no .TH line" % page)


def news_release(source_dir):
    """The version and date of the first entry of NEWS.md."""
    with open(os.path.join(source_dir, "NEWS.md"), encoding="utf-8") as handle:
        for line in handle:
            found = re.match(r"## tolvctl (\S+) \((\d{4}-\d\d-\d\d)\)$", line.rstrip("\n"))
            if found:
                return found.group(1), found.group(2)
    fail("NEWS.md has no entry headed '## tolvctl VERSION (YYYY-MM-DD)'")


def rendered(page):
    """A page as the zip renders it, or None without groff."""
    if not shutil.which("groff"):
        return None
    completed = run(["groff", "-man", "-Tascii", "-P-c", "-P-b", "-P-o", "-P-u", page],
                    stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, check=True)
    return completed.stdout.decode("ascii", "replace")


def check_flavour(name, text, windows):
    """The Windows flavour says none of what only the native pages say, and
    the native one none of the Windows words."""
    wrong = [phrase for phrase in (LINUX_ONLY if windows else WINDOWS_ONLY) if phrase in text]
    if wrong:
        fail("the %s flavour of %s says %s" % ("Windows" if windows else "native", name, wrong))


# Sentences that were false, and must not come back.
FALSE_SENTENCES = {"tolvane.cfg.5": "so title-casing never changes what is found"}


def check_page_words(page, source):
    """A page lists each message once, and says nothing known to be false."""
    with open(page, encoding="utf-8") as handle:
        lines = handle.read().split("\n")
    tags = [lines[i + 1] for i, line in enumerate(lines[:-1])
            if line in (".TP", ".TQ") and lines[i + 1].startswith((".B", ".I"))]
    twice = sorted(set(tag for tag in tags if tags.count(tag) > 1))
    if twice:
        fail("%s lists %s more than once" % (page, twice))
    false = FALSE_SENTENCES.get(os.path.basename(page))
    if false and false in " ".join(" ".join(lines).split()):
        fail("%s says %r, which is false" % (page, false))


def man_lint(args):
    """Every page of both flavours lints clean with each tool there is, and
    every page names the one version and release date, as the first entry of
    NEWS.md does."""
    pages = [os.path.join(args.man_dir, page) for page in MAN_PAGES]
    windows_pages = [os.path.join(args.windows_man_dir, page) for page in MAN_PAGES]
    for page in windows_pages:
        text = rendered(page)
        if text is not None:
            check_flavour(page, text, windows=True)
    for page in pages:
        text = rendered(page)
        if text is not None:
            check_flavour(page, text, windows=False)
    if shutil.which("groff"):
        # Each phrase of a flavour is in the pages of that flavour.
        for phrases, flavour in ((LINUX_ONLY, pages), (WINDOWS_ONLY, windows_pages)):
            text = "".join(rendered(page) for page in flavour)
            absent = [phrase for phrase in phrases if phrase not in text]
            if absent:
                fail("no page of %s says %s" % (os.path.dirname(flavour[0]), absent))
    pages += windows_pages
    for page in pages:
        check_page_words(page, args.source_dir)
    for page in pages:
        if title_line(page) != (args.date, args.version):
            fail("%s names %s, not the release %s of %s" % (page, title_line(page), args.version,
                                                             args.date))
    if news_release(args.source_dir) != (args.version, args.date):
        fail("the first entry of NEWS.md is %s, not %s of %s"
             % (news_release(args.source_dir), args.version, args.date))
    checks = []
    for page in pages:
        if shutil.which("groff"):
            checks.append(["groff", "-ww", "-z", "-man", page])
            # As the zip's text renderings are made: plain ASCII has no
            # glyph for what a page might write beyond it.
            checks.append(["groff", "-ww", "-z", "-man", "-Tascii", page])
        if shutil.which("mandoc"):
            checks.append(["mandoc", "-T", "lint", "-W", "warning", page])
        if shutil.which("man"):
            checks.append(["man", "--warnings", "-l", page])
    if not checks:
        skip("neither groff, mandoc nor man is installed (apt-get install groff mandoc man-db)")
    for command in checks:
        # man prints the page itself on standard output; its warnings go to
        # standard error, as do groff's.
        completed = run(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                        env=dict(os.environ, MANWIDTH="80", LC_ALL="C.UTF-8"))
        report = completed.stderr.decode("utf-8", "replace")
        if command[0] != "man":
            report += completed.stdout.decode("utf-8", "replace")
        if completed.returncode != 0 or report.strip():
            fail("%s reports:\n%s" % (" ".join(command), report))
    print("the manual pages name %s of %s and lint clean with %s"
          % (args.version, args.date, ", ".join(sorted(set(c[0] for c in checks)))))


NUMBER_WORDS = ["no", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine",
                "ten", "eleven", "twelve", "thirteen", "fourteen", "fifteen", "sixteen",
                "seventeen", "eighteen", "nineteen", "twenty"]


def check_keyword_counts(source_dir):
    """Wherever a document, the sample, a seed copied from it or the editor
    kit says how many keywords tolvctl uses, the number is the keyword
    table's."""
    with open(os.path.join(source_dir, "src/config/config_reader.cpp"), encoding="utf-8") as handle:
        table = re.search(r"constexpr Keyword kKeywords\[\] = \{(.*?)\n\};", handle.read(), re.S)
    if table is None:
        fail("src/config/config_reader.cpp has no table kKeywords")
    count = len(re.findall(r'^\s*\{"\w+",', table.group(1), re.M))
    said = re.compile(r"\b(%s|\d+)\s+(?:keywords\b|are used\b)" % "|".join(NUMBER_WORDS), re.I)
    places = (["README.md", "CONTRIBUTING.md", "packaging/debian/README",
               "packaging/win32/README.txt"] + glob.glob("doc/*.in", root_dir=source_dir)
              + glob.glob("examples/sample/*", root_dir=source_dir)
              + glob.glob("fuzz/corpus/*/*", root_dir=source_dir)
              + glob.glob("editors/**/*.*", root_dir=source_dir, recursive=True))
    wrong = []
    for place in sorted(places):
        with open(os.path.join(source_dir, place), encoding="latin-1") as handle:
            for number in said.findall(handle.read()):
                value = int(number) if number.isdigit() else NUMBER_WORDS.index(number.lower())
                if value != count:
                    wrong.append("%s says %s" % (place, number))
    if wrong:
        fail("the keyword table has %d keywords, but %s" % (count, "; ".join(wrong)))


def doc_names(args):
    """The files of the source tree that README.md and CONTRIBUTING.md name
    are there, the README names its two commands, and the count of keywords
    is the table's wherever it is given."""
    check_keyword_counts(args.source_dir)
    top_level = set(os.listdir(args.source_dir)) - {"build", "scratch", ".git"}
    for document in ("README.md", "CONTRIBUTING.md"):
        with open(os.path.join(args.source_dir, document), encoding="utf-8") as handle:
            text = handle.read()
        names = re.findall(r"`([^`\s]+)`", text) + re.findall(r"\]\(([^)\s]+)\)", text)
        missing = []
        for name in names:
            if not re.fullmatch(r"[\w.*<>-]+(/[\w.*<>-]+)*/?", name):
                continue
            # A path into the tree, or a document at its top (NEWS.md).
            if "/" in name.rstrip("/"):
                if name.split("/")[0] not in top_level:
                    continue
            elif not re.fullmatch(r"[A-Z]+\.md|LICENSE", name):
                continue
            pattern = re.sub(r"<[^>]*>", "*", name.rstrip("/"))
            if not glob.glob(os.path.join(args.source_dir, pattern)):
                missing.append(name)
        if missing:
            fail("%s names what the tree does not hold: %s" % (document, sorted(set(missing))))
        if document == "README.md":
            for command in ("examples/run-sample", "tests/run-all"):
                if "    " + command + "\n" not in text:
                    fail("README.md does not show the command %s" % command)
            # What a sysop asks first: where the packages come from, and
            # what tolvctl does with an argument.
            words = " ".join(text.split())
            for said in ("`package` and `package-win32`", "any argument, `--help` included, "
                         "converts"):
                if said not in words:
                    fail("README.md does not say %r" % said)
    print("the names that README.md and CONTRIBUTING.md cite are in the tree, and the count "
          "of keywords is the table's")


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
    # A source install first, as README.md tells it, into a scratch root.
    staged = os.path.join(os.path.dirname(os.path.abspath(args.out_dir)), "source-install")
    shutil.rmtree(staged, ignore_errors=True)
    if run([args.cmake, "--install", tree, "--prefix", "/usr/local"],
           env=dict(os.environ, DESTDIR=staged)).returncode != 0:
        fail("cmake --install of the release tree failed")
    manifest_path = os.path.join(tree, "install_manifest.txt")
    with open(manifest_path, "rb") as handle:
        manifest = handle.read()
    installed = sorted(os.path.relpath(os.path.join(top, name), staged)
                       for top, _, names in os.walk(staged) for name in names)
    debian = [name for name in installed
              if os.path.basename(name) in DEBIAN_ONLY or "/vim/" in name or "/nano/" in name]
    if debian:
        fail("a source install installs what only the .deb should: %s" % debian)
    for wanted in ("usr/local/bin/tolvctl", "usr/local/bin/tolvcheck",
                   "usr/local/share/doc/tolvctl/LICENSE", "usr/local/share/man/man1/tolvctl.1.gz"):
        if wanted not in installed:
            fail("a source install lacks %s: %s" % (wanted, installed))
    licence = os.path.join(staged, "usr/local/share/doc/tolvctl/LICENSE")
    if os.path.islink(licence):
        fail("a source install's LICENSE is a link, to %s" % os.readlink(licence))
    build_package(args.cpack, tree, "DEB", args.out_dir)
    with open(manifest_path, "rb") as handle:
        if handle.read() != manifest:
            fail("packing the .deb rewrote the source install's %s" % manifest_path)
    print("a source install holds no Debian files, and packing left its manifest alone")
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
        man = os.path.join(root, "usr", "share", "man")
        pages = {page: os.path.join(man, "man" + page[-1], page + ".gz") for page in MAN_PAGES}
        expected = [
            os.path.join(root, "usr", "bin", "tolvctl"),
            os.path.join(root, "usr", "bin", "tolvcheck"),
            os.path.join(doc, "README"),
            os.path.join(doc, "NEWS.gz"),
            os.path.join(doc, "copyright"),
            os.path.join(doc, "LICENSE"),
            os.path.join(doc, "changelog.Debian.gz"),
        ] + list(pages.values()) + [os.path.join(doc, "sample", name) for name in SAMPLE_FILES]
        missing = [path for path in expected if not os.path.isfile(path)]
        if missing:
            fail("missing from the package: %s" % missing)
        for source, installed in EDITOR_KIT.items():
            with open(os.path.join(args.source_dir, "editors", source), "rb") as handle:
                kit = handle.read()
            path = os.path.join(root, installed)
            if not os.path.isfile(path):
                fail("the package does not hold editors/%s as /%s" % (source, installed))
            with open(path, "rb") as handle:
                if handle.read() != kit:
                    fail("/%s in the package is not editors/%s" % (installed, source))
        registry = os.path.join(root, "usr/share/vim/registry/tolvane.yaml")
        if not os.path.isfile(registry):
            fail("the package has no vim-addon-manager entry %s" % registry)
        with open(registry, encoding="utf-8") as handle:
            listed = re.findall(r"^\s*- (\S+)$", handle.read(), re.M)
        vim_files = sorted(p[len("usr/share/vim/addons/"):] for p in EDITOR_KIT.values()
                           if "/vim/" in p)
        if sorted(listed) != vim_files:
            fail("the vim registry entry lists %s, not %s" % (listed, vim_files))
        # Debian keeps the licence in copyright alone; LICENSE leads there.
        if os.readlink(os.path.join(doc, "LICENSE")) != "copyright":
            fail("LICENSE in the package is not a link to copyright")
        with open(os.path.join(doc, "copyright"), encoding="utf-8") as handle:
            check_licence(handle.read(), args.source_dir, "the installed copyright")
        if args.maintainer not in fields["Maintainer"]:
            fail("Maintainer %r is not TOLVCTL_MAINTAINER %r"
                 % (fields["Maintainer"], args.maintainer))

        def unpacked(path):
            with open(path, "rb") as handle:
                compressed = handle.read()
            # gzip -n: no file name (flag bit 3) and no time stamp in the header.
            if compressed[3] & 0x08 or compressed[4:8] != b"\0\0\0\0":
                fail("%s is compressed with a name or time stamp" % path)
            return gzip.decompress(compressed)

        for page, path in pages.items():
            with open(os.path.join(args.man_dir, page), "rb") as handle:
                if unpacked(path) != handle.read():
                    fail("the packaged %s is not the page built from doc/%s.in" % (page, page))
        with open(os.path.join(args.source_dir, "NEWS.md"), "rb") as handle:
            if unpacked(os.path.join(doc, "NEWS.gz")) != handle.read().replace(b"\r\n", b"\n"):
                fail("the packaged NEWS.gz is not NEWS.md")
        changelog = unpacked(os.path.join(doc, "changelog.Debian.gz")).decode("utf-8")
        released = datetime.datetime.strptime(args.date, "%Y-%m-%d")
        stamp = released.strftime("%a, %d %b %Y 12:00:00 +0000")
        if not changelog.startswith("tolvctl (%s-" % args.version) or stamp not in changelog:
            fail("the changelog does not name %s of %s (%s):\n%s"
                 % (args.version, args.date, stamp, changelog))

        def shipped(name):
            page = re.fullmatch(r"man (?:(\d) )?(\S+)|(\S+)\((\d)\)", name)
            if page:
                title, section = page.group(2) or page.group(3), page.group(1) or page.group(4)
                return bool(glob.glob(os.path.join(man, "man" + (section or "*"),
                                                   "%s.%s.gz" % (title, section or "*"))))
            return os.path.lexists(root + name.rstrip("/"))

        with open(os.path.join(doc, "README"), encoding="utf-8") as handle:
            readme = handle.read()
        check_cited_names(readme, shipped,
                          r"/usr/[\w./-]*\w/?|man (?:\d )?[a-z][\w.]*[a-z]|\b[a-z][\w.]*\(\d\)",
                          "the installed README")
        for name in ["man " + page.rsplit(".", 1)[0] for page in MAN_PAGES]:
            if not re.search(r"man (\d )?%s\b" % re.escape(name[4:]), readme):
                fail("the installed README does not point to %s" % name)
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
        for name in ["tolvctl.exe", "tolvcheck.exe"] + ZIP_TEXTS + [
                "sample/" + n for n in SAMPLE_FILES] + ["editors/" + n for n in EDITOR_KIT]:
            if not os.path.isfile(os.path.join(top, name)):
                fail("%s is missing from the zip" % name)
        for name in EDITOR_KIT:
            with open(os.path.join(top, "editors", name), "rb") as zipped, \
                    open(os.path.join(args.source_dir, "editors", name), "rb") as source:
                if zipped.read() != source.read():
                    fail("editors/%s in the zip is not the one of the source tree" % name)
        texts = {}
        for name in ZIP_TEXTS:
            with open(os.path.join(top, name), "rb") as handle:
                text = handle.read()
            if b"\n" not in text or text.count(b"\n") != text.count(b"\r\n"):
                fail("%s does not have CR LF line ends throughout" % name)
            if name != "LICENSE.txt" and any(byte > 127 or byte == 8 for byte in text):
                fail("%s is not plain ASCII text" % name)
            texts[name] = text.decode("utf-8").replace("\r\n", "\n")
        check_licence(texts["LICENSE.txt"], args.source_dir, "LICENSE.txt in the zip")
        with open(os.path.join(args.source_dir, "NEWS.md"), encoding="utf-8") as handle:
            if texts["NEWS.txt"] != handle.read().replace("\r\n", "\n"):
                fail("NEWS.txt in the zip is not NEWS.md")
        for page in MAN_PAGES:
            title = page.rsplit(".", 1)[0].upper()
            if not texts[page + ".txt"].startswith(title + "("):
                fail("%s.txt does not start with the page's title %s" % (page, title))
            check_flavour(page + ".txt in the zip", texts[page + ".txt"], windows=True)
        check_cited_names(texts["README.txt"],
                          lambda name: os.path.exists(os.path.join(top, name.rstrip("\\"))),
                          r"[\w.-]+\.(?:txt|exe)\b|\b(?:sample|editors)\\", "README.txt in the zip")
        unnamed = [name for name in ZIP_TEXTS[1:] if name not in texts["README.txt"]]
        if unnamed:
            fail("README.txt in the zip does not point to %s" % unnamed)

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
    parser.add_argument("check", choices=["man-lint", "doc-names", "deb-build", "deb-run", "deb-lintian",
                                          "zip-build", "zip-run"])
    parser.add_argument("--source-dir", required=True)
    parser.add_argument("--build-dir")
    parser.add_argument("--out-dir")
    parser.add_argument("--version")
    parser.add_argument("--date")
    parser.add_argument("--man-dir")
    parser.add_argument("--windows-man-dir")
    parser.add_argument("--emulator", default="")
    parser.add_argument("--cpack", default="cpack")
    parser.add_argument("--cmake", default="cmake")
    parser.add_argument("--generator", default="Unix Makefiles")
    parser.add_argument("--cxx-compiler", default="c++")
    parser.add_argument("--maintainer", default="")
    args = parser.parse_args()
    checks = {
        "man-lint": man_lint,
        "doc-names": doc_names,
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
