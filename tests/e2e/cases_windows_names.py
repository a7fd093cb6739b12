"""Names Windows cannot have are not names on either leg: device names are
never configuration files or directories, names with a forbidden character
do not exist, and a name that ends in a separator is never a file."""

from e2e import Case, DEFAULT_ADDRESS, INCOMPLETE, directory_warning, error_stop, summary

DECOY = "System Decoy\n"


def include_case(name, include, decoy_file):
    # The decoy is a plain file of that name: reading it would set System.
    return Case(
        name="winname.include_" + name,
        files={"Tolvane.Cfg": "Include %s\nSysop O\n" % include, decoy_file: DECOY},
        stdout=summary(None, "O", [DEFAULT_ADDRESS]) + error_stop(INCOMPLETE), status=1)


# (case name, the Include line's name, the plain file that must not be read)
INCLUDES = [
    ("con", "CON", "CON"),
    ("con_with_extension", "Con.Inc", "Con.Inc"),
    ("nul_lower_case", "nul.txt", "nul.txt"),
    ("conin", "CONIN$", "CONIN$"),
    ("device_with_trailing_period", "aux.log.", "aux.log"),
    ("below_forbidden_character", "a|b\\inc.cfg", "a|b/inc.cfg"),
    # A name that ends in a separator names a directory, whatever is there.
    ("trailing_backslash", "inc1\\", "inc1"),
    ("trailing_slash", "inc1/", "inc1"),
    ("trailing_period_and_backslash", "inc1.\\", "inc1"),
]


def netmail_case(name, value, directory, shown):
    return Case(
        name="winname.netmail_" + name,
        files={"Tolvane.Cfg": "Sysop O\nNetMail %s\n" % value},
        dirs=[directory],
        stdout=directory_warning(shown) + summary(None, "O", [DEFAULT_ADDRESS])
        + error_stop(INCOMPLETE), status=1)


# (case name, the NetMail value, the directory that is there, the name shown)
NETMAILS = [
    ("device_name", "aux", "aux", "Aux"),
    ("device_name_with_extension", "prn.dir", "prn.dir", "Prn.Dir"),
    ("vertical_bar", "a|b", "a|b", "A|B"),
    ("less_than", "in<box", "in<box", "In<Box"),
]

CASES = ([include_case(*row) for row in INCLUDES]
         + [netmail_case(*row) for row in NETMAILS]) + [
    # Only the last part of a name can be a device: a directory above it is
    # looked up like any other.
    Case(name="winname.include_below_device_directory",
         files={"Tolvane.Cfg": "Include com1\\inc.cfg\nSysop O\n",
                "com1/inc.cfg": "System Below\n"},
         stdout=summary("Below", "O", [DEFAULT_ADDRESS]) + error_stop(INCOMPLETE), status=1),
]
