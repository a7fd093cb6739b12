"""Field-by-field reading of the two output files, for the checks."""

import struct

PRM_SIZE = 765
MAIL_SYS_SIZE = 174
PRM_RESERVED = [(1, 2), (122, 516), (528, 544), (552, 765)]
PRM_REFERENCES = {"netmail": 516, "netfile": 520, "hold": 524, "system": 544, "sysop": 548}


def prm_addresses(data: bytes):
    """The 15 slots as (zone, net, node, point), signed."""
    return [struct.unpack_from("<4h", data, 2 + 8 * slot) for slot in range(15)]


def check_prm(data: bytes, addresses=None):
    assert len(data) == PRM_SIZE, "Tolvane.Prm is %d bytes" % len(data)
    assert data[0] == 16, "version byte %d" % data[0]
    for start, end in PRM_RESERVED:
        assert data[start:end] == bytes(end - start), "reserved bytes %d-%d not zero" % (start, end - 1)
    for name, offset in PRM_REFERENCES.items():
        value = struct.unpack_from("<I", data, offset)[0]
        assert value != 0, "reference field %s is zero" % name
    if addresses is not None:
        slots = prm_addresses(data)
        expected = list(addresses) + [(0, 0, 0, 0)] * (15 - len(addresses))
        assert slots == expected, "address slots %r, expected %r" % (slots, expected)


def mail_sys_fields(data: bytes):
    assert len(data) == MAIL_SYS_SIZE, "Mail.Sys is %d bytes" % len(data)
    node, = struct.unpack_from("<h", data, 0)
    net, alt_node, alt_net = struct.unpack_from("<3h", data, 168)
    return {
        "node": node, "net": net, "alt_node": alt_node, "alt_net": alt_net,
        "reserved": data[2:8], "netmail": data[8:88], "netfile": data[88:168],
    }


def text_field(text: str) -> bytes:
    raw = text.encode("latin-1")
    return raw + bytes(80 - len(raw))


def check_mail_sys(data: bytes, node, net, alt_node, alt_net, netmail, netfile):
    fields = mail_sys_fields(data)
    got = (fields["node"], fields["net"], fields["alt_node"], fields["alt_net"])
    assert got == (node, net, alt_node, alt_net), \
        "node/net/alt_node/alt_net %r, expected %r" % (got, (node, net, alt_node, alt_net))
    assert fields["reserved"] == bytes(6), "bytes 2-7 not zero"
    assert fields["netmail"] == text_field(netmail), "netmail field %r" % fields["netmail"]
    assert fields["netfile"] == text_field(netfile), "netfile field %r" % fields["netfile"]
