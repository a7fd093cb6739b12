"""What a new user runs into on a fresh clone, one row each: tolvctl with
--help converts like a plain run, a title-cased directory finds the entry
of that spelling, and tolvcheck names the cause where it used to name the
symptom: the sample's relative directories from another directory, a Linux
path on a mapped drive, a byte-order mark, a line that leaves a setting
unset; and the JSON report carries "fix first"."""

import os
import subprocess

from e2e import (CHECK_BASE, Case, DRIVES, MAIL_DIRS, NATIVE_DRIVES, agrees, all_of, has_lines,
                 native_text, new_prm, report_of)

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


def sample_elsewhere(root):
    """The sample below drive T:, its mail directories made; the run is
    from another directory."""
    source = os.path.join(os.environ["TOLVCTL_SOURCE_DIR"], "examples", "sample")
    sample = os.path.join(root, "tdrive", "sample")
    os.makedirs(sample)
    for name in os.listdir(source):
        with open(os.path.join(source, name), "rb") as src, \
                open(os.path.join(sample, name), "wb") as out:
            out.write(src.read())
    for directory in ("mail/netmail", "mail/inbound", "mail/outbound"):
        os.makedirs(os.path.join(sample, directory))
    os.makedirs(os.path.join(root, "elsewhere"))


def relative_directory_named(result):
    _, document = report_of(result)
    relative = [f for f in document["findings"] if f["kind"] == "relative_directory"]
    assert [f["origin"]["line"] for f in relative] == [18, 19, 20], relative
    assert relative[0]["message"].startswith(
        "NetMail mail\\netmail\\ is relative, so tolvctl looks for it below the current "
        "directory, where it does not exist; below the configuration directory it is "
        "T:\\Sample\\Mail\\Netmail"), relative[0]["message"]
    assert relative[0]["message"].endswith(
        ": run tolvctl in the configuration directory, or write the directory in full"), relative
    fix = document["outcome"]["first_to_fix"]
    assert fix.endswith(relative[0]["message"] + "; that is why tolvctl lacks the netmail "
                        "directory: 'Mail\\Netmail' (T:\\Sample\\Tolvane.Cfg:18) does not "
                        "exist"), fix
    text = native_text(result.stdout).split("\n")
    assert "  fix first: " + fix in text, "the text report's fix first is not the JSON's"


def finds_the_title_cased_entry(result):
    """NetMail ZIDO is tested as Zido: with both spellings there, Zido."""
    assert b"Net Mailpath Zido\\\r\n" in result.stdout, result.stdout
    _, document = report_of(result)
    netmail = [d for d in document["directories"] if d["keyword"] == "NetMail"][0]
    assert os.path.samefile(netmail["host_path"], result.path("Zido")), netmail


def bom_command_removes_the_mark(result):
    """The command that the byte-order mark's finding gives, run in a
    shell, leaves a file that tolvctl reads."""
    _, document = report_of(result)
    message = [f for f in document["findings"] if f["kind"] == "byte_order_mark"][0]["message"]
    command = message.split("; on this host, ", 1)[1].rsplit(" removes the mark", 1)[0]
    assert command == "sed -i '1s/^\\xEF\\xBB\\xBF//' 'Tolvane.Cfg'", command
    subprocess.run(["sh", "-c", command], cwd=result.root, check=True)
    assert result.read("Tolvane.Cfg").startswith(b"System S\n"), result.read("Tolvane.Cfg")
    assert result.run("tolvctl").status == 0


def no_command_on_windows(result):
    _, document = report_of(result)
    message = [f for f in document["findings"] if f["kind"] == "byte_order_mark"][0]["message"]
    assert "on this host" not in message, message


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
    Case(name="tried.sample_from_elsewhere_names_the_configuration_directory",
         program="tolvcheck", drives={"t": "tdrive"}, setup=sample_elsewhere, cwd="elsewhere",
         env={"TOLVANE": "t:\\sample"}, status=1,
         check=all_of(relative_directory_named, agrees)),
    Case(name="tried.byte_order_mark_advice_gives_a_command",
         program="tolvcheck", dirs=MAIL_DIRS, drives=DRIVES, status=1,
         files={"Tolvane.Cfg": b"\xef\xbb\xbf" + CHECK_BASE.encode()},
         skip_on={"wine": "Windows has no sed; the advice there is to save the file again"},
         check=bom_command_removes_the_mark),
    Case(name="tried.byte_order_mark_advice_on_windows_is_to_save_again",
         program="tolvcheck", dirs=MAIL_DIRS, drives=DRIVES, status=1,
         files={"Tolvane.Cfg": b"\xef\xbb\xbf" + CHECK_BASE.encode()},
         skip_on={"native": "the native build gives a command"}, check=no_command_on_windows),
    Case(name="tried.a_line_that_leaves_a_setting_unset_is_named_so",
         program="tolvcheck", dirs=MAIL_DIRS, drives=DRIVES, status=1,
         files={"Tolvane.Cfg": CHECK_BASE + "Hold\nHold m:\\nothere\n"},
         check=all_of(has_lines("  Hold       not set: Tolvane.Cfg:8 leaves it unset",
                                "      overrides Tolvane.Cfg:7, which left it unset",
                                "      overrides 'M:\\Mail\\Hold\\' from Tolvane.Cfg:6"),
                      agrees)),
]
