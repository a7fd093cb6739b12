"""Random configuration trees for the differential runs: the lines of every
keyword, good and bad, in Tolvane.Cfg, Tolvane.Evt and Includes, under a
Tolvane directory or in the current one, with older outputs beside them.
The hostile form adds what a reader can trip on: every kind of line end,
byte-order marks, NUL bytes, end-of-file marks, long lines, near-miss and
keyword-like words, indented keywords, comments, Include loops."""

import os
import re

OUTPUTS = ("Tolvane.Prm", "Mail.Sys")

# The old outputs' modes: those Wine can keep exactly, those it narrows (a
# documented difference: never wider in any class), and read-only ones.
OLD_MODES = (0o600, 0o644, 0o640, 0o604, 0o606, 0o660, 0o664, 0o666, 0o755, 0o700, 0o602,
             0o460, 0o406, 0o064, 0o222, 0o200, 0o020, 0o002, 0o444, 0o400)
DIRECTORIES = ["mail/netmail", "mail/inbound", "mail/Hold", "Mail Box", "cfg", "cfg/inc",
               "a.b", "deep/er/still"]
WORDS = ["mail", "MAIL", "netmail", "inbound", "hold", "cfg", "Mail Box", "a.b", "deep",
         "er", "still", "missing", ".", "..", "inc", "x*", "y?", "con", "nul.txt"]
KEYWORDS = ["System", "Sysop", "Address", "Aka", "Point", "Zone", "Boss", "PrivateNet",
            "NetMail", "NetFile", "Hold", "Include"]


# A setup that converts, which the random lines after it may spoil.
COMPLETE = ["System Differential", "Sysop Jane Sysop", "Address 2:250/301",
            "NetMail m:\\mail\\netmail", "NetFile m:\\mail\\inbound", "Hold m:\\mail\\hold"]


def existing_directory(rng):
    name = rng.choice(DIRECTORIES)
    name = "".join(c.upper() if rng.random() < 0.3 else c for c in name)
    separator = rng.choice(["\\", "/"])
    return (rng.choice(["m:\\", "M:/", "m:", "\\"]) + name.replace("/", separator)
            + rng.choice(["", "\\", " ", "/"]))


def directory_value(rng):
    if rng.random() < 0.5:
        return existing_directory(rng)
    start = rng.choice(["m:\\", "M:/", "\\", "", "m:", "q:\\", "..\\", "./"])
    parts = [rng.choice(WORDS) for _ in range(rng.randrange(0, 4))]
    separator = rng.choice(["\\", "/"])
    value = start + separator.join(parts)
    return value + rng.choice(["", "", "\\", "/", " ", "\t", "\\\\", ". "])


def address_value(rng):
    numbers = [str(rng.choice([0, 1, 2, 250, 301, 65535, 70000, -1, rng.randrange(99999)]))
               for _ in range(4)]
    forms = ["%s:%s/%s.%s", "%s:%s/%s", "%s/%s", "%s", "%s:%s", "x%s", "%s:%s/%s.%sjunk"]
    form = rng.choice(forms)
    return form % tuple(numbers[:form.count("%s")])


def value_of(rng, keyword, includes):
    if keyword in ("NetMail", "NetFile", "Hold"):
        return directory_value(rng)
    if keyword in ("Address", "Aka", "Point", "Boss"):
        return address_value(rng)
    if keyword in ("Zone", "PrivateNet"):
        return rng.choice(["0", "1", "2", "250", "65536", "-3", "x", ""])
    if keyword == "Include":
        return rng.choice(includes + ["missing.inc", "m:\\cfg\\inc\\a.inc", "cfg\\inc\\A.INC"])
    return rng.choice(["Jane Sysop", "", "  Blanks  ", "Caf\xe9 M\xe4il", "x" * 90])


def line(rng, includes):
    keyword = rng.choice(KEYWORDS)
    spelled = rng.choice([keyword, keyword.upper(), keyword.lower()])
    glue = rng.choice([" ", "  ", "\t", " \t", ""])
    text = spelled + glue + value_of(rng, keyword, includes)
    if rng.random() < 0.05:
        text = rng.choice([";", " ", "#", ""]) + text
    if rng.random() < 0.02:
        text += "z" * rng.randrange(250, 300)
    return text


def configuration(rng):
    """The files of one case: relative path under the root -> bytes."""
    includes = ["a.inc", "B.Inc"]
    files = {}
    with_tolvane = rng.random() < 0.3
    place = "mdrive/cfg/" if with_tolvane else "work/"
    names = ["Tolvane.Evt", "Tolvane.Cfg"] + includes
    for name in names:
        if name != "Tolvane.Cfg" and rng.random() < 0.3:
            continue
        lines = [line(rng, includes) for _ in range(rng.randrange(0, 6))]
        if name == "Tolvane.Cfg" and rng.random() < 0.75:
            lines = COMPLETE + lines
        end = rng.choice(["\n", "\r\n", "\n", "\r"])
        text = end.join(lines) + rng.choice([end, "", end + "\x1a trailing"])
        folder = place if name.startswith("Tolvane") else rng.choice([place, "mdrive/cfg/inc/"])
        files[folder + name] = text.encode("latin-1")
    for output in OUTPUTS:
        if rng.random() < 0.4:
            files[place + output] = b"an older " + output.encode() + b"\n"
    modes = {place + output: rng.choice(OLD_MODES) for output in OUTPUTS
             if place + output in files}
    env = {"TOLVANE": rng.choice(["m:\\cfg", "M:/CFG/", "m:\\cfg\\ "])} if with_tolvane else {}
    return files, modes, env, place


def lay_out(root, files, modes):
    for directory in DIRECTORIES:
        os.makedirs(os.path.join(root, "mdrive", directory), exist_ok=True)
    os.makedirs(os.path.join(root, "work"), exist_ok=True)
    for relative, data in files.items():
        path = os.path.join(root, relative)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as handle:
            handle.write(data)
    for relative, mode in modes.items():
        os.chmod(os.path.join(root, relative), mode)


LINE_ENDS = [b"\n", b"\r\n", b"\r", b"\r\r\n", b"\n", b"\r\n"]
MARKS = [b"\xef\xbb\xbf", b"\xff\xfe", b"\xfe\xff", b"\xef\xbb"]
KEYWORD_LIKE = ["Systems", "SysopName", "Addressbook", "Akas", "Pointer", "Zones", "Bossy",
                "PrivateNetwork", "NetMailPath", "NetFiles", "Holding", "Includes",
                "NetMail" + "x" * 40, "Baud", "Port", "Busy", "Zoom", "Banner"]


def near_miss(rng, keyword):
    """The keyword with one slip of the hand: letters swapped, dropped,
    doubled or changed, in any case."""
    letters = list(keyword)
    at = rng.randrange(len(letters))
    slip = rng.randrange(4)
    if slip == 0 and at + 1 < len(letters):
        letters[at], letters[at + 1] = letters[at + 1], letters[at]
    elif slip == 1 and len(letters) > 1:
        del letters[at]
    elif slip == 2:
        letters.insert(at, letters[at])
    else:
        letters[at] = rng.choice("aeiouxyzAEIOU")
    word = "".join(letters)
    return rng.choice([word, word.upper(), word.lower()])


def hostile_line(rng, includes):
    """One line, as bytes, of the kinds a reader can trip on."""
    kind = rng.randrange(12)
    if kind == 0:
        return (near_miss(rng, rng.choice(KEYWORDS)) + rng.choice([" ", "\t"])
                + value_of(rng, "System", includes)).encode("latin-1")
    if kind == 1:
        return (rng.choice([" ", "  ", "\t", " \t"]) + line(rng, includes)).encode("latin-1")
    if kind == 2:
        return rng.choice([b";", b"%", b"#", b" ;", b"\t%"]) + line(rng, includes).encode("latin-1")
    if kind == 3:
        return rng.choice([b"", b" ", b"\t", b"  \t  "])
    if kind == 4:
        return rng.choice(MARKS) + line(rng, includes).encode("latin-1")
    if kind == 5:
        text = line(rng, includes).encode("latin-1")
        cut = rng.randrange(len(text) + 1)
        return text[:cut] + rng.choice([b"\0", b"\0\0", b"\0x"]) + text[cut:]
    if kind == 6:
        return (rng.choice(KEYWORDS) + " " + "v" * rng.choice([240, 253, 254, 255, 256, 300,
                                                              4096, 70000])).encode("latin-1")
    if kind == 7:
        return (rng.choice(KEYWORD_LIKE) + rng.choice([" ", "\t", ""])
                + value_of(rng, "System", includes)).encode("latin-1")
    if kind == 8:
        return ("Include " + rng.choice(["Tolvane.Cfg", "a.inc", "B.Inc", "cfg", "..\\work",
                                         "m:\\cfg\\inc\\B.Inc", " a.inc ", "a.inc\t; note"])
                ).encode("latin-1")
    if kind == 9:
        return bytes(rng.randrange(256) for _ in range(rng.randrange(1, 40))).replace(
            b"\n", b"").replace(b"\r", b"")
    if kind == 10:
        return (rng.choice(KEYWORDS) + " Caf\xe9 \xff\xfe" + "\x80" * 3).encode("latin-1")
    return rng.choice([b"ab", b"a", b"Sy", b"Ne", b"Ho", b"In", b"Zo"])


def hostile_configuration(rng):
    """A configuration, then each file of lines broken up: hostile lines put
    in, and each line given a line end of its own."""
    files, modes, env, place = configuration(rng)
    includes = ["a.inc", "B.Inc"]
    for name in sorted(files):
        if name.endswith(OUTPUTS):
            continue
        lines = re.split(rb"\r\n|\n|\r", files[name])
        # An end-of-file mark that ends the file stays at its end.
        tail = lines.pop() if lines[-1].startswith(b"\x1a") else None
        for _ in range(rng.randrange(0, 10)):
            lines.insert(rng.randrange(len(lines) + 1), hostile_line(rng, includes))
        if rng.random() < 0.05:
            # An end-of-file mark, in a line or on its own: the rest is not read.
            lines.insert(rng.randrange(len(lines) + 1), rng.choice([b"\x1a", b"Sys\x1aop x"]))
        # A file of LF or CR LF lines, or of every line end at once (a CR
        # alone ends no line, and joins two).
        ends = rng.choice([[b"\n"], [b"\r\n"], LINE_ENDS])
        data = b"".join(text + rng.choice(ends) for text in lines)
        if name.endswith("Tolvane.Cfg") and rng.random() < 0.5:
            # Settings that convert after all, so that more trees write.
            data += b"".join(text.encode("latin-1") + rng.choice(ends) for text in COMPLETE)
        if tail is not None:
            data += tail
        elif rng.random() < 0.3:
            data = data.rstrip(b"\r\n")
        if rng.random() < 0.1:
            data = rng.choice(MARKS) + data
        files[name] = data
    if rng.random() < 0.3:
        # Includes that include each other, and one of the Tolvane files.
        files[place + "a.inc"] = b"Include B.Inc\r\nAka 2:250/302\r\n"
        files[place + "B.Inc"] = rng.choice([b"Include a.inc\n", b"Include Tolvane.Cfg\n",
                                             b"Include B.Inc\n", b"Hold m:\\mail\\hold\n"])
    return files, modes, env, place
