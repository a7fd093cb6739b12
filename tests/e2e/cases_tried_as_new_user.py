"""What a new user runs into on a fresh clone, one row each: tolvctl with
--help converts like a plain run, a title-cased directory finds the entry
of that spelling, and tolvcheck names the cause where it used to name the
symptom."""

import os

from e2e import (CHECK_BASE, Case, DRIVES, MAIL_DIRS, NATIVE_DRIVES, agrees, all_of, new_prm,
                 native_text, report_of)

COMPLETE = CHECK_BASE


def converts_like_a_plain_run(result):
    """The same output as a run without arguments, and both files new."""
    new_prm()(result)
    assert len(result.read("Mail.Sys")) == 174, "Mail.Sys was not replaced"
    plain = result.run("tolvctl", [])
    assert (plain.stdout, plain.status) == (result.stdout, result.status), (
        "tolvctl --help printed %r, a plain run %r" % (result.stdout, plain.stdout))


def leading_separator_tree(root):
    """F: is the node's directory, and the NetMail line names the node's
    Linux path: the root of F: comes first."""
    with open(os.path.join(root, "node", "Tolvane.Cfg"), "w") as out:
        out.write("System S\nSysop O\nAddress 2:250/300\nNetMail %s/node/mail/netmail\n"
                  "NetFile f:\\mail\\inbound\nHold f:\\mail\\hold\n" % root)


def fix_first_is_the_leading_separator(result):
    lines = native_text(result.stdout).split("\n")
    fix = [line for line in lines if line.startswith("  fix first: ")]
    assert len(fix) == 1, lines
    assert fix[0].startswith("  fix first: Tolvane.Cfg:4: NetMail %s/node/mail/netmail starts "
                             "with /, which tolvctl reads as the root of the current drive, F: "
                             % result.root), fix[0]
    assert fix[0].endswith("name it with its drive letter; that is why tolvctl lacks the "
                           "netmail directory: '%s/Node/Mail/Netmail' (Tolvane.Cfg:4) does not "
                           "exist" % result.root.title()), fix[0]


def finds_the_title_cased_entry(result):
    """NetMail ZIDO is tested as Zido: with both spellings there, Zido."""
    assert b"Net Mailpath Zido\\\r\n" in result.stdout, result.stdout
    _, document = report_of(result)
    netmail = [d for d in document["directories"] if d["keyword"] == "NetMail"][0]
    assert os.path.samefile(netmail["host_path"], result.path("Zido")), netmail


CASES = [
    Case(name="tried.tolvctl_help_converts_and_replaces_both_files",
         args=["--help"], dirs=MAIL_DIRS, drives=DRIVES,
         files={"Tolvane.Cfg": COMPLETE.replace("Address 2:250/300", "Address 2:250/301"),
                "Tolvane.Prm": b"old", "Mail.Sys": b"old"},
         stdout=None, check=converts_like_a_plain_run),
    Case(name="tried.title_casing_finds_the_entry_of_that_spelling",
         dirs=["ZIDO", "Zido", "inbound", "hold"],
         files={"Tolvane.Cfg": "System S\nSysop O\nAddress 2:250/301\nNetMail ZIDO\n"
                               "NetFile inbound\nHold hold\n"},
         skip_on={"wine": "Wine takes the first of two spellings in its own order"},
         check=finds_the_title_cased_entry),
    Case(name="tried.fix_first_is_the_leading_separator_not_the_missing_directory",
         program="tolvcheck", dirs=["node/mail/netmail", "node/mail/inbound", "node/mail/hold"],
         drives={"f": "node"}, cwd="node", setup=leading_separator_tree, status=1,
         skip_on={"wine": NATIVE_DRIVES},
         check=all_of(fix_first_is_the_leading_separator, agrees)),
]
