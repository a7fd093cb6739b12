"""tolvcheck: the report on the sample and on the usual mistakes, its JSON,
--dump of the files tolvctl writes, and its command line. Every report is
held against what tolvctl itself does with the same files."""

import json
import os
import struct

from cases_sample import SampleFiles
from e2e import DIRECTORY_LINES, DRIVES, MAIL_DIRS, Case, native_text
from records import PRM_REFERENCES, mail_sys_fields, prm_addresses

BASE = "System S\nSysop O\nAddress 2:250/300\n" + DIRECTORY_LINES  # lines 1 to 6
SAMPLE_DIRS = ["mail/netmail", "mail/inbound", "mail/outbound"]


def findings(document):
    return [finding["kind"] for finding in document["findings"]]


def tolvctl_agrees(result, document):
    """tolvctl on the same files ends as the report says it would."""
    outcome = document["outcome"]
    refused = outcome["refused_output"]
    kept = result.read(refused["file"]) if refused is not None else None
    converted = result.run("tolvctl")
    if refused is not None:
        assert result.read(refused["file"]) == kept, "tolvctl replaced %s" % refused["file"]
    if outcome["complete"]:
        assert converted.status == 0, "tolvctl stopped: %r" % converted.stdout
        assert converted.stdout.endswith(b"MAIL.SYS file successfully written\r\n")
    else:
        assert converted.status == 1, "tolvctl exited %d" % converted.status
        message = outcome["stop_message"].encode("latin-1")
        ending = b"\r\r\n" + message + b"\r\n"
        if outcome["stop_reason"] is not None:
            ending += b"  " + outcome["stop_reason"].encode("latin-1") + b"\r\n"
        assert converted.stdout.endswith(ending), \
            "tolvctl ended %r, the report says %r" % (converted.stdout[-120:], ending)


def report_of(result, *args):
    """The JSON report of the same tree, parsed."""
    again = result.run("tolvcheck", ["--json"] + list(args))
    assert again.stderr == b"", again.stderr
    return again.status, json.loads(native_text(again.stdout))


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

# (name, files, env, status, lines the text report holds, finding kinds)
MISTAKES = [
    ("check.unmapped_drive_in_tolvane", {}, {"TOLVANE": "q:\\mail"}, 1,
     ["  Neither Tolvane.Evt nor Tolvane.Cfg could be read: drive Q: of Q:\\Mail\\ is not mapped.",
      "  Q:\\Mail\\, from TOLVANE='q:\\mail'"],
     ["nothing_read", "no_address_line"]),
    ("check.include_typo", {"Tolvane.Cfg": BASE + "Include Pionts.Inc\n",
                            "Points.Inc": "Aka 2:250/301\n"}, {}, 0,
     [], ["include_passed_over"]),
    ("check.indented_keyword",
     {"Tolvane.Cfg": BASE.replace("Hold m:", " Hold m:")}, {}, 1,
     ["  Tolvane.Cfg:6: Hold is indented, so tolvctl passes the line over; start it in the "
      "first column",
      "  missing the hold directory: there is no Hold line"],
     ["indented_keyword"]),
    ("check.misspelt_netmail", {"Tolvane.Cfg": BASE.replace("NetMail", "NetMial")}, {}, 1,
     ["  Tolvane.Cfg:4: NetMial is not a keyword; did you mean NetMail?",
      "  missing the netmail directory: there is no NetMail line",
      "  fix first: Tolvane.Cfg:4: NetMial is not a keyword; did you mean NetMail?"],
     ["near_keyword"]),
    ("check.missing_hold", {"Tolvane.Cfg": BASE.replace("Hold m:\\mail\\hold\n", "")}, {}, 1,
     ["Findings", "  none", "  tolvctl would stop with: Not enough information to establish "
      "Netmail session", "  missing the hold directory: there is no Hold line"],
     []),
    ("check.boss_as_full_address",
     {"Tolvane.Cfg": "System S\nSysop O\nPoint 2:250/300.5\nBoss 2:203/411\n" + DIRECTORY_LINES},
     {}, 0,
     ["  Tolvane.Cfg:4: Boss 2:203/411 is a full address: tolvctl takes the number before the "
      "colon, 2, as the private net; write the boss as net/node",
      "  PrivateNet '2'  from Tolvane.Cfg:4",
      "    the main address 2:250/300.5 is a point: it is stored as 2:2/5.0, the point on the "
      "private net"],
     ["boss_full_address"]),
    ("check.no_address_line", {"Tolvane.Cfg": "System S\nSysop O\n" + DIRECTORY_LINES}, {}, 0,
     ["  there is no Address, Aka or Point line: tolvctl writes the default main address "
      "1:65535/65535.0"],
     ["no_address_line"]),
    ("check.stale_control_file", {"Tolvane.Cfg": BASE, "Tolvane.Prm": stale_control_file()}, {}, 0,
     ["    fields that differ: addresses[0]"],
     []),
    ("check.rejected_address", {"Tolvane.Cfg": BASE + "Aka 7\n"}, {}, 0,
     ["  Tolvane.Cfg:7: Aka 7 is neither zone:net/node nor net/node; tolvctl passes the line "
      "over"],
     ["address_rejected"]),
    ("check.keyword_glued_to_its_value", {"Tolvane.Cfg": BASE + "Sysopp Jane\n"}, {}, 0,
     ["  Tolvane.Cfg:7: Sysopp is read as the keyword Sysop with the value 'p Jane'; put a blank "
      "after Sysop",
      "  Sysop      'p Jane'  from Tolvane.Cfg:7",
      "      overrides 'O' from Tolvane.Cfg:2"],
     ["glued_keyword"]),
    ("check.nul_in_keyword_line", {"Tolvane.Cfg": BASE + "System My\0BBS\n"}, {}, 0,
     ["  Tolvane.Cfg:7: a NUL byte at column 10 ends the line for tolvctl; the rest is passed "
      "over"],
     ["nul_in_line"]),
    ("check.line_longer_than_read", {"Tolvane.Cfg": BASE + "System " + "x" * 300 + "\n"}, {}, 0,
     [], ["long_line"]),
    ("check.zone_zero_and_missing_directory",
     {"Tolvane.Cfg": BASE + "Zone 0\nHold m:\\missing\n"}, {}, 1,
     ["  Tolvane.Cfg:7: Illegal zone:  0",
      "  Tolvane.Cfg:8: Directory 'M:\\Missing' does not exist! Tolvane may fail to execute "
      "properly because of this!",
      "  missing the hold directory: 'M:\\Missing' (Tolvane.Cfg:8) does not exist"],
     ["illegal_zone", "missing_directory"]),
    ("check.too_many_files_read", FAN_OUT, {}, 1,
     ["  tolvctl would stop with: Too many files read: Include f16.inc would open more than "
      "1000 files in one run",
      "  fix first: Too many files read: Include f16.inc would open more than 1000 files in one "
      "run"],
     ["include_passed_over"] * 20),
    ("check.read_only_control_file",
     {"Tolvane.Cfg": BASE, "Tolvane.Prm": stale_control_file()}, {}, 1,
     ["  tolvctl would stop with: Unable to open TOLVANE.PRM",
      "    the file is read-only",
      "  fix first: Unable to open TOLVANE.PRM: the file is read-only",
      "    fields that differ: addresses[0]"],
     []),
    ("check.directory_too_long_for_mail_sys",
     {"Tolvane.Cfg": BASE + "NetMail m:\\" + "d" * 80 + "\n"}, {}, 1,
     ["  tolvctl would stop with: Net Mailpath is too long for MAIL.SYS (79 characters at most)"],
     ["directory_too_long"]),
]


def read_only(name):
    def setup(root):
        os.chmod(os.path.join(root, name), 0o444)
    return setup


# What a row needs of the tree beyond its files.
SETUPS = {"check.read_only_control_file": read_only("Tolvane.Prm")}


def mistake_case(name, files, env, status, lines, kinds):
    def check(result):
        text = native_text(result.stdout)
        for line in lines:
            assert line in text.split("\n"), "no line %r in:\n%s" % (line, text)
        _, document = report_of(result)
        assert findings(document) == kinds, "findings %r, expected %r" % (findings(document), kinds)
        strict, _ = report_of(result, "--strict")
        assert strict == (1 if kinds or status else 0), "--strict exit status %d" % strict
        tolvctl_agrees(result, document)
    dirs = MAIL_DIRS + ([LONG_DIR] if "too_long" in name else [])
    return Case(name=name, program="tolvcheck", files=files, dirs=dirs, drives=DRIVES, env=env,
                status=status, setup=SETUPS.get(name), check=check)


def check_sample(result):
    before = tree(result)
    text = native_text(result.stdout)
    assert "Findings\n  none\n" in text, text
    status, document = report_of(result)
    assert status == 0
    assert findings(document) == [] and document["findings_count"] == 0
    origins = {s["name"]: (s["origin"]["file"], s["origin"]["line"]) for s in document["settings"]}
    assert origins == {
        "System": ("Tolvane.Cfg", 3), "Sysop": ("Tolvane.Cfg", 4), "Zone": ("Tolvane.Cfg", 13),
        "PrivateNet": ("Points.Inc", 2), "NetMail": ("Tolvane.Cfg", 18),
        "NetFile": ("Tolvane.Cfg", 19), "Hold": ("Tolvane.Cfg", 20)}, origins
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


# (name, arguments, exit status, a line of standard output, a line of standard error)
COMMAND_LINE = [
    ("check.help", ["--help"], 0, "Usage: tolvcheck [--json] [--strict]", None),
    ("check.version", ["--version"], 0, "tolvcheck 2.60.0", None),
    ("check.unknown_option", ["--bogus"], 2, None, "tolvcheck: unknown option '--bogus'"),
    ("check.argument_without_dump", ["Tolvane.Cfg"], 2, None,
     "tolvcheck: unexpected argument 'Tolvane.Cfg'; only --dump takes files"),
    ("check.dump_without_files", ["--dump"], 2, None, "tolvcheck: --dump needs at least one file"),
    ("check.dump_of_wrong_size", ["--dump", "Tolvane.Cfg"], 2, "",
     "tolvcheck: Tolvane.Cfg: 13 bytes: neither a Tolvane.Prm (765 bytes) nor a Mail.Sys "
     "(174 bytes)"),
    ("check.dump_of_missing_file", ["--dump", "Missing.Prm"], 2, "",
     "tolvcheck: Missing.Prm: cannot be opened (No such file or directory)"),
]


def command_line_case(name, args, status, out_line, err_line):
    def check(result):
        out = native_text(result.stdout)
        err = native_text(result.stderr)
        if out_line is not None:
            assert out_line in out.split("\n"), "no line %r in:\n%s" % (out_line, out)
        if err_line is not None:
            assert err_line in err.split("\n"), "no line %r in:\n%s" % (err_line, err)
        else:
            assert err == "", err
        assert sorted(os.listdir(result.root)) == ["Tolvane.Cfg"], "tolvcheck wrote a file"
    return Case(name=name, program="tolvcheck", args=args, files={"Tolvane.Cfg": "System S\nX 1\n"},
                status=status, check_stderr=False, check=check)


CASES = [mistake_case(*row) for row in MISTAKES] + [
    Case(name="check.sample_has_no_findings", program="tolvcheck", files=SampleFiles(),
         dirs=SAMPLE_DIRS, check=check_sample),
    Case(name="check.dump_of_what_tolvctl_wrote", files=SampleFiles(), dirs=SAMPLE_DIRS,
         check=check_dump),
] + [command_line_case(*row) for row in COMMAND_LINE]
