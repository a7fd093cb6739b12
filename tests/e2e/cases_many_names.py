"""Many names looked up in one large directory: a name that is missing is
found missing without reading the directory again for each one."""

import os

from e2e import Case, DEFAULT_ADDRESS, INCOMPLETE, directory_warning, error_stop, summary

COUNT = 20000


def make_many(root):
    many = os.path.join(root, "many")
    os.makedirs(many)
    for number in range(COUNT):
        open(os.path.join(many, "f%d" % number), "wb").close()


CASES = [
    # Each NetMail line names a missing entry of many/, which holds as many
    # files; the last line names one of them in another case, a file.
    Case(
        name="lookup.missing_names_in_large_directory",
        files={"Tolvane.Cfg": "Sysop O\n"
               + "".join("NetMail many\\x%d\n" % number for number in range(COUNT))
               + "NetMail MANY\\F7\n"},
        setup=make_many,
        stdout="".join(directory_warning("Many\\X%d" % number) for number in range(COUNT))
        + directory_warning("Many\\F7")
        + summary(None, "O", [DEFAULT_ADDRESS]) + error_stop(INCOMPLETE),
        status=1, timeout=5.0,
        skip_on={"wine": "Wine itself takes minutes over 20,000 missing names in one directory"},
    ),
]
