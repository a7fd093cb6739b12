"""tolvcheck on large inputs: each kind of finding keeps its first 20 and
counts the rest, with nothing of a dropped one on another, and a name that
comes back line after line is looked up on the host once."""

import shutil

from e2e import (Case, DIRECTORY_LINES, DRIVES, MAIL_DIRS, findings, native_text, report_of,
                 tolvctl_agrees)

HEAD = "System S\nSysop O\nAddress 2:250/300\n"
MISSING = 25
CAPPED = HEAD + "Hold m:\\missing\n" * MISSING + "NetMial m:\\mail\\netmail\n" + DIRECTORY_LINES


def check_capped(result):
    text = native_text(result.stdout).split("\n")
    line = "  Tolvane.Cfg:%d: NetMial is not a keyword; did you mean NetMail?" % (4 + MISSING)
    assert line in text, "no line %r in:\n%s" % (line, "\n".join(text))
    assert any(line.startswith("  and %d more finding" % (MISSING - 20)) for line in text), \
        "\n".join(text)
    _, document = report_of(result)
    assert findings(document) == ["missing_directory"] * 20 + ["near_keyword"], findings(document)
    assert document["findings_count"] == MISSING + 1, document["findings_count"]
    assert all(len(f["message"]) < 200 for f in document["findings"]), document["findings"]
    tolvctl_agrees(result, document)


REPEATED = 1000
STRACE = shutil.which("strace")


def looked_up_once(result):
    """Under strace, the calls that name the repeated directory: a few to
    map and test it, not some for every line."""
    trace = result.path("trace.txt")
    again = result.run("tolvcheck", wrapper=[STRACE, "-f", "-o", trace, "-e",
                                             "trace=%file,%stat"])
    assert again.status == 0, again.status
    with open(trace) as source:
        calls = [line for line in source if "outbound" in line.lower()]
    assert len(calls) <= 5, "%d calls for %d lines:\n%s" % (len(calls), REPEATED,
                                                          "".join(calls[:12]))


CASES = [
    Case(name="check.findings_past_the_cap_are_counted_and_dropped_whole",
         program="tolvcheck", files={"Tolvane.Cfg": CAPPED}, dirs=MAIL_DIRS, drives=DRIVES,
         check=check_capped),
    Case(name="check.directory_line_repeated_is_looked_up_once",
         program="tolvcheck",
         files={"Tolvane.Cfg": HEAD + "NetMail mail\\netmail\nNetFile mail\\inbound\n"
                + "Hold mail\\outbound\n" * REPEATED},
         dirs=["mail/netmail", "mail/inbound", "mail/outbound"],
         # LeakSanitizer cannot run under a tracer.
         env={"ASAN_OPTIONS": "detect_leaks=0"},
         skip_on=dict({"wine": "strace follows the native program; Wine's calls are its own"},
                      **({} if STRACE else {"native": "strace is not installed"})),
         check=looked_up_once),
]
