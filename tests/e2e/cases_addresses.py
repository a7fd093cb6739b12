"""Address lines, Zone, Boss and PrivateNet through a whole run, with the
address slots of both output files checked byte for byte."""

import struct

from e2e import (DRIVES, MAIL_DIRS as DIRS, NETFILE, NETMAIL, Case, INCOMPLETE, MAIL_SYS_SUCCESS,
                 PRM_SUCCESS, error_stop, expect_absent, summary)
from records import PRM_SIZE, check_mail_sys, check_prm

BASE = "System S\nSysop O\nNetMail m:\\mail\\netmail\nNetFile m:\\mail\\inbound\nHold m:\\mail\\hold\n"


def overflow_warning(value):
    return "Address %s ignored: there is room for 15 addresses only\n" % value


def aka_lines(count):
    return "".join("Aka 1:100/%d\n" % n for n in range(1, count + 1))


# Complete runs: (name, event file, configuration lines, summary addresses,
# slots, (node, net, alt_node, alt_net) of Mail.Sys, warnings).
COMPLETE = [
    ("addr.point_with_private_net", "", "Point 1:234/5.6\nPrivateNet 900\n", ["1:900/6.0"],
     [(1, 900, 6, 0)], (6, 900, 0, 0), ""),
    ("addr.point_with_2d_boss", "", "Boss 234/5\nPoint 1:234/5.6\n", ["1:234/6.0"],
     [(1, 234, 6, 0)], (6, 234, 0, 0), ""),
    ("addr.point_with_3d_boss_uses_number_before_colon", "", "Boss 1:234/5\nPoint 1:234/5.6\n", ["1:1/6.0"],
     [(1, 1, 6, 0)], (6, 1, 0, 0), ""),
    ("addr.point_private_net_after_boss", "", "Boss 100/1\nPrivateNet 200\nPoint 2:100/1.7\n",
     ["2:200/7.0"], [(2, 200, 7, 0)], (7, 200, 0, 0), ""),
    # A Boss line whose net cannot be scanned changes nothing.
    ("addr.boss_without_net_changes_nothing", "",
     "Boss 100/1\nPrivateNet 200\nBoss\nBoss x/1\nPoint 1:100/1.7\n", ["1:200/7.0"],
     [(1, 200, 7, 0)], (7, 200, 0, 0), ""),
    ("addr.boss_zero_net_changes_nothing", "", "PrivateNet 300\nBoss 0/5\nPoint 1:100/1.7\n",
     ["1:300/7.0"], [(1, 300, 7, 0)], (7, 300, 0, 0), ""),
    ("addr.point_in_second_slot_not_converted", "",
     "PrivateNet 900\nAddress 1:234/5\nAka 1:234/5.6\n", ["1:234/5.0", "1:234/5.6"],
     [(1, 234, 5, 0), (1, 234, 5, 6)], (5, 234, 5, 234), ""),
    ("addr.zone_governs_next_accepted_line", "",
     "Zone 2\nAddress 234/5\nZone 3\nAka 1:234\nAka 345/6\nAka 456/7\n",
     ["2:234/5.0", "3:345/6.0", "2:456/7.0"],
     [(2, 234, 5, 0), (3, 345, 6, 0), (2, 456, 7, 0)], (5, 234, 6, 345), ""),
    # A rejected line leaves its slot as it was: no 7:7/0.0 appears.
    ("addr.rejected_line_leaves_no_trace", "", "Address 1:234/5\nAka 7\nAka 1:234\nAka 1 :2/3\n",
     ["1:234/5.0"], [(1, 234, 5, 0)], (5, 234, 0, 0), ""),
    ("addr.rejected_main_line_keeps_default_node", "", "Address 1:234\nAddress 1:234/5\n",
     ["1:234/5.0"], [(1, 234, 5, 0)], (5, 234, 0, 0), ""),
    ("addr.zone_0_aka_ends_printed_list", "", "Address 1:234/5\nAka 0:1/2\nAka 3:4/5\n",
     ["1:234/5.0"], [(1, 234, 5, 0), (0, 1, 2, 0), (3, 4, 5, 0)], (5, 234, 2, 1), ""),
    ("addr.numbers_printed_unsigned", "", "Address 1:40000/70000\nAka -1:-2/-3.65535\n",
     ["1:40000/4464.0", "65535:65534/65533.65535"],
     [(1, -25536, 4464, 0), (-1, -2, -3, -1)], (4464, -25536, -3, -2), ""),
    ("addr.blanks_after_separators_and_trailing_text", "",
     "Address   1: 2/ 3 main\nAka2:3/4.5 ; note\n", ["1:2/3.0", "2:3/4.5"],
     [(1, 2, 3, 0), (2, 3, 4, 5)], (3, 2, 4, 3), ""),
    ("addr.event_file_addresses_come_first", "Address 1:1/1\nZone 4\n",
     "Aka 2:2/2\nAka 3/3\n", ["1:1/1.0", "2:2/2.0", "1:3/3.0"],
     [(1, 1, 1, 0), (2, 2, 2, 0), (1, 3, 3, 0)], (1, 1, 2, 2), ""),
    ("addr.zone_from_event_file_applies_in_config_file", "Zone 5\n", "Address 234/5\n",
     ["5:234/5.0"], [(5, 234, 5, 0)], (5, 234, 0, 0), ""),
    ("addr.fifteen_addresses", "", aka_lines(15),
     ["1:100/%d.0" % n for n in range(1, 16)], [(1, 100, n, 0) for n in range(1, 16)],
     (1, 100, 2, 100), ""),
    ("addr.sixteen_addresses", "", aka_lines(16),
     ["1:100/%d.0" % n for n in range(1, 16)], [(1, 100, n, 0) for n in range(1, 16)],
     (1, 100, 2, 100), overflow_warning("1:100/16")),
    ("addr.eighteen_addresses_across_files", aka_lines(14),
     "Address 2:200/1\nAddress   2:200/2 ; trailing\nPoint 2:200/3.4\nAka 7\n",
     ["1:100/%d.0" % n for n in range(1, 15)] + ["2:200/1.0"],
     [(1, 100, n, 0) for n in range(1, 15)] + [(2, 200, 1, 0)],
     (1, 100, 2, 100),
     overflow_warning("2:200/2 ; trailing") + overflow_warning("2:200/3.4")),
    ("addr.no_address_line", "", "", ["1:65535/65535.0"], [(1, -1, -1, 0)], (-1, -1, 0, 0), ""),
]

# Incomplete runs: (name, configuration lines, summary addresses, warnings).
INCOMPLETE_RUNS = [
    ("addr.point_without_private_net_is_incomplete", "Point 1:234/5.6\n", ["1:0/6.0"], ""),
    ("addr.point_with_unscannable_boss_is_incomplete", "Boss\nPoint 1:234/5.6\n", ["1:0/6.0"],
     ""),
    ("addr.main_zone_0_is_incomplete", "Address 0:234/5\nAka 1:2/3\n", [], ""),
    ("addr.main_net_0_is_incomplete", "Address 1:0/5\n", ["1:0/5.0"], ""),
    ("addr.zone_line_0_is_incomplete", "Zone 0\nAddress 234/5\n", [], "Illegal zone:  0\n"),
    ("addr.zone_65536_is_incomplete", "Zone 65536\nAddress 234/5\n", [],
     "Illegal zone:  65536\n"),
    ("addr.zone_glued_text_is_incomplete", "Zonefoo\nAddress 234/5\n", [], "Illegal zone: foo\n"),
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
    Case(name=name, files={"Tolvane.Evt": event, "Tolvane.Cfg": BASE + config}, dirs=DIRS,
         drives=DRIVES,
         stdout=warnings + summary("S", "O", shown, NETMAIL, NETFILE) + PRM_SUCCESS
         + MAIL_SYS_SUCCESS,
         check=check_complete(slots, mail))
    for name, event, config, shown, slots, mail, warnings in COMPLETE
] + [
    Case(name=name, files={"Tolvane.Cfg": BASE + config}, dirs=DIRS, drives=DRIVES,
         stdout=warnings + summary("S", "O", shown, NETMAIL, NETFILE) + error_stop(INCOMPLETE),
         status=1, check=expect_absent("Tolvane.Prm", "Mail.Sys"))
    for name, config, shown, warnings in INCOMPLETE_RUNS
]
