"""The configuration reader: keywords, line ends, long lines and Includes."""

from e2e import (Case, DEFAULT_ADDRESS, INCOMPLETE, MAIL_SYS_SUCCESS, PRM_SUCCESS,
                 console, error_stop, summary)
from records import check_prm

BUFFER = 65536  # bytes the reader takes from the file at a time


def loop_warning(name):
    return "Include loop: %s is already being read\n" % name


def incomplete(system=None, sysop=None, addresses=(DEFAULT_ADDRESS,), before=""):
    """Standard output of a run that reads names and addresses and stops."""
    return before + summary(system, sysop, list(addresses)) + error_stop(INCOMPLETE)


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


# Files of one Tolvane.Cfg: (name, content, system, sysop, addresses).
SINGLE_FILE = [
    ("keyword.any_case", b"sYsTeM My BBS\nSYSOP Jane\n", "My BBS", "Jane", None),
    ("keyword.glued_to_value", b"SystemOperator Jim\nSysopX Y\n", "Operator Jim", "X Y", None),
    ("keyword.glued_address", b"Addresses 1:2/3\nAka5:6/7\n", None, None, ["5:6/7.0"]),
    ("keyword.indented_not_recognised", b"  System My BBS\n\tSysop Jane\n  Address 1:2/3\n",
     None, None, None),
    ("keyword.comment_lines", b"; System Semicolon\n% Sysop Percent\nSystem My BBS ; main\n"
     b"Sysop Jane % here\n", "My BBS ; main", "Jane % here", None),
    ("keyword.blanks_around_value", b"System \t  My BBS  \nSysop\t\tJane\t\n", "My BBS  ",
     "Jane\t", None),
    ("keyword.empty_value_is_present", b"System\nSysop   \n", "", "", None),
    ("keyword.unknown_and_short_lines", b"Baud 38400\nSy\n\n\nSystem A\nXSystem B\n", "A", None,
     None),
    ("keyword.last_line_wins", b"System A\nSysop B\nSystem C\n", "C", "B", None),
    ("lines.lf", b"System My BBS\nSysop Jane\n", "My BBS", "Jane", None),
    ("lines.crlf", b"System My BBS\r\nSysop Jane \r\n", "My BBS", "Jane ", None),
    ("lines.lone_cr_kept", b"System A\rB\nSysop C\r\r\n", "A\rB", "C\r", None),
    ("lines.crlf_straddles_read_buffer",
     at_buffer_end(b"System Straddle\r", b"\nSysop After\r\n"), "Straddle", "After", None),
    ("lines.lone_cr_at_read_buffer_end",
     at_buffer_end(b"System A\r", b"B\r\nSysop After\r\n"), "A\rB", "After", None),
    ("lines.lf_at_read_buffer_start",
     at_buffer_end(b"System Split", b"\nSysop After\n"), "Split", "After", None),
    ("lines.ctrl_z_ends_file", b"System A\nSysop B\x1aC\nSystem X\n", "A", "B", None),
    ("lines.ctrl_z_at_line_start", b"System A\n\x1aSystem X\n", "A", None, None),
    ("lines.last_line_without_line_end", b"Sysop Jane\nSystem My BBS", "My BBS", "Jane", None),
    ("lines.last_line_without_line_end_crlf", b"Sysop Jane\r\nSystem My BBS", "My BBS", "Jane",
     None),
    ("lines.nul_ends_text", b"Sysop Jo\x00hn\n\x00System Hidden\nSystem AB\x00CD\r\n", "AB",
     "Jo", None),
    # The first 254 characters are the line; the rest of the physical line
    # is passed over, even when it looks like a keyword line.
    ("lines.300_characters",
     b"System " + b"A" * 247 + b"Sysop Evil" + b"B" * 36 + b"\nAka 1:2/3\n",
     "A" * 247, None, ["1:2/3.0"]),
    ("lines.254_characters", b"System " + b"A" * 247 + b"\nSysop Next\n", "A" * 247, "Next",
     None),
    ("lines.254_characters_crlf", b"System " + b"A" * 247 + b"\r\nSysop Next\r\n", "A" * 247,
     "Next", None),
    ("lines.255_characters", b"System " + b"A" * 247 + b"Z\nSysop Next\n", "A" * 247, "Next",
     None),
    ("lines.255_characters_crlf", b"System " + b"A" * 247 + b"Z\r\nSysop Next\r\n", "A" * 247,
     "Next", None),
    ("lines.253_characters", b"System " + b"A" * 246 + b"\nSysop Next\n", "A" * 246, "Next",
     None),
    ("lines.line_longer_than_read_buffer",
     b"Sysop " + b"J" * 248 + b"Sysop Evil" + b"y" * (3 * BUFFER) + b"\r\nSystem After\r\n",
     "After", "J" * 248, None),
]

# The rest of an overlong line crosses a read-buffer boundary and ends
# there with CR LF split over the two reads.
SINGLE_FILE.append(
    ("lines.long_line_ends_across_read_buffer",
     at_buffer_end(b"System " + b"L" * 300 + b"\r", b"\nSysop After\n"),
     "L" * 247, "After", None))


# Include cases: (name, files, system, sysop, addresses, warnings).
INCLUDES = [
    ("include.order_of_settings",
     {"Tolvane.Cfg": "System One\nInclude inc.cfg\nSysop Three\n",
      "inc.cfg": "System Two\nSysop Two\n"}, "Two", "Three", None, ""),
    ("include.relative_to_current_directory",
     {"Tolvane.Cfg": "Include sub\\first.cfg\n", "sub/first.cfg": "Include second.cfg\n",
      "second.cfg": "System FromCwd\n", "sub/second.cfg": "System FromSub\n"},
     "FromCwd", None, None, ""),
    ("include.backslashes",
     {"Tolvane.Cfg": "Include conf\\extra\\inc.cfg\n", "conf/extra/inc.cfg": "System Back\n"},
     "Back", None, None, ""),
    ("include.slashes",
     {"Tolvane.Cfg": "Include conf/extra/inc.cfg\n", "conf/extra/inc.cfg": "System Forward\n"},
     "Forward", None, None, ""),
    ("include.other_letter_case",
     {"Tolvane.Cfg": "Include CONF\\Extra\\INC.cfg\n", "conf/extra/inc.cfg": "System Case\n"},
     "Case", None, None, ""),
    ("include.trailing_blanks",
     {"Tolvane.Cfg": "Include \t inc.cfg   \nSysop After\n", "inc.cfg": "System Blanks\n"},
     "Blanks", "After", None, ""),
    ("include.crlf_line",
     {"Tolvane.Cfg": b"Include inc.cfg\r\nSysop After\r\n", "inc.cfg": b"System Crlf\r\n"},
     "Crlf", "After", None, ""),
    ("include.missing_file_silent",
     {"Tolvane.Cfg": "Include nothere.cfg\nInclude sub\nSystem A\n", "sub/x": ""},
     "A", None, None, ""),
    ("include.ctrl_z_ends_only_included_file",
     {"Tolvane.Cfg": "Include inc.cfg\nSysop After\n", "inc.cfg": b"System In\n\x1aSysop Never\n"},
     "In", "After", None, ""),
    ("include.same_file_twice_is_no_loop",
     {"Tolvane.Cfg": "Include a.cfg\nInclude A.CFG\n", "a.cfg": "Aka 1:1/1\n"},
     None, None, ["1:1/1.0", "1:1/1.0"], ""),
    ("include.event_file_includes_config_file",
     {"Tolvane.Evt": "Include Tolvane.Cfg\n", "Tolvane.Cfg": "Aka 1:1/1\n"},
     None, None, ["1:1/1.0", "1:1/1.0"], ""),
    ("include.loop_self",
     {"Tolvane.Cfg": "Aka 1:1/1\nInclude Tolvane.Cfg\nSystem After\n"},
     "After", None, ["1:1/1.0"], loop_warning("Tolvane.Cfg")),
    ("include.loop_self_other_case",
     {"Tolvane.Cfg": "Aka 1:1/1\nInclude TOLVANE.CFG  \nSystem After\n"},
     "After", None, ["1:1/1.0"], loop_warning("TOLVANE.CFG  ")),
    ("include.loop_self_through_directories",
     {"Tolvane.Cfg": "Aka 1:1/1\nInclude .\\sub\\..\\tolvane.cfg\nSystem After\n", "sub/x": ""},
     "After", None, ["1:1/1.0"], loop_warning(".\\sub\\..\\tolvane.cfg")),
    ("include.loop_two_files",
     {"Tolvane.Cfg": "Include a.cfg\nSystem After\n",
      "a.cfg": "Aka 1:1/1\nInclude b.cfg\nAka 1:1/3\n",
      "b.cfg": "Aka 1:1/2\nInclude a.cfg\nSysop InB\n"},
     "After", "InB", ["1:1/1.0", "1:1/2.0", "1:1/3.0"], loop_warning("a.cfg")),
    ("include.loop_back_to_top",
     {"Tolvane.Cfg": "Aka 1:1/1\nInclude a.cfg\n", "a.cfg": "Aka 1:1/2\nInclude tolvane.cfg\n"},
     None, None, ["1:1/1.0", "1:1/2.0"], loop_warning("tolvane.cfg")),
]


def chain_files(count):
    """Tolvane.Cfg includes c01.cfg, which includes c02.cfg, and so on."""
    files = {"Tolvane.Cfg": "Sysop depth 0\nInclude c01.cfg\nInclude last.cfg\n",
             "last.cfg": "System Last\n"}
    for depth in range(1, count + 1):
        files["c%02d.cfg" % depth] = "Sysop depth %d\nInclude c%02d.cfg\n" % (depth, depth + 1)
    return files


# Seventeen files open at most: Tolvane.Cfg and sixteen nested Includes.
INCLUDES.append(("include.chain_of_20_files", chain_files(20), "Last", "depth 16", None, ""))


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
    Case(name=name, files={"Tolvane.Cfg": content},
         stdout=incomplete(system, sysop, addresses or [DEFAULT_ADDRESS]), status=1)
    for name, content, system, sysop, addresses in SINGLE_FILE
] + [
    Case(name=name, files=files, dirs=["sub"],
         stdout=incomplete(system, sysop, addresses or [DEFAULT_ADDRESS], before=warnings),
         status=1)
    for name, files, system, sysop, addresses, warnings in INCLUDES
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
