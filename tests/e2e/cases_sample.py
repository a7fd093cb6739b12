"""The sample configuration, and the plainest runs."""

from e2e import (Case, DEFAULT_ADDRESS, INCOMPLETE, MAIL_SYS_SUCCESS, PRM_SUCCESS, SampleFiles,
                 error_stop, expect_absent, summary)
from records import check_mail_sys, check_prm


def check_sample(result):
    prm = result.read("Tolvane.Prm")
    check_prm(prm, addresses=[(2, 31012, 12, 0), (3, 634, 70, 0), (2, 250, 301, 0)])
    check_mail_sys(result.read("Mail.Sys"), node=12, net=31012, alt_node=70, alt_net=634,
                   netmail="Mail\\Netmail\\", netfile="Mail\\Inbound\\")


CASES = [
    Case(
        name="sample.converts_completely",
        files=SampleFiles(),
        dirs=["mail/netmail", "mail/inbound", "mail/outbound"],
        stdout=summary("Tolvane Sample Point", "Jane Sysop",
                       ["2:31012/12.0", "3:634/70.0", "2:250/301.0"],
                       "Mail\\Netmail\\", "Mail\\Inbound\\") + PRM_SUCCESS + MAIL_SYS_SUCCESS,
        check=check_sample,
    ),
    Case(
        name="sample.without_directories_is_incomplete",
        files=SampleFiles(),
        stdout=("Directory 'Mail\\Netmail' does not exist!\n"
                "  Tolvane may fail to execute properly because of this!\n"
                "Directory 'Mail\\Inbound' does not exist!\n"
                "  Tolvane may fail to execute properly because of this!\n"
                "Directory 'Mail/Outbound' does not exist!\n"
                "  Tolvane may fail to execute properly because of this!\n"
                + summary("Tolvane Sample Point", "Jane Sysop",
                          ["2:31012/12.0", "3:634/70.0", "2:250/301.0"])
                + error_stop(INCOMPLETE)),
        status=1,
        check=expect_absent("Tolvane.Prm", "Mail.Sys"),
    ),
    Case(
        name="run.no_files_at_all",
        stdout=summary(addresses=[DEFAULT_ADDRESS]) + error_stop(INCOMPLETE),
        status=1,
    ),
]
