"""The configuration reader: keywords, line ends, long lines and Includes."""

from typing import NamedTuple, Optional

from e2e import Case, DEFAULT_ADDRESS, MAIL_SYS_SUCCESS, PRM_SUCCESS, console, incomplete, summary
from records import check_prm

BUFFER = 65536  # bytes the reader takes from the file at a time


def loop_warning(name):
    return "Include loop: %s is already being read\n" % name


def filler_up_to(offset):
    """Comment lines that fill the file up to `offset` bytes exactly."""
    lines = []
    left = offset
    while left > 0:
        size = min(left, 100)
        if left - size == 1:  # no one-byte line at the end
            size -= 2
        lines.append(b";" + b"-" * (size - 2) + b"\n")
        left -= size
    data = b"".join(lines)
    assert len(data) == offset
    return data


def at_buffer_end(head, tail):
    """A file in which `head` ends exactly at the end of the first read."""
    return filler_up_to(BUFFER - len(head)) + head + tail


class SingleFile(NamedTuple):
    name: str
    content: bytes
    system: Optional[str]
    sysop: Optional[str]
    addresses: Optional[list]


# Files of one Tolvane.Cfg: (name, content, system, sysop, addresses).
SINGLE_FILE = [
    SingleFile(name="keyword.any_case", content=b"sYsTeM My BBS\nSYSOP Jane\n", system="My BBS",
               sysop="Jane", addresses=None),
    SingleFile(name="keyword.glued_to_value", content=b"SystemOperator Jim\nSysopX Y\n",
               system="Operator Jim", sysop="X Y", addresses=None),
    SingleFile(name="keyword.glued_address", content=b"Addresses 1:2/3\nAka5:6/7\n", system=None,
               sysop=None, addresses=["5:6/7.0"]),
    SingleFile(name="keyword.indented_not_recognised",
               content=b"  System My BBS\n\tSysop Jane\n  Address 1:2/3\n", system=None,
               sysop=None, addresses=None),
    SingleFile(name="keyword.comment_lines",
               content=b"; System Semicolon\n% Sysop Percent\nSystem My BBS ; main\n"
b"Sysop Jane % here\n", system="My BBS ; main", sysop="Jane % here", addresses=None),
    SingleFile(name="keyword.blanks_around_value",
               content=b"System \t  My BBS  \nSysop\t\tJane\t\n", system="My BBS  ",
               sysop="Jane\t", addresses=None),
    SingleFile(name="keyword.empty_value_is_present", content=b"System\nSysop   \n", system="",
               sysop="", addresses=None),
    SingleFile(name="keyword.unknown_and_short_lines",
               content=b"Baud 38400\nSy\n\n\nSystem A\nXSystem B\n", system="A", sysop=None,
               addresses=None),
    SingleFile(name="keyword.last_line_wins", content=b"System A\nSysop B\nSystem C\n", system="C",
               sysop="B", addresses=None),
    SingleFile(name="lines.lf", content=b"System My BBS\nSysop Jane\n", system="My BBS",
               sysop="Jane", addresses=None),
    SingleFile(name="lines.crlf", content=b"System My BBS\r\nSysop Jane \r\n", system="My BBS",
               sysop="Jane ", addresses=None),
    SingleFile(name="lines.lone_cr_kept", content=b"System A\rB\nSysop C\r\r\n", system="A\rB",
               sysop="C\r", addresses=None),
    SingleFile(name="lines.crlf_straddles_read_buffer",
               content=at_buffer_end(b"System Straddle\r", b"\nSysop After\r\n"),
               system="Straddle", sysop="After", addresses=None),
    SingleFile(name="lines.lone_cr_at_read_buffer_end",
               content=at_buffer_end(b"System A\r", b"B\r\nSysop After\r\n"), system="A\rB",
               sysop="After", addresses=None),
    SingleFile(name="lines.lf_at_read_buffer_start",
               content=at_buffer_end(b"System Split", b"\nSysop After\n"), system="Split",
               sysop="After", addresses=None),
    SingleFile(name="lines.ctrl_z_ends_file", content=b"System A\nSysop B\x1aC\nSystem X\n",
               system="A", sysop="B", addresses=None),
    SingleFile(name="lines.ctrl_z_at_line_start", content=b"System A\n\x1aSystem X\n", system="A",
               sysop=None, addresses=None),
    SingleFile(name="lines.last_line_without_line_end", content=b"Sysop Jane\nSystem My BBS",
               system="My BBS", sysop="Jane", addresses=None),
    SingleFile(name="lines.last_line_without_line_end_crlf",
               content=b"Sysop Jane\r\nSystem My BBS", system="My BBS", sysop="Jane",
               addresses=None),
    SingleFile(name="lines.nul_ends_text",
               content=b"Sysop Jo\x00hn\n\x00System Hidden\nSystem AB\x00CD\r\n", system="AB",
               sysop="Jo", addresses=None),
    # The first 254 characters are the line; the rest of the physical line
    # is passed over, even when it looks like a keyword line.
    SingleFile(name="lines.300_characters",
               content=b"System " + b"A" * 247 + b"Sysop Evil" + b"B" * 36 + b"\nAka 1:2/3\n",
               system="A" * 247, sysop=None, addresses=["1:2/3.0"]),
    SingleFile(name="lines.254_characters", content=b"System " + b"A" * 247 + b"\nSysop Next\n",
               system="A" * 247, sysop="Next", addresses=None),
    SingleFile(name="lines.254_characters_crlf",
               content=b"System " + b"A" * 247 + b"\r\nSysop Next\r\n", system="A" * 247,
               sysop="Next", addresses=None),
    SingleFile(name="lines.255_characters", content=b"System " + b"A" * 247 + b"Z\nSysop Next\n",
               system="A" * 247, sysop="Next", addresses=None),
    SingleFile(name="lines.255_characters_crlf",
               content=b"System " + b"A" * 247 + b"Z\r\nSysop Next\r\n", system="A" * 247,
               sysop="Next", addresses=None),
    SingleFile(name="lines.253_characters", content=b"System " + b"A" * 246 + b"\nSysop Next\n",
               system="A" * 246, sysop="Next", addresses=None),
    SingleFile(name="lines.line_longer_than_read_buffer",
               content=b"Sysop " + b"J" * 248 + b"Sysop Evil" + b"y" * (3 * BUFFER)
                       + b"\r\nSystem After\r\n", system="After", sysop="J" * 248, addresses=None),
]

# The rest of an overlong line crosses a read-buffer boundary and ends
# there with CR LF split over the two reads.
SINGLE_FILE.append(
    SingleFile(name="lines.long_line_ends_across_read_buffer",
               content=at_buffer_end(b"System " + b"L" * 300 + b"\r", b"\nSysop After\n"),
               system="L" * 247, sysop="After", addresses=None))


class IncludeRow(NamedTuple):
    name: str
    files: dict
    system: Optional[str]
    sysop: Optional[str]
    addresses: Optional[list]
    warnings: str


# Include cases: (name, files, system, sysop, addresses, warnings).
INCLUDES = [
    IncludeRow(name="include.order_of_settings",
               files={"Tolvane.Cfg": "System One\nInclude inc.cfg\nSysop Three\n",
                      "inc.cfg": "System Two\nSysop Two\n"}, system="Two", sysop="Three",
               addresses=None, warnings=""),
    IncludeRow(name="include.relative_to_current_directory",
               files={"Tolvane.Cfg": "Include sub\\first.cfg\n",
                      "sub/first.cfg": "Include second.cfg\n",
                      "second.cfg": "System FromCwd\n",
                      "sub/second.cfg": "System FromSub\n"}, system="FromCwd", sysop=None,
               addresses=None, warnings=""),
    IncludeRow(name="include.backslashes",
               files={"Tolvane.Cfg": "Include conf\\extra\\inc.cfg\n",
                      "conf/extra/inc.cfg": "System Back\n"}, system="Back", sysop=None,
               addresses=None, warnings=""),
    IncludeRow(name="include.slashes",
               files={"Tolvane.Cfg": "Include conf/extra/inc.cfg\n",
                      "conf/extra/inc.cfg": "System Forward\n"}, system="Forward", sysop=None,
               addresses=None, warnings=""),
    IncludeRow(name="include.other_letter_case",
               files={"Tolvane.Cfg": "Include CONF\\Extra\\INC.cfg\n",
                      "conf/extra/inc.cfg": "System Case\n"}, system="Case", sysop=None,
               addresses=None, warnings=""),
    IncludeRow(name="include.trailing_blanks",
               files={"Tolvane.Cfg": "Include \t inc.cfg   \nSysop After\n",
                      "inc.cfg": "System Blanks\n"}, system="Blanks", sysop="After",
               addresses=None, warnings=""),
    IncludeRow(name="include.crlf_line",
               files={"Tolvane.Cfg": b"Include inc.cfg\r\nSysop After\r\n",
                      "inc.cfg": b"System Crlf\r\n"}, system="Crlf", sysop="After", addresses=None,
               warnings=""),
    IncludeRow(name="include.missing_file_silent",
               files={"Tolvane.Cfg": "Include nothere.cfg\nInclude sub\nSystem A\n", "sub/x": ""},
               system="A", sysop=None, addresses=None, warnings=""),
    IncludeRow(name="include.ctrl_z_ends_only_included_file",
               files={"Tolvane.Cfg": "Include inc.cfg\nSysop After\n",
                      "inc.cfg": b"System In\n\x1aSysop Never\n"}, system="In", sysop="After",
               addresses=None, warnings=""),
    IncludeRow(name="include.same_file_twice_is_no_loop",
               files={"Tolvane.Cfg": "Include a.cfg\nInclude A.CFG\n", "a.cfg": "Aka 1:1/1\n"},
               system=None, sysop=None, addresses=["1:1/1.0", "1:1/1.0"], warnings=""),
    IncludeRow(name="include.event_file_includes_config_file",
               files={"Tolvane.Evt": "Include Tolvane.Cfg\n", "Tolvane.Cfg": "Aka 1:1/1\n"},
               system=None, sysop=None, addresses=["1:1/1.0", "1:1/1.0"], warnings=""),
    IncludeRow(name="include.loop_self",
               files={"Tolvane.Cfg": "Aka 1:1/1\nInclude Tolvane.Cfg\nSystem After\n"},
               system="After", sysop=None, addresses=["1:1/1.0"],
               warnings=loop_warning("Tolvane.Cfg")),
    IncludeRow(name="include.loop_self_other_case",
               files={"Tolvane.Cfg": "Aka 1:1/1\nInclude TOLVANE.CFG  \nSystem After\n"},
               system="After", sysop=None, addresses=["1:1/1.0"],
               warnings=loop_warning("TOLVANE.CFG  ")),
    IncludeRow(name="include.loop_self_through_directories",
               files={"Tolvane.Cfg": "Aka 1:1/1\nInclude .\\sub\\..\\tolvane.cfg\nSystem After\n",
                      "sub/x": ""}, system="After", sysop=None, addresses=["1:1/1.0"],
               warnings=loop_warning(".\\sub\\..\\tolvane.cfg")),
    IncludeRow(name="include.loop_two_files",
               files={"Tolvane.Cfg": "Include a.cfg\nSystem After\n",
                      "a.cfg": "Aka 1:1/1\nInclude b.cfg\nAka 1:1/3\n",
                      "b.cfg": "Aka 1:1/2\nInclude a.cfg\nSysop InB\n"}, system="After",
               sysop="InB", addresses=["1:1/1.0", "1:1/2.0", "1:1/3.0"],
               warnings=loop_warning("a.cfg")),
    IncludeRow(name="include.loop_back_to_top",
               files={"Tolvane.Cfg": "Aka 1:1/1\nInclude a.cfg\n",
                      "a.cfg": "Aka 1:1/2\nInclude tolvane.cfg\n"}, system=None, sysop=None,
               addresses=["1:1/1.0", "1:1/2.0"], warnings=loop_warning("tolvane.cfg")),
]


def chain_files(count):
    """Tolvane.Cfg includes c01.cfg, which includes c02.cfg, and so on."""
    files = {"Tolvane.Cfg": "Sysop depth 0\nInclude c01.cfg\nInclude last.cfg\n",
             "last.cfg": "System Last\n"}
    for depth in range(1, count + 1):
        files["c%02d.cfg" % depth] = "Sysop depth %d\nInclude c%02d.cfg\n" % (depth, depth + 1)
    return files


# Seventeen files open at most: Tolvane.Cfg and sixteen nested Includes.
INCLUDES.append(IncludeRow(name="include.chain_of_20_files", files=chain_files(20), system="Last",
                           sysop="depth 16", addresses=None, warnings=""))


def complete_with(extra):
    """A configuration that converts completely, plus extra lines."""
    return ("System S\nSysop O\nNetMail mail\\netmail\nNetFile mail\\inbound\nHold mail\\hold\n"
            + extra)


def check_complete(result):
    check_prm(result.read("Tolvane.Prm"))
    assert len(result.read("Mail.Sys")) == 174


def host_path(root):
    """The scratch tree's host path as a sysop writes a rooted name."""
    return root.replace("/", "\\")


def write_rooted_includes(root):
    """A config file that includes another file and itself by rooted names."""
    with open(root + "/Tolvane.Cfg", "w") as handle:
        handle.write("Include %s\\inc.cfg\nSysop After\nInclude %s\\TOLVANE.CFG\n"
                     % (host_path(root), host_path(root)))


def check_rooted_includes(result):
    expected = console(incomplete("Rooted", "After", before=loop_warning(
        host_path(result.root) + "\\TOLVANE.CFG")))
    assert result.stdout == expected, "standard output %r, expected %r" % (result.stdout, expected)


CASES = [
    Case(name=row.name, files={"Tolvane.Cfg": row.content},
         stdout=incomplete(row.system, row.sysop, row.addresses or [DEFAULT_ADDRESS]), status=1)
    for row in SINGLE_FILE
] + [
    Case(name=row.name, files=row.files, dirs=["sub"],
         stdout=incomplete(row.system, row.sysop, row.addresses or [DEFAULT_ADDRESS],
                           before=row.warnings),
         status=1)
    for row in INCLUDES
] + [
    Case(
        name="keyword.empty_sysop_completes_setup",
        files={"Tolvane.Cfg": "System S\nSysop\nNetMail mail\\netmail\nNetFile mail\\inbound\n"
                              "Hold mail\\hold\n"},
        dirs=["mail/netmail", "mail/inbound", "mail/hold"],
        stdout=summary("S", "", [DEFAULT_ADDRESS], "Mail\\Netmail\\", "Mail\\Inbound\\")
        + PRM_SUCCESS + MAIL_SYS_SUCCESS,
        check=check_complete,
    ),
    Case(
        name="include.with_prefix_relative_name_gets_prefix",
        files={"mdrive/conf/Tolvane.Cfg": "Include extra.cfg\n",
               "mdrive/conf/extra.cfg": "System FromConf\n",
               "work/extra.cfg": "System FromCwd\n"},
        drives={"m": "mdrive"}, cwd="work", env={"TOLVANE": "m:\\conf"},
        stdout=incomplete("FromConf"), status=1,
    ),
    # An absolute Include name is opened as it stands, without the prefix.
    Case(
        name="include.with_prefix_absolute_drive_name",
        files={"mdrive/conf/Tolvane.Cfg": "Include m:\\other\\abs.cfg\nInclude M:/Other/Abs2.Cfg\n",
               "mdrive/other/abs.cfg": "System Absolute\n",
               "mdrive/other/abs2.cfg": "Sysop Slashes\n"},
        drives={"m": "mdrive"}, cwd="work", dirs=["work"], env={"TOLVANE": "m:\\conf"},
        stdout=incomplete("Absolute", "Slashes"), status=1,
    ),
    Case(
        name="include.rooted_host_path",
        files={"inc.cfg": "System Rooted\n"},
        # Under Wine the current directory is not under a mapped drive, so
        # the current drive is z:, which Wine maps to /: the same file.
        setup=write_rooted_includes, check=check_rooted_includes, status=1,
    ),
    Case(
        name="include.complete_conversion_from_includes",
        files={"Tolvane.Cfg": "Include dirs.cfg\n",
               "dirs.cfg": complete_with("Address 1:2/3\n")},
        dirs=["mail/netmail", "mail/inbound", "mail/hold"],
        stdout=summary("S", "O", ["1:2/3.0"], "Mail\\Netmail\\", "Mail\\Inbound\\")
        + PRM_SUCCESS + MAIL_SYS_SUCCESS,
        check=check_complete,
    ),
]


