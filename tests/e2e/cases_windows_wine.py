"""The Windows program where a byte-by-byte reading of names, a copy of the
old file's access rights or a guess at who holds a file gave the wrong
answer under Wine: two-byte code pages, names the code page cannot show and
held files. The mode bits of a replaced output: cases_wine_modes.py."""

import os
import re
from typing import Callable, NamedTuple

from e2e import (Case, DIRECTORIES, IN_USE, MAIL_SYS_SUCCESS, PRM_SUCCESS, WINDOWS_FILES as FILES,
                 WINDOWS_KEPT as KEPT, WINDOWS_NEW_PRM as new_prm, WINDOWS_SUMMARY as SUMMARY,
                 WINDOWS_WITH_OLD as WITH_OLD, all_of, error_stop, has_lines, holds, locks,
                 no_temporary, prm_held_and_indexer, release_prm_when_caught, scene_case, summary)
from records import mail_sys_fields

# Code page 932: ヂ is 83 61 and ア 83 41 (their second bytes are the
# letters a and A), 表 is 95 5C (a backslash), ソフト 83 5C 83 74 83 67.
JP = {"ヂ": b"\x83\x61", "ア": b"\x83\x41", "表": b"\x95\x5c", "ソフト": b"\x83\x5c\x83\x74\x83\x67"}
JAPANESE = "ja_JP.SJIS"
NATIVE_BYTES = {"native": "the native build takes every byte for a character of its own, and "
                           "every byte shows"}


def bytes_text(data: bytes) -> str:
    """Bytes as the cases' texts carry them (latin-1, one character a byte)."""
    return data.decode("latin-1")


def japanese_tree():
    """Drive t: with all four directories; Wine keeps Unix names in UTF-8."""
    dirs = ["tdrive/jp/" + name for name in JP]
    return dict(dirs=dirs, drives={"t": "tdrive"}, wine_locale=JAPANESE, skip_on=NATIVE_BYTES)


def jp(name: str) -> str:
    return "T:\\Jp\\" + bytes_text(JP[name]) + "\\"


def mail_sys_texts(netmail: str, netfile: str, relative: str = "Mail.Sys"):
    def check(result):
        fields = mail_sys_fields(result.read(relative))
        for what, got, want in (("netmail", fields["netmail"], netmail),
                                ("netfile", fields["netfile"], netfile)):
            want_bytes = want.encode("latin-1")
            assert got == want_bytes + bytes(80 - len(want_bytes)), \
                "%s field %r, expected %r" % (what, got, want_bytes)
    return check


JAPANESE_CONFIG = ("System X\nSysop Y\nAddress 2:250/301\n"
                   "NetMail t:\\jp\\" + bytes_text(JP["ヂ"]) + "\n"
                   "NetFile t:\\jp\\" + bytes_text(JP["表"]) + "\n"
                   "Hold t:\\jp\\" + bytes_text(JP["ソフト"]) + "\n")
JAPANESE_SUMMARY = summary("X", "Y", ["2:250/301.0"], jp("ヂ"), jp("表"))
# ポ is 83 7C: its second byte is |, which no name may hold.
PO = b"\x83\x7c"
PO_CONFIG = JAPANESE_CONFIG.replace(bytes_text(JP["ソフト"]), bytes_text(PO) + "\\hold")
OMEGA = "T:\\\u03a9mega"  # Ω, which code page 1252 shows as O at best
CWD_NOT_SHOWN = "the current directory holds a character that code page 1252 cannot show"
# Wine reads Unix names and the environment in the Unix locale's encoding.
UTF_8 = {"LC_ALL": "C.UTF-8"}


HELD_TEMPORARY = re.compile(
    r"\r\r\nUnable to open TOLVANE\.PRM\r\n  the temporary file .*\\\.tolvctl-[0-9a-f]{8}\.tmp "
    r"was held by another program\r\n$")


def temporary_named(result):
    text = result.stdout.decode("latin-1")
    summary_bytes = SUMMARY.replace("\n", "\r\n")
    assert text.startswith(summary_bytes), "standard output %r" % text
    assert HELD_TEMPORARY.match(text[len(summary_bytes):]), "standard output %r" % text


def hold_shown_in_932(result):
    text = result.stdout.decode("latin-1")
    hold = "T:\\Jp\\" + bytes_text(PO) + "\\Hold"
    line = "  Hold    '%s' exists, on this host %s  from Tolvane.Cfg:6\r\n" % (hold, hold)
    assert line in text and "cannot have" not in text, "standard output %r" % text


class HolderRow(NamedTuple):
    name: str
    start: Callable


HOLDERS = [
    HolderRow(name="held_sharing_delete", start=holds("Tolvane.Prm", "r", "rwd")),
    HolderRow(name="held_sharing_everything_with_write_access",
              start=holds("Tolvane.Prm", "rw", "rwd")),
    HolderRow(name="locked", start=locks("Tolvane.Prm")),
]

CASES = [
    # Why 1: two-byte characters keep their second byte, in directory
    # lines and in TOLVANE, although ア exists where ヂ would have become it.
    Case(name="windows.code_page_932_directory_names_keep_their_second_bytes",
         files={"Tolvane.Cfg": JAPANESE_CONFIG},
         stdout=JAPANESE_SUMMARY + PRM_SUCCESS + MAIL_SYS_SUCCESS,
         check=mail_sys_texts(jp("ヂ"), jp("表")), **japanese_tree()),
    Case(name="windows.code_page_932_tolvane_keeps_its_second_bytes",
         files={"tdrive/jp/表/Tolvane.Cfg": JAPANESE_CONFIG},
         env={"TOLVANE": "t:\\jp\\表"},  # Wine reads the Unix environment as UTF-8
         stdout=JAPANESE_SUMMARY + PRM_SUCCESS + MAIL_SYS_SUCCESS,
         check=mail_sys_texts(jp("ヂ"), jp("表"), "tdrive/jp/表/Mail.Sys"), **japanese_tree()),
    # tolvcheck reads such a name as tolvctl does: the second byte of ポ is
    # no | that would make it a name Windows cannot have.
    Case(name="windows.code_page_932_check_takes_no_second_byte_for_a_bar", program="tolvcheck",
         files={"Tolvane.Cfg": PO_CONFIG, "tdrive/jp/ポ/hold/.keep": ""}, stdout=None,
         check=hold_shown_in_932, **japanese_tree()),
    # Why 2: a name the code page cannot show stops the run before anything
    # is read or written, rather than using T:\Omega.
    Case(name="windows.tolvane_outside_the_code_page_stops_the_run",
         files={"odrive/Omega/Tolvane.Cfg": FILES["Tolvane.Cfg"],
                "odrive/\u03a9mega/Tolvane.Cfg": FILES["Tolvane.Cfg"]},
         drives={"t": "odrive"}, env=dict(UTF_8, TOLVANE=OMEGA), skip_on=NATIVE_BYTES,
         stdout=error_stop("TOLVANE holds a character that code page 1252 cannot show"),
         status=1, check=lambda result: _nothing_written(result, "odrive")),
    Case(name="windows.current_directory_outside_the_code_page_stops_the_run",
         files={"\u03a9mega/Tolvane.Cfg": FILES["Tolvane.Cfg"]}, cwd="\u03a9mega",
         env=UTF_8, skip_on=NATIVE_BYTES,
         stdout=error_stop("The current directory holds a character that code page 1252 "
                           "cannot show"),
         status=1, check=lambda result: _nothing_written(result, ".")),
    # tolvcheck finds the existing output there, shows no look-alike of the
    # directory and gives tolvctl's stop.
    Case(name="windows.current_directory_outside_the_code_page_checked", program="tolvcheck",
         files={"\u03a9mega/Tolvane.Cfg": FILES["Tolvane.Cfg"], "\u03a9mega/Tolvane.Prm": "x" * 765},
         cwd="\u03a9mega", env=UTF_8, skip_on=NATIVE_BYTES, status=1,
         check=has_lines(
             "  on this host: nowhere: " + CWD_NOT_SHOWN,
             "  tolvctl would stop with: The current directory holds a character that code page "
             "1252 cannot show",
             "  Tolvane.Prm: present; tolvctl would leave it as it is, Tolvane.Prm (on this host "
             "nowhere: " + CWD_NOT_SHOWN + ")")),
] + [
    # Why 4: held is "in use" whatever the holder shares or locks.
    scene_case("output_%s_is_in_use" % row.name, row.start, files=WITH_OLD,
               stdout=SUMMARY + error_stop("Unable to open TOLVANE.PRM") + IN_USE, status=1,
               check=KEPT)
    for row in HOLDERS
] + [
    # Why 5: an indexer holds the temporary file, while Tolvane.Prm itself is
    # free: the reason line names the temporary file.
    scene_case("held_temporary_is_named_in_the_reason", prm_held_and_indexer(2300),
               during=release_prm_when_caught, files=WITH_OLD, stdout=None, status=1,
               check=all_of(temporary_named, KEPT)),
]


def _nothing_written(result, folder):
    for name in ("Tolvane.Prm", "Mail.Sys"):
        for directory, _, names in os.walk(result.path(folder)):
            assert name not in names, "%s written in %s" % (name, directory)
