"""tolvcheck on what a newcomer trips over: a byte-order mark, a Linux path
in a directory line, an Include that stops the run, locations an editor can
open, an unmapped drive, the wording of the outcome, names no file can
have, a Tolvane.Cfg that is no file, and the one thing to fix first. Every
report is held against what tolvctl does with the same files."""

import os

from e2e import (AS_ROOT, CHECK_BASE as BASE, Case, DRIVES, MAIL_DIRS, NATIVE_DRIVES, NEEDS_ROOT,
                 WINE_AS_NOBODY, agrees, all_of, as_nobody, findings, has_lines, native_text,
                 readable_by_nobody, report_of, symlink as symlink_to, text_lines, under_wine)

HEAD = "System S\nSysop O\nAddress 2:250/300\n"


def separator():
    return "\\" if under_wine() else "/"


def finding(kind, at=None, contains=()):
    """A check that the JSON report has a finding of this kind, at
    (file, line) when given, whose message holds each text."""
    def check(result):
        _, document = report_of(result)
        kept = [f for f in document["findings"] if f["kind"] == kind]
        assert kept, "no %s finding in %r" % (kind, findings(document))
        first = kept[0]
        if at is not None:
            got = (first["origin"]["file"], first["origin"]["line"])
            assert got == at, "%s at %r, expected %r" % (kind, got, at)
        for text in contains:
            text = text(result) if callable(text) else text
            assert text in first["message"], "%r not in %r" % (text, first["message"])
    return check


def no_finding(kind):
    def check(result):
        _, document = report_of(result)
        assert kind not in findings(document), findings(document)
    return check


# A byte-order mark: the first line is not a keyword line for tolvctl.
MARKS = [
    ("utf8", b"\xef\xbb\xbf" + BASE.encode(), 1,
     "the file starts with a UTF-8 byte-order mark (EF BB BF), which tolvctl reads as part of "
     "the first line, so it passes over that System line; save it as ANSI, or as UTF-8 without "
     "a byte-order mark"),
    ("utf16_little_endian", b"\xff\xfe" + BASE.encode("utf-16-le"), 1,
     "the file is UTF-16, little-endian (it starts with FF FE), so tolvctl reads none of its "
     "lines as keyword lines; save it as ANSI, or as UTF-8 without a byte-order mark"),
    ("utf16_big_endian", b"\xfe\xff" + BASE.encode("utf-16-be"), 1,
     "the file is UTF-16, big-endian (it starts with FE FF), so tolvctl reads none of its "
     "lines as keyword lines; save it as ANSI, or as UTF-8 without a byte-order mark"),
]


def mark_command(label):
    """What the native build adds to the advice: the command that does it."""
    if under_wine():
        return ""
    if label == "utf8":
        return "; on this host, sed -i '1s/^\\xEF\\xBB\\xBF//' 'Tolvane.Cfg' removes the mark"
    return ("; on this host, iconv -f UTF-16 -t WINDOWS-1252 'Tolvane.Cfg' > 'Tolvane.Cfg.ansi' "
            "&& mv 'Tolvane.Cfg.ansi' 'Tolvane.Cfg' saves it as ANSI")


def mark_case(label, content, status, message):
    def finding_line(result):
        return "  Tolvane.Cfg:1: " + message + mark_command(label)

    def fix_first(result):
        return ("  fix first: Tolvane.Cfg:1: " + message + mark_command(label) +
                "; that is why tolvctl lacks the system name: there is no System line")
    return Case(name="check.byte_order_mark_" + label, program="tolvcheck",
                files={"Tolvane.Cfg": content}, dirs=MAIL_DIRS, drives=DRIVES, status=status,
                check=all_of(has_lines(finding_line) if label != "utf8" else
                             has_lines(finding_line, fix_first),
                             finding("byte_order_mark", ("Tolvane.Cfg", 1)), agrees))


def linux_path_config(cwd_dir, hold):
    """setup: Tolvane.Cfg in `cwd_dir` with a Hold line made from the
    scratch root's path ({root} in `hold`)."""
    def setup(root):
        path = os.path.join(root, cwd_dir, "Tolvane.Cfg")
        with open(path, "w") as out:
            out.write("System S\nSysop O\nAddress 2:250/300\nNetMail m:\\mail\\netmail\n"
                      "NetFile m:\\mail\\inbound\nHold %s\n" % hold.replace("{root}", root))
    return setup


def message_holds(kind, *texts):
    """The first finding of the kind, with texts that may name the root."""
    return finding(kind, ("Tolvane.Cfg", 6),
                   [lambda r, t=t: t.replace("{root}", r.root) for t in texts])


LINUX_PATHS = [
    Case(name="check.linux_path_outside_every_drive_is_the_host_root",
         program="tolvcheck", dirs=MAIL_DIRS + ["mail/hold"], drives=DRIVES,
         setup=linux_path_config(".", "{root}/mail/hold"), skip_on={"wine": NATIVE_DRIVES},
         check=all_of(message_holds(
             "leading_separator", "Hold {root}/mail/hold starts with /, which tolvctl reads as "
             "the root of the current drive; the current directory is on no mapped drive, so "
             "that is the host root /: on this host that gives {root}/mail/hold, which exists; "
             "{root}/mail/hold is also a directory of this host, but tolvctl finds it only "
             "while it runs on no mapped drive: name it with its drive letter"), agrees)),
    Case(name="check.linux_path_on_a_drive_is_below_its_root",
         program="tolvcheck", dirs=MAIL_DIRS + ["mail/hold"], drives=DRIVES, cwd="mdrive",
         setup=linux_path_config("mdrive", "{root}/mail/hold"), skip_on={"wine": NATIVE_DRIVES},
         status=1,
         check=all_of(message_holds(
             "leading_separator", "Hold {root}/mail/hold starts with /, which tolvctl reads as "
             "the root of the current drive, M: ({root}/mdrive): on this host that gives "
             "{root}/mdrive/", ", which does not exist; {root}/mail/hold is also a directory "
             "of this host, which tolvctl does not look at: name it with its drive letter"),
             agrees)),
    Case(name="check.backslash_root_is_the_current_drive",
         program="tolvcheck", dirs=MAIL_DIRS, drives=DRIVES, cwd="mdrive",
         setup=linux_path_config("mdrive", "\\mail\\hold"), skip_on={"wine": NATIVE_DRIVES},
         check=all_of(message_holds(
             "leading_separator", "Hold \\mail\\hold starts with \\, which tolvctl reads as the "
             "root of the current drive, M: ({root}/mdrive): on this host that gives "
             "{root}/mdrive/mail/hold, which exists"), agrees)),
    # \\.\m:\ and \\?\m:\ name the drive: no root of the current drive.
    Case(name="check.namespace_drive_paths_are_no_leading_separator",
         program="tolvcheck", dirs=MAIL_DIRS, drives=DRIVES,
         files={"Tolvane.Cfg": "System S\nSysop O\nAddress 2:250/300\n"
                               "NetMail \\\\.\\m:\\mail\\netmail\n"
                               "NetFile \\\\?\\m:\\mail\\inbound\nHold m:\\mail\\hold\n"},
         check=all_of(no_finding("leading_separator"), agrees)),
    # On Windows a leading separator is the system's own meaning.
    Case(name="check.backslash_root_on_windows_says_nothing_more",
         program="tolvcheck", dirs=MAIL_DIRS, drives=DRIVES, cwd="mdrive",
         setup=linux_path_config("mdrive", "\\mail\\hold"),
         skip_on={"native": "the native build says which drive's root it is"},
         check=all_of(no_finding("leading_separator"), agrees)),
]


def stopped_at(line, reason):
    """Files read says how far Tolvane.Cfg got; the finding stands on the
    Include line and names the host path and the reason."""
    def check(result):
        text = native_text(result.stdout)
        assert "  Tolvane.Cfg: depth 0, read to line %d, then stopped, " % line in text, text
        _, document = report_of(result)
        first = document["files_read"]["files"][0]
        assert (first["name"], first["lines"], first["stopped"]) == ("Tolvane.Cfg", line, True), \
            first
        stop = [f for f in document["findings"] if f["kind"] == "read_stop"]
        assert len(stop) == 1, findings(document)
        assert stop[0]["origin"]["line"] == line, stop[0]
        assert stop[0]["message"].startswith(
            "Include inc\\dirs.inc stops the run: %s (on this host " % reason), stop[0]["message"]
        assert stop[0]["message"].rstrip(")").endswith(
            "inc%sdirs.inc" % separator()), stop[0]["message"]
    return check


STOPPING = HEAD + "Include inc\\dirs.inc\nNetMail m:\\mail\\netmail\nNetFile m:\\mail\\inbound\n"


def unreadable_include(root):
    os.makedirs(os.path.join(root, "inc"))
    with open(os.path.join(root, "inc", "dirs.inc"), "w") as out:
        out.write("Hold m:\\mail\\hold\n")
    readable_by_nobody("inc/dirs.inc", 0o000)(root)


STOPS = [
    Case(name="check.include_whose_reads_fail_stops_the_run_at_its_line",
         program="tolvcheck", files={"Tolvane.Cfg": STOPPING}, dirs=MAIL_DIRS, drives=DRIVES,
         setup=symlink_to("inc/dirs.inc", "/proc/self/mem"), status=1,
         check=all_of(stopped_at(4, "it could not be read to its end"), agrees)),
    Case(name="check.include_without_read_permission_stops_the_run_at_its_line",
         program="tolvcheck", files={"Tolvane.Cfg": STOPPING}, dirs=MAIL_DIRS, drives=DRIVES,
         setup=unreadable_include, preexec=as_nobody, status=1,
         skip_on=dict({"wine": WINE_AS_NOBODY}, **({} if AS_ROOT else {"native": NEEDS_ROOT})),
         check=all_of(stopped_at(4, "permission denied"), agrees)),
]


def location_is(kind, host_file, file=None):
    """The finding's text line starts with the file as this host names it;
    the JSON keeps the name as the configuration wrote it beside it."""
    def check(result):
        shown = host_file(result) if callable(host_file) else host_file
        _, document = report_of(result)
        first = [f for f in document["findings"] if f["kind"] == kind][0]
        assert first["origin"]["host_file"] == shown, first["origin"]
        if file is not None:
            assert first["origin"]["file"] == file, first["origin"]
        line = "  %s:%d: %s" % (shown, first["origin"]["line"], first["message"])
        assert line in text_lines(result), "no line %r in:\n%s" % (
            line, native_text(result.stdout))
    return check


LOCATIONS = [
    Case(name="check.location_of_an_included_file_as_this_host_names_it",
         program="tolvcheck",
         files={"Tolvane.Cfg": BASE + "Include inc\\dirs.inc\n", "inc/dirs.inc": "NetMial x\n"},
         dirs=MAIL_DIRS, drives=DRIVES,
         check=all_of(location_is("near_keyword", lambda r: "inc%sdirs.inc" % separator(),
                                  "inc\\dirs.inc"),
                      agrees)),
    Case(name="check.location_outside_the_current_directory_is_the_whole_host_path",
         program="tolvcheck",
         files={"work/Tolvane.Cfg": BASE + "Include m:\\inc\\akas.inc\n",
                "mdrive/inc/akas.inc": "Akka 2:250/301\n"},
         dirs=MAIL_DIRS, drives=DRIVES, cwd="work",
         check=all_of(location_is("near_keyword",
                                  lambda r: "m:\\inc\\akas.inc" if under_wine()
                                  else r.path("mdrive/inc/akas.inc"),
                                  "m:\\inc\\akas.inc"), agrees)),
]


def prefix_directory(result):
    return os.path.join(os.path.dirname(result.root), "prefix", "dosdevices")


UNMAPPED = [
    Case(name="check.unmapped_drive_names_where_it_was_looked_for",
         program="tolvcheck", env={"TOLVANE": "q:\\mail"}, status=1,
         skip_on={"wine": NATIVE_DRIVES},
         check=all_of(has_lines(
             lambda r: "  Neither Tolvane.Evt nor Tolvane.Cfg could be read: drive Q: is not "
                       "mapped: there is no q: in %s (the prefix from WINEPREFIX)."
                       % prefix_directory(r),
             lambda r: "  on this host: nowhere: drive Q: is not mapped: there is no q: in %s "
                       "(the prefix from WINEPREFIX)" % prefix_directory(r)), agrees)),
    Case(name="check.unmapped_drive_from_home_says_so",
         program="tolvcheck", env={"TOLVANE": "q:\\mail", "WINEPREFIX": ""}, status=1,
         skip_on={"wine": NATIVE_DRIVES},
         check=all_of(has_lines(
             lambda r: "  Neither Tolvane.Evt nor Tolvane.Cfg could be read: drive Q: is not "
                       "mapped: there is no q: in %s/home/.wine/dosdevices (the prefix from "
                       "HOME)." % os.path.dirname(r.root)), agrees)),
    Case(name="check.missing_drive_on_windows_is_no_drive",
         program="tolvcheck", env={"TOLVANE": "q:\\mail"}, status=1,
         skip_on={"native": "the native build names the dosdevices directory it searched"},
         check=all_of(has_lines(
             "  Neither Tolvane.Evt nor Tolvane.Cfg could be read: there is no drive Q:.",
             "  on this host: nowhere: there is no drive Q:",
             "  Tolvane.Prm: missing, Q:\\Mail\\Tolvane.Prm (on this host nowhere: there is no "
             "drive Q:)"), agrees)),
    Case(name="check.missing_drive_of_a_directory_on_windows_is_no_drive",
         program="tolvcheck", files={"Tolvane.Cfg": "NetMail q:\\mail\n"}, status=1,
         skip_on={"native": "the native build names the dosdevices directory it searched"},
         check=all_of(has_lines(
             "  NetMail 'Q:\\Mail' does not exist, on this host nowhere: there is no drive Q:  "
             "from Tolvane.Cfg:1"), agrees)),
]


def no_create_permission(root):
    """The configuration directory belongs to root and takes no new file
    from another user; there is no Tolvane.Prm yet."""
    os.chmod(os.path.dirname(root), 0o755)
    for directory, _, names in os.walk(root):
        for name in names:
            os.chmod(os.path.join(directory, name), 0o644)


WORDING = [
    Case(name="check.missing_directory_named_once_on_windows",
         program="tolvcheck", drives=DRIVES, env={"TOLVANE": "m:\\nodee"}, status=1,
         skip_on={"native": "the native host path differs from the name, and is shown"},
         check=all_of(has_lines("  Neither Tolvane.Evt nor Tolvane.Cfg could be read: neither is "
                                "in M:\\Nodee\\."), agrees)),
    Case(name="check.missing_directory_with_its_host_path",
         program="tolvcheck", drives=DRIVES, env={"TOLVANE": "m:\\nodee"}, status=1,
         skip_on={"wine": "the Windows path is the name itself"},
         check=all_of(has_lines(
             lambda r: "  Neither Tolvane.Evt nor Tolvane.Cfg could be read: neither is in "
                       "M:\\Nodee\\ (%s/)." % r.path("mdrive/Nodee")), agrees)),
    Case(name="check.output_that_cannot_be_created_is_not_replaced",
         program="tolvcheck", files={"Tolvane.Cfg": BASE}, dirs=MAIL_DIRS, drives=DRIVES,
         setup=no_create_permission, preexec=as_nobody, status=1,
         skip_on=dict({"wine": WINE_AS_NOBODY}, **({} if AS_ROOT else {"native": NEEDS_ROOT})),
         check=all_of(has_lines("  tolvctl would stop with: Unable to open TOLVANE.PRM",
                                "    permission denied",
                                lambda r: "  it cannot create Tolvane.Prm (on this host %s)"
                                          % r.path("Tolvane.Prm")), agrees)),
]


# The same name gives the same reason on both builds.
NAMES = [
    ("forbidden_character", "Include a|b.inc\n",
     "Include a|b.inc passed over: not found: it is a name Windows cannot have: it holds |"),
    ("stray_carriage_return", "Include akas.inc\r\r\n",
     "Include akas.inc\\x0D passed over: not found: it is a name Windows cannot have: it holds "
     "the control character \\x0D"),
    ("device_name", "Include NUL\n",
     "Include NUL passed over: not a regular file: NUL is a Windows device name, never a file "
     "or directory"),
    ("network_name", "Include \\\\hub\\fido\\akas.inc\n",
     "Include \\\\hub\\fido\\akas.inc passed over: not found: it is a network (UNC) name, "
     "\\\\hub\\fido"),
]


def name_case(label, line, words):
    return Case(name="check.include_name_" + label, program="tolvcheck",
                files={"Tolvane.Cfg": (BASE + line).encode("latin-1")}, dirs=MAIL_DIRS,
                drives=DRIVES, check=all_of(has_lines("  Tolvane.Cfg:7: " + words), agrees))


def empty_include_same_on_both(result):
    text = text_lines(result)
    line = "  Tolvane.Cfg:7: Include  passed over: "
    got = [each for each in text if each.startswith(line)]
    # Once among the findings, once among the files read.
    assert got == [line + "the Include line names no file"] * 2, got


def make_fifo(relative):
    def setup(root):
        os.mkfifo(os.path.join(root, relative))
    return setup


def passed_over_as_not_regular(result):
    passed = report_of(result)[1]["files_read"]["passed_over"]
    reasons = {entry["name"]: entry["reason"] for entry in passed}
    assert reasons.get("Tolvane.Cfg") == "not_regular", passed


CONFIG_NOT_A_FILE = [
    Case(name="check.tolvane_cfg_that_is_a_directory_is_no_regular_file",
         program="tolvcheck", dirs=["Tolvane.Cfg"], status=1,
         check=all_of(has_lines("  Tolvane.Cfg passed over: not a regular file: it is a "
                                "directory"),
                      passed_over_as_not_regular, agrees)),
    Case(name="check.tolvane_cfg_that_is_a_fifo_is_no_regular_file",
         program="tolvcheck", setup=make_fifo("Tolvane.Cfg"), status=1,
         skip_on={"wine": "a FIFO is the native host's"},
         check=all_of(has_lines("  Tolvane.Cfg passed over: not a regular file: it is a FIFO "
                                "(named pipe)"),
                      passed_over_as_not_regular, agrees)),
    # tolvctl counts any entry of that name as there, and takes the current
    # directory for the configuration's over TOLVANE's.
    Case(name="check.tolvane_cfg_that_is_a_dangling_link_chooses_the_directory",
         program="tolvcheck", files={"cfg/Tolvane.Cfg": BASE}, dirs=MAIL_DIRS, drives=DRIVES,
         env={"TOLVANE": "{root}/cfg"}, setup=symlink_to("Tolvane.Cfg", "nowhere"), status=1,
         skip_on={"wine": "symbolic links are the native host's"},
         check=all_of(has_lines(
             "  the current directory, since Tolvane.Cfg is there, though it is a symbolic link "
             "to a name that does not exist, which tolvctl counts all the same (TOLVANE is not "
             "used)",
             lambda r: "  Tolvane.Cfg passed over: not found: it is a symbolic link to a name "
                       "that does not exist (tried %s)" % r.path("Tolvane.Cfg")), agrees)),
    Case(name="check.tolvane_too_long_says_so",
         program="tolvcheck", drives=DRIVES, env={"TOLVANE": "m:\\" + "d" * 33000}, status=1,
         check=all_of(has_lines("  on this host: nowhere: the path is too long"), agrees)),
]


FIX_FIRST = [
    Case(name="check.fix_first_is_the_missing_piece_not_an_unrelated_line",
         program="tolvcheck",
         files={"Tolvane.Cfg": "System S\n  Sysop Jane\nSysop Jane\nAddress 2:250/300\n"
                               "NetMail m:\\mail\\netmail\nNetFile m:\\mail\\inbound\n"},
         dirs=MAIL_DIRS, drives=DRIVES, status=1,
         check=all_of(has_lines("  fix first: the hold directory: there is no Hold line"),
                      agrees)),
    Case(name="check.fix_first_names_the_line_meant_to_set_the_missing_piece",
         program="tolvcheck",
         files={"Tolvane.Cfg": "System S\n  Sysop Jane\nSysop Jane\nAddress 2:250/300\n"
                               "NetMail m:\\mail\\netmail\nNetFile m:\\mail\\inbound\n"
                               "Hlod m:\\mail\\hold\n"},
         dirs=MAIL_DIRS, drives=DRIVES, status=1,
         check=all_of(has_lines("  fix first: Tolvane.Cfg:7: Hlod is not a keyword; did you "
                                "mean Hold? That is why tolvctl lacks the hold directory: there "
                                "is no Hold line"), agrees)),
    Case(name="check.fix_first_is_an_error_stop_before_a_missing_piece",
         program="tolvcheck",
         files={"Tolvane.Cfg": "Sysop Jane\nInclude inc\\dirs.inc\n"}, dirs=MAIL_DIRS,
         drives=DRIVES, setup=symlink_to("inc/dirs.inc", "/proc/self/mem"), status=1,
         check=all_of(has_lines("  fix first: Unable to read inc\\dirs.inc: it could not be read "
                                "to its end"), agrees)),
]

CASES = ([mark_case(*row) for row in MARKS] + LINUX_PATHS + STOPS + LOCATIONS + UNMAPPED
         + WORDING + [name_case(*row) for row in NAMES]
         + [Case(name="check.include_name_empty", program="tolvcheck",
                 files={"Tolvane.Cfg": BASE + "Include\n"}, dirs=MAIL_DIRS, drives=DRIVES,
                 check=all_of(empty_include_same_on_both, agrees))]
         + CONFIG_NOT_A_FILE + FIX_FIRST)
