"""Names Windows cannot have are not names on either leg: device names are
never configuration files or directories, names with a forbidden character
do not exist, and a name that ends in a separator is never a file."""

from typing import NamedTuple

from e2e import Case, DEFAULT_ADDRESS, INCOMPLETE, directory_warning, error_stop, summary

DECOY = "System Decoy\n"


def include_case(name, include, decoy_file):
    # The decoy is a plain file of that name: reading it would set System.
    return Case(
        name="winname.include_" + name,
        files={"Tolvane.Cfg": "Include %s\nSysop O\n" % include, decoy_file: DECOY},
        stdout=summary(None, "O", [DEFAULT_ADDRESS]) + error_stop(INCOMPLETE), status=1)


class IncludeRow(NamedTuple):
    name: str
    include: str
    decoy_file: str


# (case name, the Include line's name, the plain file that must not be read)
INCLUDES = [
    IncludeRow(name="con", include="CON", decoy_file="CON"),
    IncludeRow(name="con_with_extension", include="Con.Inc", decoy_file="Con.Inc"),
    IncludeRow(name="nul_lower_case", include="nul.txt", decoy_file="nul.txt"),
    IncludeRow(name="conin", include="CONIN$", decoy_file="CONIN$"),
    IncludeRow(name="device_with_trailing_period", include="aux.log.", decoy_file="aux.log"),
    IncludeRow(name="below_forbidden_character", include="a|b\\inc.cfg", decoy_file="a|b/inc.cfg"),
    # A name that ends in a separator names a directory, whatever is there.
    IncludeRow(name="trailing_backslash", include="inc1\\", decoy_file="inc1"),
    IncludeRow(name="trailing_slash", include="inc1/", decoy_file="inc1"),
    IncludeRow(name="trailing_period_and_backslash", include="inc1.\\", decoy_file="inc1"),
]


def netmail_case(name, value, directory, shown):
    return Case(
        name="winname.netmail_" + name,
        files={"Tolvane.Cfg": "Sysop O\nNetMail %s\n" % value},
        dirs=[directory],
        stdout=directory_warning(shown) + summary(None, "O", [DEFAULT_ADDRESS])
        + error_stop(INCOMPLETE), status=1)


class NetmailRow(NamedTuple):
    name: str
    value: str
    directory: str
    shown: str


# (case name, the NetMail value, the directory that is there, the name shown)
NETMAILS = [
    NetmailRow(name="device_name", value="aux", directory="aux", shown="Aux"),
    NetmailRow(name="device_name_with_extension", value="prn.dir", directory="prn.dir",
               shown="Prn.Dir"),
    NetmailRow(name="vertical_bar", value="a|b", directory="a|b", shown="A|B"),
    NetmailRow(name="less_than", value="in<box", directory="in<box", shown="In<Box"),
]

CASES = ([include_case(**row._asdict()) for row in INCLUDES]
         + [netmail_case(**row._asdict()) for row in NETMAILS]) + [
    # Only the last part of a name can be a device: a directory above it is
    # looked up like any other.
    Case(name="winname.include_below_device_directory",
         files={"Tolvane.Cfg": "Include com1\\inc.cfg\nSysop O\n",
                "com1/inc.cfg": "System Below\n"},
         stdout=summary("Below", "O", [DEFAULT_ADDRESS]) + error_stop(INCOMPLETE), status=1),
]
