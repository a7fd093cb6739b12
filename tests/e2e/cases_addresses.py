"""Address lines, Zone, Boss and PrivateNet through a whole run, with the
address slots of both output files checked byte for byte."""

import struct
from typing import List, NamedTuple, Tuple

from e2e import (DRIVES, MAIL_DIRS as DIRS, NETFILE, NETMAIL, Case, INCOMPLETE, MAIL_SYS_SUCCESS,
                 PRM_SUCCESS, error_stop, expect_absent, summary)
from records import PRM_SIZE, check_mail_sys, check_prm

BASE = "System S\nSysop O\nNetMail m:\\mail\\netmail\nNetFile m:\\mail\\inbound\nHold m:\\mail\\hold\n"


def overflow_warning(value):
    return "Address %s ignored: there is room for 15 addresses only\n" % value


def aka_lines(count):
    return "".join("Aka 1:100/%d\n" % n for n in range(1, count + 1))


class Complete(NamedTuple):
    """A run that writes both files."""
    name: str
    event: str  # Tolvane.Evt
    config: str  # lines after BASE in Tolvane.Cfg
    shown: List[str]  # the summary's addresses
    slots: List[Tuple[int, int, int, int]]
    mail: Tuple[int, int, int, int]  # node, net, alt_node, alt_net of Mail.Sys
    warnings: str


COMPLETE = [
    Complete(name="addr.point_with_private_net", event="",
             config="Point 1:234/5.6\nPrivateNet 900\n", shown=["1:900/6.0"],
             slots=[(1, 900, 6, 0)], mail=(6, 900, 0, 0), warnings=""),
    Complete(name="addr.point_with_2d_boss", event="", config="Boss 234/5\nPoint 1:234/5.6\n",
             shown=["1:234/6.0"], slots=[(1, 234, 6, 0)], mail=(6, 234, 0, 0), warnings=""),
    Complete(name="addr.point_with_3d_boss_uses_number_before_colon", event="",
             config="Boss 1:234/5\nPoint 1:234/5.6\n", shown=["1:1/6.0"], slots=[(1, 1, 6, 0)],
             mail=(6, 1, 0, 0), warnings=""),
    Complete(name="addr.point_private_net_after_boss", event="",
             config="Boss 100/1\nPrivateNet 200\nPoint 2:100/1.7\n", shown=["2:200/7.0"],
             slots=[(2, 200, 7, 0)], mail=(7, 200, 0, 0), warnings=""),
    # A Boss line whose net cannot be scanned changes nothing.
    Complete(name="addr.boss_without_net_changes_nothing", event="",
             config="Boss 100/1\nPrivateNet 200\nBoss\nBoss x/1\nPoint 1:100/1.7\n",
             shown=["1:200/7.0"], slots=[(1, 200, 7, 0)], mail=(7, 200, 0, 0), warnings=""),
    Complete(name="addr.boss_zero_net_changes_nothing", event="",
             config="PrivateNet 300\nBoss 0/5\nPoint 1:100/1.7\n", shown=["1:300/7.0"],
             slots=[(1, 300, 7, 0)], mail=(7, 300, 0, 0), warnings=""),
    Complete(name="addr.point_in_second_slot_not_converted", event="",
             config="PrivateNet 900\nAddress 1:234/5\nAka 1:234/5.6\n",
             shown=["1:234/5.0", "1:234/5.6"], slots=[(1, 234, 5, 0), (1, 234, 5, 6)],
             mail=(5, 234, 5, 234), warnings=""),
    Complete(name="addr.zone_governs_next_accepted_line", event="",
             config="Zone 2\nAddress 234/5\nZone 3\nAka 1:234\nAka 345/6\nAka 456/7\n",
             shown=["2:234/5.0", "3:345/6.0", "2:456/7.0"],
             slots=[(2, 234, 5, 0), (3, 345, 6, 0), (2, 456, 7, 0)], mail=(5, 234, 6, 345),
             warnings=""),
    # A rejected line leaves its slot as it was: no 7:7/0.0 appears.
    Complete(name="addr.rejected_line_leaves_no_trace", event="",
             config="Address 1:234/5\nAka 7\nAka 1:234\nAka 1 :2/3\n", shown=["1:234/5.0"],
             slots=[(1, 234, 5, 0)], mail=(5, 234, 0, 0), warnings=""),
    Complete(name="addr.rejected_main_line_keeps_default_node", event="",
             config="Address 1:234\nAddress 1:234/5\n", shown=["1:234/5.0"],
             slots=[(1, 234, 5, 0)], mail=(5, 234, 0, 0), warnings=""),
    Complete(name="addr.zone_0_aka_ends_printed_list", event="",
             config="Address 1:234/5\nAka 0:1/2\nAka 3:4/5\n", shown=["1:234/5.0"],
             slots=[(1, 234, 5, 0), (0, 1, 2, 0), (3, 4, 5, 0)], mail=(5, 234, 2, 1), warnings=""),
    Complete(name="addr.numbers_printed_unsigned", event="",
             config="Address 1:40000/70000\nAka -1:-2/-3.65535\n",
             shown=["1:40000/4464.0", "65535:65534/65533.65535"],
             slots=[(1, -25536, 4464, 0), (-1, -2, -3, -1)], mail=(4464, -25536, -3, -2),
             warnings=""),
    Complete(name="addr.blanks_after_separators_and_trailing_text", event="",
             config="Address   1: 2/ 3 main\nAka2:3/4.5 ; note\n", shown=["1:2/3.0", "2:3/4.5"],
             slots=[(1, 2, 3, 0), (2, 3, 4, 5)], mail=(3, 2, 4, 3), warnings=""),
    Complete(name="addr.event_file_addresses_come_first", event="Address 1:1/1\nZone 4\n",
             config="Aka 2:2/2\nAka 3/3\n", shown=["1:1/1.0", "2:2/2.0", "1:3/3.0"],
             slots=[(1, 1, 1, 0), (2, 2, 2, 0), (1, 3, 3, 0)], mail=(1, 1, 2, 2), warnings=""),
    Complete(name="addr.zone_from_event_file_applies_in_config_file", event="Zone 5\n",
             config="Address 234/5\n", shown=["5:234/5.0"], slots=[(5, 234, 5, 0)],
             mail=(5, 234, 0, 0), warnings=""),
    Complete(name="addr.fifteen_addresses", event="", config=aka_lines(15),
             shown=["1:100/%d.0" % n for n in range(1, 16)],
             slots=[(1, 100, n, 0) for n in range(1, 16)], mail=(1, 100, 2, 100), warnings=""),
    Complete(name="addr.sixteen_addresses", event="", config=aka_lines(16),
             shown=["1:100/%d.0" % n for n in range(1, 16)],
             slots=[(1, 100, n, 0) for n in range(1, 16)], mail=(1, 100, 2, 100),
             warnings=overflow_warning("1:100/16")),
    Complete(name="addr.eighteen_addresses_across_files", event=aka_lines(14),
             config="Address 2:200/1\nAddress   2:200/2 ; trailing\nPoint 2:200/3.4\nAka 7\n",
             shown=["1:100/%d.0" % n for n in range(1, 15)] + ["2:200/1.0"],
             slots=[(1, 100, n, 0) for n in range(1, 15)] + [(2, 200, 1, 0)],
             mail=(1, 100, 2, 100),
             warnings=overflow_warning("2:200/2 ; trailing") + overflow_warning("2:200/3.4")),
    Complete(name="addr.no_address_line", event="", config="", shown=["1:65535/65535.0"],
             slots=[(1, -1, -1, 0)], mail=(-1, -1, 0, 0), warnings=""),
]

class Incomplete(NamedTuple):
    """A run that stops with too little to write."""
    name: str
    config: str  # lines after BASE in Tolvane.Cfg
    shown: List[str]  # the summary's addresses
    warnings: str


INCOMPLETE_RUNS = [
    Incomplete(name="addr.point_without_private_net_is_incomplete", config="Point 1:234/5.6\n",
               shown=["1:0/6.0"], warnings=""),
    Incomplete(name="addr.point_with_unscannable_boss_is_incomplete",
               config="Boss\nPoint 1:234/5.6\n", shown=["1:0/6.0"], warnings=""),
    Incomplete(name="addr.main_zone_0_is_incomplete", config="Address 0:234/5\nAka 1:2/3\n",
               shown=[], warnings=""),
    Incomplete(name="addr.main_net_0_is_incomplete", config="Address 1:0/5\n", shown=["1:0/5.0"],
               warnings=""),
    Incomplete(name="addr.zone_line_0_is_incomplete", config="Zone 0\nAddress 234/5\n", shown=[],
               warnings="Illegal zone:  0\n"),
    Incomplete(name="addr.zone_65536_is_incomplete", config="Zone 65536\nAddress 234/5\n",
               shown=[], warnings="Illegal zone:  65536\n"),
    Incomplete(name="addr.zone_glued_text_is_incomplete", config="Zonefoo\nAddress 234/5\n",
               shown=[], warnings="Illegal zone: foo\n"),
]


def check_complete(slots, mail):
    node, net, alt_node, alt_net = mail

    def check(result):
        prm = result.read("Tolvane.Prm")
        check_prm(prm, addresses=slots)
        assert len(prm) == PRM_SIZE
        for slot, expected in enumerate(slots):
            raw = prm[2 + 8 * slot:10 + 8 * slot]
            assert raw == struct.pack("<4h", *expected), "slot %d bytes %r" % (slot, raw)
        mail_sys = result.read("Mail.Sys")
        check_mail_sys(mail_sys, node=node, net=net, alt_node=alt_node, alt_net=alt_net,
                       netmail=NETMAIL, netfile=NETFILE)
        assert mail_sys[0:2] == struct.pack("<h", node)
        assert mail_sys[168:174] == struct.pack("<3h", net, alt_node, alt_net)
    return check


CASES = [
    Case(name=row.name, files={"Tolvane.Evt": row.event, "Tolvane.Cfg": BASE + row.config},
         dirs=DIRS, drives=DRIVES,
         stdout=row.warnings + summary("S", "O", row.shown, NETMAIL, NETFILE) + PRM_SUCCESS
         + MAIL_SYS_SUCCESS,
         check=check_complete(row.slots, row.mail))
    for row in COMPLETE
] + [
    Case(name=row.name, files={"Tolvane.Cfg": BASE + row.config}, dirs=DIRS, drives=DRIVES,
         stdout=row.warnings + summary("S", "O", row.shown, NETMAIL, NETFILE)
         + error_stop(INCOMPLETE),
         status=1, check=expect_absent("Tolvane.Prm", "Mail.Sys"))
    for row in INCOMPLETE_RUNS
]
