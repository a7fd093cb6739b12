"""tolvcheck against tolvctl on random configurations: the outcome it
reports is the one tolvctl comes to (complete, or the same stop message),
every warning tolvctl prints is among its findings, the fields it decodes
are the bytes tolvctl writes, and what it reports as stored is what is
stored."""

import json
import random
import struct

from e2e import Case, RANDOM_DIRS as DIRS, native_text, random_line
from records import PRM_SIZE, mail_sys_fields, prm_addresses

SEEDS = range(1, 31)
def configuration(seed):
    rng = random.Random(seed)
    in_tolvane = rng.random() < 0.3
    folder = "mdrive/cfg/" if in_tolvane else ""
    includes = ["One.Inc", "Two.Inc", "Missing.Inc", "Tolvane.Cfg", "m:\\cfg\\One.Inc"]
    files = {}
    complete_tail = ["System S", "Sysop O", "NetMail m:\\mail\\netmail",
                     "NetFile m:\\mail\\inbound", "Hold m:\\mail\\hold"]
    names = ["Tolvane.Cfg", "One.Inc", "Two.Inc"] + (["Tolvane.Evt"] if rng.random() < 0.6 else [])
    for name in names:
        lines = [random_line(rng, includes) for _ in range(rng.randrange(0, 14))]
        if name == "Tolvane.Cfg" and rng.random() < 0.5:
            lines += complete_tail
        files[folder + name] = "".join(line + rng.choice(["\n", "\r\n"]) for line in lines)
    env = {"TOLVANE": "m:\\cfg"} if in_tolvane else {}
    return files, env, folder


def check_against_tolvctl(folder):
    def check(result):
        report = json.loads(native_text(result.stdout))
        outcome = report["outcome"]
        assert result.status == (0 if outcome["complete"] else 1), result.status

        converted = result.run("tolvctl")
        assert (converted.status == 0) == outcome["complete"], \
            "tolvctl exited %d, the report says complete=%r" % (converted.status,
                                                                outcome["complete"])
        if not outcome["complete"]:
            ending = b"\r\r\n" + outcome["stop_message"].encode("latin-1") + b"\r\n"
            if outcome["stop_reason"]:
                ending += b"  " + outcome["stop_reason"].encode("latin-1") + b"\r\n"
            assert converted.stdout.endswith(ending), \
                "tolvctl ended %r, the report says %r" % (converted.stdout[-150:], ending)
            assert not result.exists(folder + "Tolvane.Prm")

        messages = [finding["message"] for finding in report["findings"]]
        for line in converted.stdout.decode("latin-1").split("\r\n"):
            if line.startswith(("Illegal zone:", "Directory '", "Include loop:")) or (
                    line.startswith("Address ") and " ignored: " in line):
                assert any(m.startswith(line) for m in messages) or report["findings_count"] > len(
                    messages), "tolvctl's warning %r is not among the findings" % line
        if not outcome["complete"]:
            return

        prm = result.read(folder + "Tolvane.Prm")
        mail_sys = result.read(folder + "Mail.Sys")
        assert len(prm) == PRM_SIZE
        slots = prm_addresses(prm)
        main = report["addresses"]["main"]["as_stored"]
        assert slots[0] == (main["zone"], main["net"], main["node"], main["point"]), slots[0]
        for slot in report["addresses"]["slots"]:
            stored = slot["address"]
            assert slots[slot["slot"]] == (stored["zone"], stored["net"], stored["node"],
                                           stored["point"]), slot
        settings = {s["name"]: s["value"] for s in report["settings"]}
        fields = mail_sys_fields(mail_sys)
        assert fields["netmail"].rstrip(b"\0") == settings["NetMail"].encode("latin-1")
        assert fields["netfile"].rstrip(b"\0") == settings["NetFile"].encode("latin-1")

        dumped = result.run("tolvcheck", ["--json", "--dump", folder + "Tolvane.Prm",
                                          folder + "Mail.Sys"])
        assert dumped.status == 0, dumped.stderr
        control, system = json.loads(native_text(dumped.stdout))["dump"]
        decoded = {f["name"]: f for f in control["fields"] if "address" in f}
        for index, address in enumerate(slots):
            got = decoded["addresses[%d]" % index]["address"]
            assert (got["zone"], got["net"], got["node"], got["point"]) == address
        for field in system["fields"]:
            if "number" in field and field["name"] != "reserved":
                assert field["number"] == struct.unpack_from("<h", mail_sys, field["offset"])[0]
            if "text" in field:
                raw = mail_sys[field["offset"]:field["offset"] + field["size"]]
                assert field["text"].encode("latin-1") == raw.split(b"\0")[0]

        again = result.run("tolvcheck", ["--json"])
        states = [e["state"] for e in json.loads(native_text(again.stdout))["existing_outputs"]]
        assert states == ["up_to_date", "up_to_date"], states
    return check


def property_case(seed):
    files, env, folder = configuration(seed)
    return Case(name="check_property.random_configuration_%02d" % seed, program="tolvcheck",
                args=["--json"], files=files, dirs=DIRS, drives={"m": "mdrive"}, env=env,
                status=None, check=check_against_tolvctl(folder))


CASES = [property_case(seed) for seed in SEEDS]
