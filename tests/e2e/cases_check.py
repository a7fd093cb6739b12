"""tolvcheck: the report on the sample and on the usual mistakes, its JSON,
--dump of the files tolvctl writes, and its command line. Every report is
held against what tolvctl itself does with the same files."""

import json
import os
import struct
from typing import Callable, Dict, List, NamedTuple, Optional

from e2e import (CHECK_BASE as BASE, Case, DIRECTORY_LINES, DRIVES, FileContent, MAIL_DIRS,
                 SampleFiles, findings, native_text, null_device, read_only, report_of,
                 tolvctl_agrees)
from records import PRM_REFERENCES, mail_sys_fields, prm_addresses

SAMPLE_DIRS = ["mail/netmail", "mail/inbound", "mail/outbound"]


def tree(result):
    listing = []
    for folder, dirs, files in os.walk(result.root):
        for name in dirs + files:
            listing.append(os.path.relpath(os.path.join(folder, name), result.root))
    return sorted(listing)


def stale_control_file():
    """A Tolvane.Prm as an older configuration left it: main address 2:250/299."""
    image = bytearray(765)
    image[0] = 16
    struct.pack_into("<4h", image, 2, 2, 250, 299, 0)
    for offset in PRM_REFERENCES.values():
        struct.pack_into("<I", image, offset, 1)
    return bytes(image)


LONG_DIR = "mdrive/" + "d" * 80
# Seventeen files, each including the next three times: far more than the
# 1000 files one run may open.
FAN_OUT = dict({"Tolvane.Cfg": BASE + "Include f1.inc\n", "f17.inc": "Aka 2:250/301\n"},
               **{"f%d.inc" % i: "Include f%d.inc\n" % (i + 1) * 3 for i in range(1, 17)})

def device_link(name):
    """A link to a null device of the tree's own."""
    def setup(root):
        null_device("dev/null")(root)
        os.symlink("dev/null", os.path.join(root, name))
    return setup


class Mistake(NamedTuple):
    """A tree with a mistake in it, and what tolvcheck says of it."""
    name: str
    files: Dict[str, FileContent]
    env: Dict[str, str]
    status: int
    lines: List[str]  # lines the text report holds
    kinds: List[str]  # the findings' kinds, in order
    extra_dirs: List[str] = []  # beyond MAIL_DIRS
    setup: Optional[Callable[[str], None]] = None  # what the tree needs beyond its files
    skip_on: Dict[str, str] = {}


MISTAKES = [
    Mistake(name="check.unmapped_drive_in_tolvane", files={}, env={"TOLVANE": "q:\\mail"},
            status=1,
            lines=["  Q:\\Mail\\, from TOLVANE='q:\\mail'"],
            kinds=["nothing_read", "no_address_line"]),
    Mistake(name="check.include_typo",
            files={"Tolvane.Cfg": BASE + "Include Pionts.Inc\n",
                   "Points.Inc": "Aka 2:250/301\n"}, env={}, status=0, lines=[],
            kinds=["include_passed_over"]),
    Mistake(name="check.indented_keyword",
            files={"Tolvane.Cfg": BASE.replace("Hold m:", " Hold m:")}, env={}, status=1,
            lines=["  Tolvane.Cfg:6: Hold is indented, so tolvctl passes the line over; start it "
                   "in the first column",
                   "  missing the hold directory: there is no Hold line"],
            kinds=["indented_keyword"]),
    Mistake(name="check.misspelt_netmail",
            files={"Tolvane.Cfg": BASE.replace("NetMail", "NetMial")}, env={}, status=1,
            lines=["  Tolvane.Cfg:4: NetMial is not a keyword; did you mean NetMail?",
                   "  missing the netmail directory: there is no NetMail line",
                   "  fix first: Tolvane.Cfg:4: NetMial is not a keyword; did you mean NetMail? "
                   "That is why tolvctl lacks the netmail directory: there is no NetMail line"],
            kinds=["near_keyword"]),
    Mistake(name="check.missing_hold",
            files={"Tolvane.Cfg": BASE.replace("Hold m:\\mail\\hold\n", "")}, env={}, status=1,
            lines=["Findings",
                   "  none",
                   "  tolvctl would stop with: Not enough information to establish Netmail "
                   "session",
                   "  missing the hold directory: there is no Hold line"], kinds=[]),
    Mistake(name="check.boss_as_full_address",
            files={"Tolvane.Cfg": "System S\nSysop O\nPoint 2:250/300.5\nBoss 2:203/411\n"
                                  + DIRECTORY_LINES},
            env={}, status=0,
            lines=["  Tolvane.Cfg:4: Boss 2:203/411 is a full address: tolvctl takes the number "
                   "before the colon, 2, as the private net; write the boss as net/node",
                   "  PrivateNet '2'  from Tolvane.Cfg:4",
                   "    the main address 2:250/300.5 is a point: it is stored as 2:2/5.0, the "
                   "point on the private net"], kinds=["boss_full_address"]),
    Mistake(name="check.no_address_line",
            files={"Tolvane.Cfg": "System S\nSysop O\n" + DIRECTORY_LINES}, env={}, status=0,
            lines=["  there is no Address, Aka or Point line: tolvctl writes the default main "
                   "address 1:65535/65535.0"], kinds=["no_address_line"]),
    Mistake(name="check.stale_control_file",
            files={"Tolvane.Cfg": BASE, "Tolvane.Prm": stale_control_file()}, env={}, status=0,
            lines=["    fields that differ:",
                   "      addresses[0]: now 2:250/299.0, tolvctl would write 2:250/300.0"],
            kinds=[]),
    Mistake(name="check.rejected_address", files={"Tolvane.Cfg": BASE + "Aka 7\n"}, env={},
            status=0,
            lines=["  Tolvane.Cfg:7: Aka 7 is neither zone:net/node nor net/node; tolvctl passes "
                   "the line over"], kinds=["address_rejected"]),
    Mistake(name="check.one_finding_past_the_kept_ones_is_one_more_finding",
            files={"Tolvane.Cfg": BASE + "NetMial m:\\mail\\netmail\n" * 21}, env={}, status=0,
            lines=["  and 1 more finding"], kinds=["near_keyword"] * 20),
    Mistake(name="check.keyword_glued_to_its_value", files={"Tolvane.Cfg": BASE + "Sysopp Jane\n"},
            env={}, status=0,
            lines=["  Tolvane.Cfg:7: Sysopp is read as the keyword Sysop with the value 'p "
                   "Jane'; put a blank after Sysop",
                   "  Sysop      'p Jane'  from Tolvane.Cfg:7",
                   "      overrides 'O' from Tolvane.Cfg:2"], kinds=["glued_keyword"]),
    Mistake(name="check.nul_in_keyword_line", files={"Tolvane.Cfg": BASE + "System My\0BBS\n"},
            env={}, status=0,
            lines=["  Tolvane.Cfg:7: a NUL byte at column 10 ends the line for tolvctl; the rest "
                   "is passed over"], kinds=["nul_in_line"]),
    Mistake(name="check.line_longer_than_read",
            files={"Tolvane.Cfg": BASE + "System " + "x" * 300 + "\n"}, env={}, status=0, lines=[],
            kinds=["long_line"]),
    Mistake(name="check.zone_zero_and_missing_directory",
            files={"Tolvane.Cfg": BASE + "Zone 0\nHold m:\\missing\n"}, env={}, status=1,
            lines=["  Tolvane.Cfg:7: Illegal zone:  0",
                   "  Tolvane.Cfg:8: Directory 'M:\\Missing' does not exist! Tolvane may fail to "
                   "execute properly because of this!",
                   "  missing the hold directory: 'M:\\Missing' (Tolvane.Cfg:8) does not exist"],
            kinds=["illegal_zone", "missing_directory"]),
    Mistake(name="check.too_many_files_read", files=FAN_OUT, env={}, status=1,
            lines=["  tolvctl would stop with: Too many files read: Include f16.inc would open "
                   "more than 1000 files in one run",
                   "  fix first: Too many files read: Include f16.inc would open more than 1000 "
                   "files in one run"], kinds=["include_passed_over"] * 20 + ["read_stop"]),
    Mistake(name="check.read_only_control_file",
            files={"Tolvane.Cfg": BASE, "Tolvane.Prm": stale_control_file()}, env={}, status=1,
            lines=["  tolvctl would stop with: Unable to open TOLVANE.PRM",
                   "    the file is read-only",
                   "  fix first: Unable to open TOLVANE.PRM: the file is read-only",
                   "    fields that differ:",
                   "      addresses[0]: now 2:250/299.0, tolvctl would write 2:250/300.0"],
            kinds=[],
            setup=read_only("Tolvane.Prm")),
    Mistake(name="check.device_link_control_file", files={"Tolvane.Cfg": BASE}, env={}, status=1,
            lines=["  tolvctl would stop with: Unable to open TOLVANE.PRM",
                   "    it is not a regular file",
                   "  fix first: Unable to open TOLVANE.PRM: it is not a regular file"], kinds=[],
            setup=device_link("Tolvane.Prm"),
            skip_on={"wine": "Wine refuses the link to tolvctl.exe with its own reason, which "
                             "tolvcheck.exe does not foresee; that forecast is the Windows "
                             "build's own"}),
    Mistake(name="check.directory_too_long_for_mail_sys",
            files={"Tolvane.Cfg": BASE + "NetMail m:\\" + "d" * 80 + "\n"}, env={}, status=1,
            lines=["  tolvctl would stop with: Net Mailpath is too long for MAIL.SYS (79 "
                   "characters at most)"], kinds=["directory_too_long"], extra_dirs=[LONG_DIR]),
]


def mistake_case(row):
    def check(result):
        text = native_text(result.stdout)
        for line in row.lines:
            assert line in text.split("\n"), "no line %r in:\n%s" % (line, text)
        _, document = report_of(result)
        assert findings(document) == row.kinds, \
            "findings %r, expected %r" % (findings(document), row.kinds)
        strict, _ = report_of(result, "--strict")
        assert strict == (1 if row.kinds or row.status else 0), "--strict exit status %d" % strict
        tolvctl_agrees(result, document)
    return Case(name=row.name, program="tolvcheck", files=row.files,
                dirs=MAIL_DIRS + row.extra_dirs, drives=DRIVES, env=row.env, status=row.status,
                setup=row.setup, check=check, skip_on=row.skip_on)


def check_sample(result):
    before = tree(result)
    text = native_text(result.stdout)
    assert "Findings\n  none\n" in text, text
    status, document = report_of(result)
    assert status == 0
    assert findings(document) == [] and document["findings_count"] == 0
    # Every setting has a line in the sample; a new one needs a line there and here.
    expected = {
        "System": ("Tolvane.Cfg", 3), "Sysop": ("Tolvane.Cfg", 4), "Zone": ("Tolvane.Cfg", 13),
        "PrivateNet": ("Points.Inc", 2), "NetMail": ("Tolvane.Cfg", 18),
        "NetFile": ("Tolvane.Cfg", 19), "Hold": ("Tolvane.Cfg", 20)}
    origins = {s["name"]: s["origin"] and (s["origin"]["file"], s["origin"]["line"])
               for s in document["settings"]}
    assert origins == expected, (
        "the settings' lines in the sample: expected %r, got %r (None: no line sets it)"
        % (expected, origins))
    private_net = [s for s in document["settings"] if s["name"] == "PrivateNet"][0]
    assert private_net["value"] == "31012"
    assert [(o["origin"]["line"], o["value"]) for o in private_net["overridden"]] == [(9, "250")]
    slots = [(s["slot"], s["address"]["text"], s["origin"]["file"], s["origin"]["line"])
             for s in document["addresses"]["slots"]]
    assert slots == [(0, "2:31012/12.0", "Tolvane.Evt", 7), (1, "3:634/70.0", "Tolvane.Cfg", 14),
                     (2, "2:250/301.0", "Tolvane.Cfg", 15)], slots
    assert document["addresses"]["main"]["as_written"]["text"] == "2:250/300.12"
    assert document["addresses"]["main"]["point_converted"] is True
    files = [(f["name"], f["depth"], f["lines"]) for f in document["files_read"]["files"]]
    assert files == [("Tolvane.Evt", 0, 7), ("Tolvane.Cfg", 0, 20), ("Points.Inc", 1, 2)], files
    assert [d["exists"] for d in document["directories"]] == [True, True, True]
    assert document["outcome"]["complete"] is True
    assert [e["state"] for e in document["existing_outputs"]] == ["missing", "missing"]
    assert document["version"] == 1
    assert tree(result) == before, "tolvcheck changed the tree"
    assert not result.exists("Tolvane.Prm") and not result.exists("Mail.Sys")
    tolvctl_agrees(result, document)
    _, after = report_of(result)
    assert [e["state"] for e in after["existing_outputs"]] == ["up_to_date", "up_to_date"]


def check_dump(result):
    prm, mail_sys = result.read("Tolvane.Prm"), result.read("Mail.Sys")
    shown = result.run("tolvcheck", ["--dump", "Tolvane.Prm", "Mail.Sys"])
    assert shown.status == 0 and shown.stderr == b"", (shown.status, shown.stderr)
    text = native_text(shown.stdout)
    for line in ["Tolvane.Prm: a version 16 control file (Tolvane.Prm, 765 bytes)",
                 "       2     8  addresses[0]     2:31012/12.0  the main address",
                 "Mail.Sys: a Mail.Sys file (174 bytes)",
                 "       8    80  netmail_path     'Mail\\Netmail\\'  netmail directory"]:
        assert line in text.split("\n"), "no line %r in:\n%s" % (line, text)
    dumped = result.run("tolvcheck", ["--json", "--dump", "Tolvane.Prm", "Mail.Sys"])
    assert dumped.status == 0
    document = json.loads(native_text(dumped.stdout))
    assert document["version"] == 1
    control, system = document["dump"]
    assert control["kind"] == "Tolvane.Prm" and system["kind"] == "Mail.Sys"
    fields = {f["name"]: f for f in control["fields"] if f["name"] != "reserved"}
    assert fields["version"]["number"] == prm[0]
    for slot, address in enumerate(prm_addresses(prm)):
        got = fields["addresses[%d]" % slot]["address"]
        assert (got["zone"], got["net"], got["node"], got["point"]) == address, slot
    for name, offset in PRM_REFERENCES.items():
        key = {"netmail": "netmail_path", "netfile": "netfile_path", "hold": "hold_path",
               "system": "system_name", "sysop": "sysop_name"}[name]
        assert fields[key]["number"] == struct.unpack_from("<I", prm, offset)[0], key
    expected = mail_sys_fields(mail_sys)
    fields = {f["name"]: f for f in system["fields"] if f["name"] != "reserved"}
    for name in ("node", "net", "alt_node", "alt_net"):
        assert fields[name]["number"] == expected[name], name
    for name, key in (("netmail_path", "netmail"), ("netfile_path", "netfile")):
        assert fields[name]["text"].encode("latin-1") == expected[key].rstrip(b"\0"), name
    assert all(f["value"] == "zero" for f in control["fields"] + system["fields"]
               if f["name"] == "reserved")


class CommandLine(NamedTuple):
    """A command line that tolvcheck answers without a report."""
    name: str
    args: List[str]
    status: int
    out_line: Optional[str]  # a line of standard output
    err_line: Optional[str]  # a line of standard error; None: it is empty
    stdout: Optional[str] = None  # the whole of standard output


COMMAND_LINE = [
    CommandLine(name="check.help", args=["--help"], status=0,
                out_line="Usage: tolvcheck [--json | --format=FORMAT] [--strict]", err_line=None),
    CommandLine(name="check.version", args=["--version"], status=0, out_line="tolvcheck 2.60.0",
                err_line=None, stdout="tolvcheck 2.60.0\n"),
    CommandLine(name="check.unknown_option", args=["--bogus"], status=2, out_line=None,
                err_line="tolvcheck: unknown option '--bogus'"),
    CommandLine(name="check.help_wins_over_an_unknown_option_before_it",
                args=["--bogus", "--help"], status=0,
                out_line="Usage: tolvcheck [--json | --format=FORMAT] [--strict]", err_line=None),
    CommandLine(name="check.help_wins_over_an_unknown_option_after_it",
                args=["--help", "--bogus"], status=0,
                out_line="Usage: tolvcheck [--json | --format=FORMAT] [--strict]", err_line=None),
    CommandLine(name="check.effective_takes_no_other_option", args=["--effective", "--json"],
                status=2, out_line=None,
                err_line="tolvcheck: --effective takes no other option, and --json was given"),
    CommandLine(name="check.strict_with_dump_is_a_usage_error",
                args=["--strict", "--dump", "Tolvane.Cfg"], status=2, out_line=None,
                err_line="tolvcheck: --strict has no meaning with --dump, which finds nothing"),
    CommandLine(name="check.argument_without_dump", args=["Tolvane.Cfg"], status=2, out_line=None,
                err_line="tolvcheck: unexpected argument 'Tolvane.Cfg'; only --dump takes files"),
    CommandLine(name="check.dump_without_files", args=["--dump"], status=2, out_line=None,
                err_line="tolvcheck: --dump needs at least one file"),
    CommandLine(name="check.dump_of_wrong_size", args=["--dump", "Tolvane.Cfg"], status=2,
                out_line="",
                err_line="tolvcheck: Tolvane.Cfg: 13 bytes: neither a Tolvane.Prm (765 bytes) "
                         "nor a Mail.Sys (174 bytes)", stdout=""),
    CommandLine(name="check.dump_of_missing_file", args=["--dump", "Missing.Prm"], status=2,
                out_line="",
                err_line="tolvcheck: Missing.Prm: cannot be opened: it does not exist", stdout=""),
    CommandLine(name="check.dump_of_a_directory", args=["--dump", "."], status=2, out_line="",
                err_line="tolvcheck: .: cannot be opened: it is not a regular file", stdout=""),
]


def man_page_example(page, after):
    """The example that follows `after` in a page under doc/, as it prints."""
    with open(os.path.join(os.environ["TOLVCTL_SOURCE_DIR"], "doc", page)) as handle:
        text = handle.read()
    start = text.index(".EX\n", text.index(after)) + len(".EX\n")
    block = text[start:text.index("\n.EE", start)]
    for roff, plain in (("\\e", "\\"), ("\\-", "-"), ("\\(aq", "'")):
        block = block.replace(roff, plain)
    return block + "\n"


def check_effective_example(result):
    """tolvcheck(1) shows the sample's effective view: a new line in the
    sample needs it there too. Only the current directory differs."""
    expected = man_page_example("tolvcheck.1.in", "For the sample:").split("\n")
    got = native_text(result.stdout).split("\n")
    here = [i for i, line in enumerate(expected) if line.startswith("; current directory: ")]
    for index in here:
        if index < len(got) and got[index].startswith("; current directory: "):
            got[index] = expected[index]
    assert got == expected, "tolvcheck(1)'s example of the sample is not its view:\n%s" % (
        "\n".join(got))


def command_line_case(row):
    def check(result):
        out = native_text(result.stdout)
        err = native_text(result.stderr)
        if row.out_line is not None:
            assert row.out_line in out.split("\n"), "no line %r in:\n%s" % (row.out_line, out)
        if row.err_line is not None:
            assert row.err_line in err.split("\n"), "no line %r in:\n%s" % (row.err_line, err)
        else:
            assert err == "", err
        assert sorted(os.listdir(result.root)) == ["Tolvane.Cfg"], "tolvcheck wrote a file"
    return Case(name=row.name, program="tolvcheck", args=row.args,
                files={"Tolvane.Cfg": "System S\nX 1\n"}, status=row.status, stdout=row.stdout,
                check_stderr=False, check=check)


CASES = [mistake_case(row) for row in MISTAKES] + [
    Case(name="check.sample_has_no_findings", program="tolvcheck", files=SampleFiles(),
         dirs=SAMPLE_DIRS, check=check_sample),
    Case(name="check.dump_of_what_tolvctl_wrote", files=SampleFiles(), dirs=SAMPLE_DIRS,
         check=check_dump),
    Case(name="check.effective_view_of_the_sample_is_the_man_pages", program="tolvcheck",
         args=["--effective"], files=SampleFiles(), dirs=SAMPLE_DIRS,
         check=check_effective_example),
] + [command_line_case(row) for row in COMMAND_LINE]
