"""tolvcheck --format=gnu as editors read it: every line parses with the
kit's vim errorformat and Emacs's GNU regexp and names a file that opens
from the current directory at the line and column of the finding; vim with
the kit fills its quickfix list by :make; the command line's rules."""

import json
import os
import re
import shutil
import subprocess
import tempfile

from e2e import Case, DRIVES, MAIL_DIRS, all_of, native_text, under_wine

# Findings in an Include below the current directory and in one outside it:
# a tab-indented Hold (the fix of the missing hold directory), a zero zone,
# a near miss, a NUL that ends a line, a keyword glued to its value and an
# Include of a file that is not there.
TREE = {
    "cfg/Tolvane.Cfg": "System S\nSysop O\nAddress 2:250/300\nNetMail m:\\mail\\netmail\n"
                       "NetFile m:\\mail\\inbound\nInclude inc\\more.inc\n"
                       "Include ..\\other\\far.inc\n",
    "cfg/inc/more.inc": "; the hold directory\n\t  Hold m:\\mail\\hold\nZone 0\n",
    "other/far.inc": "NetMial m:\\mail\\netmail\nZone 2\0 the rest\nSysopX\n"
                     "Include  gone.inc\n",
}
# (file below the root, line, column, severity, the character the column
# points at, kind), in the order the lines come.
EXPECTED = [
    ("cfg/inc/more.inc", 2, 11, "error", "H", "indented_keyword"),
    (None, None, None, "error", None, "stop"),
    ("cfg/inc/more.inc", 3, 6, "warning", "0", "illegal_zone"),
    ("other/far.inc", 1, 1, "warning", "N", "near_keyword"),
    ("other/far.inc", 2, 7, "warning", "\0", "nul_in_line"),
    ("other/far.inc", 3, 6, "warning", "X", "glued_keyword"),
    ("other/far.inc", 4, 10, "warning", "g", "include_passed_over"),
]

LOCATED = re.compile(r"^(?P<file>.+?):(?P<line>[0-9]+):(?P<col>[0-9]+): "
                     r"(?P<severity>error|warning|note): (?P<message>.*) \[(?P<kind>[a-z_]+)\]$")
UNLOCATED = re.compile(r"^tolvcheck: (?P<severity>error|warning|note): (?P<message>.*) "
                       r"\[(?P<kind>[a-z_]+)\]$")
# Emacs's compilation-mode "gnu" entry (compile.el), its file, line and
# column groups and the words that make a line a warning or a note.
EMACS_GNU = re.compile(
    r"^(?:[A-Za-z][.\-A-Za-z0-9]+: ?)?"
    r"(?P<file>[0-9]*[^0-9\n](?:[^\n :]| [^-/\n]|:[^ \n])*?): ?"
    r"(?P<line>[0-9]+)(?:[.:](?P<col>[0-9]+))?:"
    r"(?: *(?P<warning>FutureWarning|RuntimeWarning|Warning|warning|W:)"
    r"| *(?P<info>[Ii]nfo(?:\b|rmation)|I:|instantiated from|[Nn]ote)"
    r"| *[Ee]rror|[0-9]?(?:[^0-9\n]|$)|[0-9][0-9][0-9])")


def host_path(name, cwd):
    """The file a line names, as this host opens it from the current
    directory: under Wine a Windows name, through winepath."""
    if under_wine():
        if re.match(r"^[A-Za-z]:\\", name):
            # In the cases' own prefix: the user's default one may be
            # made, or held, by another program meanwhile.
            completed = subprocess.run(["winepath", "-u", name], stdout=subprocess.PIPE,
                                       stderr=subprocess.DEVNULL, check=True, timeout=60,
                                       env=dict(os.environ, WINEDEBUG="-all",
                                                WINEPREFIX=os.environ["TOLVCTL_WINEPREFIX"]))
            return completed.stdout.decode().strip()
        name = name.replace("\\", "/")
    return os.path.join(cwd, name)


def byte_at_column(text, column):
    """The byte that a 1-based column names, a tab going on to the next
    multiple of 8 (vim's %v, Emacs's screen columns)."""
    at = 1
    for index, char in enumerate(text):
        if at == column:
            return char
        at = (at - 1) // 8 * 8 + 9 if char == "\t" else at + 1
    return None


def check_gnu(result):
    cwd = result.path("cfg")
    lines = native_text(result.stdout).split("\n")
    assert lines[-1] == "", "the output does not end with a line end: %r" % lines
    lines = lines[:-1]
    assert len(lines) == len(EXPECTED), "\n".join(lines)
    for line, (file, number, column, severity, char, kind) in zip(lines, EXPECTED):
        if file is None:
            found = UNLOCATED.match(line)
            assert found, "not a 'tolvcheck: SEVERITY: MESSAGE [kind]' line: %r" % line
            assert not EMACS_GNU.match(line), "Emacs would take %r for a location" % line
            assert (found["severity"], found["kind"]) == (severity, kind), line
            continue
        found = LOCATED.match(line)
        assert found, "not a FILE:LINE:COLUMN: SEVERITY: MESSAGE [kind] line: %r" % line
        emacs = EMACS_GNU.match(line)
        assert emacs, "Emacs's GNU regexp does not match %r" % line
        assert (emacs["file"], emacs["line"], emacs["col"]) == (
            found["file"], found["line"], found["col"]), (line, emacs.groupdict())
        assert bool(emacs["warning"]) == (severity == "warning"), (line, emacs.groupdict())
        path = host_path(found["file"], cwd)
        assert os.path.samefile(path, result.path(file)), "%r names %s, not %s" % (
            line, path, file)
        if file.startswith("cfg/"):
            assert not os.path.isabs(found["file"]), "%r is not relative" % line
        with open(path, "rb") as handle:
            text = handle.read().decode("latin-1").split("\n")[int(found["line"]) - 1]
        assert (found["severity"], found["kind"], int(found["line"]),
                int(found["col"])) == (severity, kind, number, column), line
        assert byte_at_column(text, column) == char, "column %d of %r is not %r" % (
            column, text, char)


def check_vim_quickfix(result):
    """vim -es with the kit: :compiler tolvcheck, :make, and the quickfix
    list holds each finding at its file, line and column."""
    kit = os.path.join(os.environ["TOLVCTL_SOURCE_DIR"], "editors", "vim")
    program = os.environ["TOLVCTL_CHECK_PROGRAM"]
    with tempfile.TemporaryDirectory() as scratch:
        listing = os.path.join(scratch, "quickfix.json")
        script = os.path.join(scratch, "make.vim")
        with open(script, "w") as out:
            out.write("set nocompatible\n"
                      "let &runtimepath = %s . ',' . &runtimepath\n"
                      "compiler tolvcheck\n"
                      "silent make!\n"
                      "let entries = getqflist()\n"
                      "call map(entries, {_, e -> extend(e, {'file': bufname(e.bufnr)})})\n"
                      "call writefile([json_encode(entries)], %s)\n"
                      "qall!\n" % (json.dumps(kit), json.dumps(listing)))
        # The case's own environment (e2e.run_case): its prefix maps M:.
        env = {"PATH": os.path.dirname(program) + os.pathsep + os.environ["PATH"],
               "HOME": os.path.join(os.path.dirname(result.root), "home"),
               "WINEPREFIX": os.path.join(os.path.dirname(result.root), "prefix")}
        completed = subprocess.run(["vim", "-u", "NONE", "-i", "NONE", "-N", "-es", "-S", script],
                                   cwd=result.path("cfg"), env=env, stdin=subprocess.DEVNULL,
                                   stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=60)
        assert os.path.exists(listing), "vim wrote no quickfix list: %r %r" % (
            completed.stdout, completed.stderr)
        with open(listing) as handle:
            entries = json.load(handle)
    def opened(name):
        return os.path.realpath(os.path.join(result.path("cfg"), name)) if name else None
    got = [(opened(e["file"]), e["lnum"] or None, e["col"] or None, e["type"], e["valid"])
           for e in entries]
    expected = [(opened(result.path(file)) if file else None, number, column, severity[0], 1)
                for file, number, column, severity, _, _ in EXPECTED]
    assert got == expected, "quickfix list %r, expected %r" % (got, expected)
    assert all(e["vcol"] == 1 for e in entries if e["lnum"]), entries


def fails_with(message):
    return "tolvcheck: %s\nTry 'tolvcheck --help' for more information.\n" % message


def usage_case(label, args, message):
    return Case(name="check.gnu_usage_" + label, program="tolvcheck", args=args, status=2,
                stdout="", check_stderr=False,
                check=lambda result, m=message: _stderr_is(result, fails_with(m)))


def _stderr_is(result, text):
    got = native_text(result.stderr)
    assert got == text, "standard error %r, expected %r" % (got, text)


def same_as_the_report(result):
    plain = result.run("tolvcheck", [])
    assert (result.stdout, result.status) == (plain.stdout, plain.status), \
        "--format=text is not the report"


CASES = [
    Case(name="check.gnu_lines_parse_and_open_at_the_finding", program="tolvcheck",
         args=["--format=gnu"], files=TREE, dirs=MAIL_DIRS, drives=DRIVES, cwd="cfg", status=1,
         check=check_gnu),
    Case(name="check.gnu_fills_vim_quickfix_list", program="tolvcheck", args=["--format=gnu"],
         files=TREE, dirs=MAIL_DIRS, drives=DRIVES, cwd="cfg", status=1,
         skip_on=dict({"wine": "vim runs natively"},
                      **({} if shutil.which("vim") else
                         {"native": "vim is not installed (apt-get install vim)"})),
         check=all_of(check_gnu, check_vim_quickfix)),
    # A complete configuration without findings: nothing, and exit 0.
    Case(name="check.gnu_says_nothing_when_all_is_well", program="tolvcheck",
         args=["--format=gnu"], dirs=MAIL_DIRS, drives=DRIVES, stdout="",
         files={"Tolvane.Cfg": "System S\nSysop O\nAddress 2:250/300\n"
                               "NetMail m:\\mail\\netmail\nNetFile m:\\mail\\inbound\n"
                               "Hold m:\\mail\\hold\n"}),
    # nano's linter names the file it edits after the options.
    Case(name="check.gnu_takes_the_file_a_linter_names", program="tolvcheck",
         args=["--format=gnu", "inc/more.inc"], files=TREE, dirs=MAIL_DIRS, drives=DRIVES,
         cwd="cfg", status=1, check=check_gnu),
    Case(name="check.gnu_format_text_is_the_report", program="tolvcheck",
         args=["--format=text", "--strict"], files=TREE, dirs=MAIL_DIRS, drives=DRIVES,
         cwd="cfg", status=1, check=same_as_the_report),
    usage_case("unknown_format", ["--format=xml"], "unknown format 'xml'; the formats are gnu "
               "and text"),
    usage_case("no_format", ["--format"], "--format needs a format: --format=gnu or "
               "--format=text"),
    usage_case("with_json", ["--format=gnu", "--json"], "--format=gnu cannot be given with "
               "--json"),
    usage_case("with_dump", ["--dump", "Mail.Sys", "--format=text"], "--format=text cannot be "
               "given with --dump"),
    usage_case("with_effective", ["--effective", "--format=gnu"], "--format=gnu cannot be "
               "given with --effective"),
    usage_case("text_takes_no_file", ["--format=text", "Tolvane.Cfg"], "unexpected argument "
               "'Tolvane.Cfg'; only --dump takes files"),
]
