#!/usr/bin/env python3
"""Writes a seeded mailer configuration of a given number of lines.

The mix is what a large real configuration looks like to tolvctl: almost
every line is a keyword of the mailer that tolvctl passes over, or a comment;
about 2% are System, Sysop, Address/Aka, Zone and Boss lines; a directory line
(NetMail, NetFile, Hold) comes at most once in 2,000 lines and names a
directory of the generated tree; lines end in CR LF; Tolvane.Cfg reads a few
Include files. The same seed and size always give the same bytes.

Usage: generate.py --lines N --out DIR [--seed S]
"""

import argparse
import os
import random

# Keywords of the mailer that tolvctl does not use. Many share their first
# letters with one of tolvctl's own, so that a line cannot be told apart by
# its first character alone; none has one of tolvctl's keywords as a prefix
# (tolvctl would take "SysopPage" for a Sysop line).
PASSED_OVER = [
    ("Baud", ["38400", "19200", "57600", "115200"]),
    ("Port", ["1", "2", "3", "4"]),
    ("ModemTrans", ["0 115200 /X4", "1 38400 /ARQ"]),
    ("Init", ["ATZ|", "AT&F&C1&D2S0=0|", "ATX4M1L1|"]),
    ("Prefix", ["ATDT", "ATDP"]),
    ("Reset", ["ATZ|", "AT&F|"]),
    ("Busy", ["ATH1|"]),
    ("Dial", ["1-212- 212-", "49- 0049-", "/ATDT"]),
    ("Cost", ["1-212- 20 40", "49- 120 200"]),
    ("Event", ["All 00:00 06:00 Dynamic Mail", "Mon-Fri 08:00 18:00 Mail", "Sun 03:00 04:00 X"]),
    ("StatusLog", ["c:\\zido\\tolvane.log", "d:\\logs\\mailer.log"]),
    ("NodeList", ["c:\\nodelist", "d:\\net\\nodelist"]),
    ("Downloads", ["c:\\files\\", "d:\\down\\"]),
    ("Uploads", ["c:\\upload\\", "d:\\up\\"]),
    ("Banner", ["Welcome to the Tolvane sample system", "Mail only, please"]),
    ("Overwrite", [""]),
    ("Sound", ["On", "Off"]),
    ("ShareCheck", ["Yes", "No"]),
    ("Screen", ["25", "43", "50"]),
    ("Snoop", ["\\pipe\\snoop"]),
    ("SysPage", ["5", "10"]),
    ("SyncDelay", ["2", "5"]),
    ("Zoom", ["On"]),
    ("BoxSize", ["4096"]),
    ("Password", ["1:234/5 SECRET", "2:250/300 HUSH"]),
    ("PollTries", ["10", "25"]),
    ("PollDelay", ["600", "1200"]),
    ("AutoBaud", [""]),
    ("Application", ["c:\\bbs\\run.bat"]),
    ("Hangup", ["ATH0|"]),
    ("Holiday", ["12-25", "01-01"]),
    ("NoWazoo", [""]),
    ("NoSEAlink", [""]),
    ("NetTic", ["c:\\tic\\"]),
    ("Inbound", ["c:\\inbound\\"]),
    ("Macro", ["1 ATDT5551212|", "2 ATH|"]),
    ("KnownInbound", ["c:\\known\\"]),
    ("Extern", ["c:\\bbs\\extern.bat"]),
    ("Timeout", ["45", "60"]),
    ("Unattended", [""]),
    ("Gong", [""]),
    ("Cursor", ["On"]),
    ("Hard38400", [""]),
    ("LockBaud", ["38400"]),
    ("CheckFile", ["Yes"]),
    ("ReadHold", ["Yes"]),
    ("Tranx", ["On"]),
    ("MaxReq", ["20 1000"]),
    ("Okfile", ["c:\\zido\\okfile.lst"]),
    ("About", ["c:\\zido\\about.txt"]),
    ("Answer", ["ATA|"]),
    ("ExtrnMail", ["255 EXTMAIL"]),
    ("NetMon", ["On"]),
    ("Incoming", ["c:\\incoming\\"]),
    ("AdjustTime", ["Yes"]),
    ("PrivNet", ["900"]),
]

COMMENTS = [
    "; {} settings follow",
    ";",
    "; ------------------------------------------------------------",
    "% generated line {}",
    "; Port {}: leave alone unless the modem changes",
    "%",
]

DIRECTORIES = ("mail/netmail", "mail/inbound", "mail/outbound", "mail/alt/netmail",
               "mail/alt/inbound", "mail/alt/outbound")
INCLUDE_NAMES = ("Modem.Inc", "Events.Inc", "Nodes.Inc", "Points.Inc")
DIRECTORY_KEYWORDS = ("NetMail", "NetFile", "Hold")
FILE_NAMES = ("Tolvane.Evt", "Tolvane.Cfg") + INCLUDE_NAMES


def passed_over_line(rng):
    roll = rng.random()
    if roll < 0.25:
        return rng.choice(COMMENTS).format(rng.randrange(1000))
    if roll < 0.27:
        return ""
    if roll < 0.2705:
        # A physical line longer than the 254 characters tolvctl reads.
        return "Banner " + "=" * rng.randrange(260, 600)
    keyword, values = rng.choice(PASSED_OVER)
    value = rng.choice(values)
    gap = " " * rng.randrange(1, 6)
    return keyword + gap + value if value else keyword


def address(rng, with_zone):
    net, node = rng.randrange(1, 4000), rng.randrange(1, 1000)
    text = "{}/{}".format(net, node)
    if with_zone:
        text = "{}:{}".format(rng.randrange(1, 7), text)
    if rng.random() < 0.2:
        text += ".{}".format(rng.randrange(1, 50))
    return text


def setting_line(rng):
    kind = rng.randrange(6)
    if kind == 0:
        return "System   Tolvane Sample System {}".format(rng.randrange(100))
    if kind == 1:
        return "Sysop    Jane Sysop {}".format(rng.randrange(100))
    if kind in (2, 3):
        keyword = "Address" if kind == 2 else "Aka"
        return "{} {}".format(keyword, address(rng, rng.random() < 0.7))
    if kind == 4:
        return "Zone     {}".format(rng.randrange(1, 7))
    return "Boss     {}".format(address(rng, False))


def directory_line(rng, keyword):
    name = rng.choice(DIRECTORIES).replace("/", rng.choice(("\\", "/")))
    return "{} {}{}".format(keyword, name, rng.choice(("", "\\")))


def body(rng, count, directory_lines):
    """`count` lines, `directory_lines` of them NetMail/NetFile/Hold lines."""
    lines = []
    spacing = count // directory_lines if directory_lines else 0
    for index in range(count):
        if spacing and index % spacing == spacing - 1 and directory_lines > 0:
            lines.append(directory_line(rng, DIRECTORY_KEYWORDS[directory_lines % 3]))
            directory_lines -= 1
        elif rng.random() < 0.02:
            lines.append(setting_line(rng))
        else:
            lines.append(passed_over_line(rng))
    return lines


def write_file(path, lines):
    with open(path, "wb") as out:
        out.write("".join(line + "\r\n" for line in lines).encode("ascii"))


def generate(total_lines, out_dir, seed):
    rng = random.Random(seed)
    os.makedirs(out_dir, exist_ok=True)
    for directory in DIRECTORIES:
        os.makedirs(os.path.join(out_dir, directory), exist_ok=True)

    # Fixed lines that make the configuration convert completely at any size:
    # names and an address up front, the three directories last.
    head = ["; Tolvane.Cfg: generated for the benchmark", "System   Tolvane Bench",
            "Sysop    Jane Sysop", "Address  2:250/300"]
    tail = ["NetMail  mail\\netmail\\", "NetFile  mail\\inbound", "Hold     mail/outbound/"]
    event_lines = max(1, total_lines // 20)
    include_lines = [max(1, total_lines // 10) for _ in INCLUDE_NAMES]
    cfg_lines = (total_lines - event_lines - sum(include_lines) - len(head) - len(tail)
                 - len(INCLUDE_NAMES))
    if cfg_lines < 0:
        raise SystemExit("generate.py: at least {} lines, please".format(total_lines - cfg_lines))

    # At most one directory line in 2,000, the three fixed ones included.
    budget = max(0, total_lines // 2000 - len(tail))
    sizes = [event_lines] + include_lines + [cfg_lines]
    shares = [budget * size // total_lines for size in sizes]

    write_file(os.path.join(out_dir, "Tolvane.Evt"), body(rng, event_lines, shares[0]))
    for name, count, share in zip(INCLUDE_NAMES, include_lines, shares[1:]):
        write_file(os.path.join(out_dir, name), body(rng, count, share))
    main = body(rng, cfg_lines, shares[-1])
    # Spread the Include lines through the file, depth first like the reader.
    step = max(1, len(main) // (len(INCLUDE_NAMES) + 1))
    for position, name in reversed(list(enumerate(INCLUDE_NAMES, start=1))):
        main.insert(min(len(main), position * step), "Include  " + name)
    write_file(os.path.join(out_dir, "Tolvane.Cfg"), head + main + tail)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--lines", type=int, required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--seed", type=int, default=8)
    args = parser.parse_args()
    generate(args.lines, args.out, args.seed)


if __name__ == "__main__":
    main()
