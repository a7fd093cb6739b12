"""Names resolved the way Win32 resolves them, on both legs: the current
drive (the drive whose directory holds the current directory), X:name on the
current drive, .. that stops at a drive's root, trailing periods and
blanks that are not part of a name, and the namespace prefixes: \\.\X:\
with the usual rules, \\?\X:\ taken as it stands."""

from typing import Dict, NamedTuple, Optional

from e2e import Case, INCOMPLETE, MAIL_SYS_SUCCESS, PRM_SUCCESS, error_stop, incomplete, summary


class IncludeRow(NamedTuple):
    name: str
    cwd: str
    files: dict
    system: str
    sysop: Optional[str]


# name, files, cwd, expected system and sysop; drive m: is the tree mdrive
# and n: the tree ndrive. A decoy beside each target shows a wrong reading.
INCLUDES = [
    # A leading separator is the root of the current drive, here m:.
    IncludeRow(name="rooted_name_on_current_drive", cwd="mdrive/work",
               files={"mdrive/work/Tolvane.Cfg": "Include \\inc.cfg\n",
                      "mdrive/inc.cfg": "System DriveRoot\n"}, system="DriveRoot", sysop=None),
    IncludeRow(name="rooted_name_in_drive_root", cwd="mdrive",
               files={"mdrive/Tolvane.Cfg": "Include /inc.cfg\n",
                      "mdrive/inc.cfg": "System DriveRoot\n"}, system="DriveRoot", sysop=None),
    # M:name on the current drive is relative to the current directory; on
    # another drive, to its root.
    IncludeRow(name="drive_relative_on_current_drive", cwd="mdrive/work",
               files={"mdrive/work/Tolvane.Cfg": "Include m:inc.cfg\nInclude n:inc.cfg\n",
                      "mdrive/work/inc.cfg": "System CurrentDirectory\n",
                      "mdrive/inc.cfg": "System Decoy\n",
                      "ndrive/inc.cfg": "Sysop OtherRoot\n"}, system="CurrentDirectory",
               sysop="OtherRoot"),
    # .. stops at the root of the current drive.
    IncludeRow(name="dotdot_stops_at_drive_root", cwd="mdrive",
               files={"mdrive/Tolvane.Cfg": "Include ..\\inc.cfg\nInclude "
                                            "..\\..\\work\\..\\two.cfg\n",
                      "inc.cfg": "System Decoy\n",
                      "mdrive/inc.cfg": "System DriveRoot\n",
                      "mdrive/two.cfg": "Sysop Twice\n"}, system="DriveRoot", sysop="Twice"),
    # Trailing periods and blanks of the last part go; of an inner part only
    # one trailing period goes.
    IncludeRow(name="trailing_periods_and_blanks", cwd=".",
               files={"Tolvane.Cfg": "Include inc.cfg. . .\nInclude sub.\\two.cfg\nInclude "
                                     "sub..\\inc.cfg\n",
                      "inc.cfg": "System Trimmed\n",
                      "sub/two.cfg": "Sysop InnerPeriod\n",
                      "sub/inc.cfg": "System Decoy\n"}, system="Trimmed", sysop="InnerPeriod"),
]


def include_case(name, cwd, files, system, sysop):
    return Case(name="drivepath." + name, files=files, cwd=cwd,
                dirs=["mdrive/work", "ndrive"], drives={"m": "mdrive", "n": "ndrive"},
                stdout=incomplete(system, sysop), status=1)


COMPLETE = ("System S\nSysop O\nAddress 1:2/3\n"
            "NetMail mail.\nNetFile \\mail\\inbound. \nHold m:hold\n")

CASES = [include_case(**row._asdict()) for row in INCLUDES] + [
    # The configuration directory is found through a rooted name; directory
    # names follow the same rules.
    Case(
        name="drivepath.rooted_config_dir_and_directories",
        files={"mdrive/conf/Tolvane.Cfg": COMPLETE},
        dirs=["mdrive/work/hold", "mdrive/work/mail", "mdrive/mail/inbound"],
        drives={"m": "mdrive"}, cwd="mdrive/work", env={"TOLVANE": "\\conf"},
        stdout=summary("S", "O", ["1:2/3.0"], "Mail.\\", "\\Mail\\Inbound.\\")
        + PRM_SUCCESS + MAIL_SYS_SUCCESS,
        check=lambda result: [result.read("mdrive/conf/" + name)
                              for name in ("Tolvane.Prm", "Mail.Sys")],
    ),
]

# Drive t: holds p1 with the mail tree and the Includes; a decoy beside each
# shows a wrong reading.
PREFIX_FILES = {
    "tdrive/p1/inc.cfg": "Sysop Prefixed\n",
    "tdrive/p1/mail./inc.cfg": "Sysop Literal\n",
    "tdrive/p1/mail/inc.cfg": "Sysop Decoy\n",
    "tdrive/inc.cfg": "Sysop Decoy\n",
    "tdrive/cfg/Tolvane.Cfg": "System InCfg\nSysop O\nAddress 1:2/3\n"
                              "NetMail \\\\.\\t:\\p1\\mail\\netmail\n"
                              "NetFile \\\\?\\T:\\p1\\mail\\inbound\nHold t:\\p1\\mail\\hold\n",
}
PREFIX_DIRS = ["tdrive/p1/mail/netmail", "tdrive/p1/mail/inbound", "tdrive/p1/mail/hold",
               "tdrive/p1/mail."]
PREFIX_NETMAIL = "\\\\.\\T:\\P1\\Mail\\Netmail\\"

WINE_LITERAL = ("Wine trims and resolves a \\\\?\\ name as it does any other, where Windows "
                "passes it on as it stands")


class PrefixRow(NamedTuple):
    name: str
    lines: str  # after System, Address and a NetMail line in the \\.\ form
    sysop: str
    skip_on: Dict[str, str] = {}


PREFIXES = [
    # \\.\ takes the usual rules: .. and the trailing period of a part.
    PrefixRow(name="device_form_with_the_usual_rules",
              lines="Include \\\\.\\t:\\p1\\mail.\\..\\inc.cfg\n", sysop="Prefixed"),
    PrefixRow(name="literal_form", lines="Include \\\\?\\T:\\P1\\INC.CFG\n", sysop="Prefixed"),
    # \\?\ takes the rest as it stands: mail. is a directory of its own,
    # and a name with .. or a trailing period is none.
    PrefixRow(name="literal_form_takes_names_as_they_stand",
              lines="Include \\\\?\\T:\\p1\\mail.\\inc.cfg\nInclude \\\\?\\T:\\p1\\mail\\..\\inc.cfg\n"
                    "Include \\\\?\\t:\\p1\\mail\\inc.cfg.\n",
              sysop="Literal", skip_on={"wine": WINE_LITERAL}),
]


def prefix_case(name, lines, sysop, skip_on):
    return Case(name="drivepath.namespace_prefix_" + name,
                files=dict(PREFIX_FILES, **{"Tolvane.Cfg": "System S\nAddress 1:2/3\n"
                                                           "NetMail \\\\.\\T:\\p1\\mail\\netmail\n"
                                                           + lines}),
                dirs=PREFIX_DIRS, drives={"t": "tdrive"},
                stdout=summary("S", sysop, ["1:2/3.0"], PREFIX_NETMAIL) + error_stop(INCOMPLETE),
                status=1, skip_on=skip_on)


CASES += [prefix_case(**row._asdict()) for row in PREFIXES] + [
    Case(
        name="drivepath.namespace_prefix_config_dir_and_directories",
        files=PREFIX_FILES, dirs=PREFIX_DIRS, drives={"t": "tdrive"},
        env={"TOLVANE": "\\\\?\\t:\\cfg"},
        stdout=summary("InCfg", "O", ["1:2/3.0"], PREFIX_NETMAIL, "\\\\?\\T:\\P1\\Mail\\Inbound\\")
        + PRM_SUCCESS + MAIL_SYS_SUCCESS,
        check=lambda result: [result.read("tdrive/cfg/" + name)
                              for name in ("Tolvane.Prm", "Mail.Sys")],
    ),
]
