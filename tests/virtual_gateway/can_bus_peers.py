"""Other nodes of the virtual CAN bus for its tests: python-can's socketcand interface (a client
written elsewhere) and plain sockets for what python-can cannot send.

    can_bus_peers.py SCENARIO PORT

Prints what it saw, one fact a line, and "done" at the end; any failed expectation ends it
with a traceback and exit code 1. Every wait is bounded.
"""
import logging
import re
import socket
import sys
import threading
import time

import can

# python-can warns on stderr about "< rtr ... >" messages it does not parse
logging.getLogger("can").setLevel(logging.ERROR)

HOST = "127.0.0.1"
FRAME = re.compile(rb"< frame ([0-9A-F]+) (\d+)\.(\d{6}) ([0-9A-F]*) >\n")


def bus(port):
    return can.Bus(interface="socketcand", channel="can0", host=HOST, port=port)


def expect(bus_, arbitration_id, data, timeout=5.0):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        message = bus_.recv(timeout=max(0.0, end - time.monotonic()))
        if message is None:
            break
        if message.arbitration_id == arbitration_id and bytes(message.data) == bytes(data):
            return message
    raise AssertionError(f"frame {arbitration_id:X} {bytes(data).hex()} did not come")


def expect_all(bus_, ids, timeout=5.0):
    missing = set(ids)
    end = time.monotonic() + timeout
    while missing and time.monotonic() < end:
        message = bus_.recv(timeout=max(0.0, end - time.monotonic()))
        if message is not None:
            missing.discard(message.arbitration_id)
    assert not missing, f"frames {sorted(missing)} did not come"


def silent(bus_, timeout=0.3):
    message = bus_.recv(timeout=timeout)
    assert message is None, f"unexpected frame {message}"


class Raw:
    """A client on a plain socket."""

    def __init__(self, port, rcvbuf=None):
        self.sock = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        if rcvbuf:
            self.sock.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, rcvbuf)
        self.sock.settimeout(5.0)
        self.sock.connect((HOST, port))
        self.buffer = b""

    def send(self, text):
        self.sock.sendall(text if isinstance(text, bytes) else text.encode("ascii"))

    def read_until(self, pattern, timeout=5.0):
        """Reads until pattern (bytes) is in what came; returns all of it and keeps the rest."""
        end = time.monotonic() + timeout
        while pattern not in self.buffer:
            self.sock.settimeout(max(0.01, end - time.monotonic()))
            chunk = self.sock.recv(65536)
            if not chunk:
                raise AssertionError(f"closed before {pattern!r}; got {self.buffer!r}")
            self.buffer += chunk
        upto = self.buffer.index(pattern) + len(pattern)
        seen, self.buffer = self.buffer[:upto], self.buffer[upto:]
        return seen

    def join(self):
        assert self.read_until(b"< hi >") == b"< hi >"
        self.send("< open can0 >")
        assert self.read_until(b"< ok >") == b"< ok >"
        self.send("< rawmode >")
        assert self.read_until(b"< ok >") == b"< ok >"

    def close(self):
        self.sock.close()


def relay(port):
    a, b = bus(port), bus(port)
    c, d = Raw(port), Raw(port)
    c.join()
    d.join()
    time.sleep(0.2)  # past the quiet time after rawmode
    print("ready", flush=True)
    # the gateway's frame reaches every client
    for peer in (a, b):
        expect(peer, 0x701, b"\x05")
    seen = c.read_until(b" >\n")
    match = FRAME.fullmatch(seen)
    assert match and match.group(1) == b"701" and match.group(4) == b"05", seen
    assert abs(int(match.group(2)) - time.time()) < 60, seen
    print("gateway frame seen", flush=True)

    # python-can to python-can and to the plain client, not back to the sender
    a.send(can.Message(arbitration_id=0x123, data=[0x11, 0x22, 0x33], is_extended_id=False))
    expect(b, 0x123, b"\x11\x22\x33")
    seen = c.read_until(b" >\n")
    match = FRAME.fullmatch(seen)
    assert match and match.group(1) == b"123" and match.group(4) == b"112233", seen
    silent(a)
    print("frame relayed", flush=True)

    # 29-bit identifier, bytes of one digit, and a remote frame, from the plain client
    c.send("< send 1ABCDEF0 2 aa b >")
    for peer in (a, b):
        expect(peer, 0x1ABCDEF0, b"\xaa\x0b")
    c.send("< send 7FF 3 R >")
    # another plain client sees all of it, the remote frame as "< rtr ... >"
    seen = d.read_until(b" 3 >\n")
    assert re.fullmatch(rb"< frame 701 \d+\.\d{6} 05 >\n< frame 123 \d+\.\d{6} 112233 >\n"
                        rb"< frame 1ABCDEF0 \d+\.\d{6} AA0B >\n< rtr 7FF \d+\.\d{6} 3 >\n",
                        seen), seen
    # python-can cannot read remote frames: they are skipped, the next frame still comes
    a.send(can.Message(arbitration_id=0x124, data=[], is_extended_id=False))
    expect(b, 0x124, b"")
    print("extended and remote passed", flush=True)
    for peer in (a, b):
        peer.shutdown()
    c.close()
    d.close()


def hostile(port):
    a, b = bus(port), bus(port)
    g = Raw(port)
    assert g.read_until(b"< hi >") == b"< hi >"
    # answered one by one, each with an error, the connection kept
    bad = [
        "hello world\n",
        "< send 123 1 00 >",  # before rawmode
        "< rawmode >",  # before open
        "< open can1 >",
        "< >",
        "< bogus 1 2 >",
    ]
    for line in bad:
        g.send(line)
        seen = g.read_until(b" >")
        assert seen.startswith(b"< error "), (line, seen)
    g.send("< open can0 >")
    assert g.read_until(b" >") == b"< ok >"
    g.send("< rawmode >")
    assert g.read_until(b" >") == b"< ok >"
    bad_sends = [
        "< send 123 9 00 00 00 00 00 00 00 00 00 >",
        "< send 123 2 00 >",
        "< send 800000000 0 >",
        "< send 20000000 0 >",
        "< send XYZ 1 00 >",
        "< send 123 1 100 >",
        "< send 123 1 R R >",
        "< send >",
    ]
    for line in bad_sends:
        g.send(line)
        seen = g.read_until(b" >")
        assert seen.startswith(b"< error "), (line, seen)
    print("errors answered", flush=True)

    # a line of 1 MB: one error, nothing kept, the client goes on
    g.send(b"x" * (1 << 20) + b"\n")
    assert g.read_until(b" >").startswith(b"< error ")
    g.send(b"<" + b"y" * (1 << 20) + b">")
    assert g.read_until(b" >").startswith(b"< error ")
    g.send("< send 321 1 07 >")
    expect(a, 0x321, b"\x07")
    expect(b, 0x321, b"\x07")
    print("long lines refused", flush=True)

    # 20 MB of one unfinished message: memory must not grow with it (the test measures)
    print("flooding", flush=True)
    chunk = b"<" + b"z" * (1 << 20)
    for _ in range(20):
        g.send(chunk)
    g.send(b">")
    assert g.read_until(b" >").startswith(b"< error ")
    print("flooded", flush=True)

    # the others were never disturbed
    a.send(can.Message(arbitration_id=0x100, data=[1, 2], is_extended_id=False))
    expect(b, 0x100, b"\x01\x02")
    print("others served", flush=True)
    for peer in (a, b):
        peer.shutdown()
    g.close()


def sluggard(port):
    total = 30000
    lazy = Raw(port, rcvbuf=4096)
    lazy.join()
    reader = Raw(port)
    reader.join()
    sender = Raw(port)
    sender.join()
    time.sleep(0.2)
    counted = [0]

    def read_all():
        data = b""
        end = time.monotonic() + 30
        while counted[0] < total and time.monotonic() < end:
            reader.sock.settimeout(1.0)
            try:
                chunk = reader.sock.recv(1 << 16)
            except socket.timeout:
                continue
            if not chunk:
                break
            data += chunk
            cut = data.rfind(b">") + 1
            counted[0] += data[:cut].count(b"< frame ")
            data = data[cut:]

    thread = threading.Thread(target=read_all)
    thread.start()
    line = b"< send 222 8 1 2 3 4 5 6 7 8 >"
    # 25 000 frames a second: a reader keeps up, also in a sanitizer build
    for _ in range(total // 250):
        sender.send(line * 250)
        time.sleep(0.01)
    thread.join()
    print(f"reader got {counted[0]}", flush=True)
    # the one that never read was closed: what it has is followed by the end
    lazy.sock.settimeout(10)
    try:
        while lazy.sock.recv(1 << 16):
            pass
    except ConnectionResetError:
        pass
    print("lazy closed", flush=True)
    for peer in (reader, sender, lazy):
        peer.close()


def churn(port):
    a, b = bus(port), bus(port)
    joined = [bus(port) for _ in range(40)]
    half = []
    for i in range(60):
        r = Raw(port)
        if i % 3 == 1:
            r.send("< open can0 >< rawm")  # leaves in the middle of a message
        elif i % 3 == 2:
            r.join()
        half.append(r)
    time.sleep(0.2)
    for i, peer in enumerate(joined):
        peer.send(can.Message(arbitration_id=0x300 + i, data=[i], is_extended_id=False))
    expect_all(a, [0x300 + i for i in range(len(joined))])
    for peer in joined:
        peer.shutdown()
    for r in half:
        r.close()
    print("100 came and went", flush=True)
    a.send(can.Message(arbitration_id=0x555, data=[5], is_extended_id=False))
    expect(b, 0x555, b"\x05")
    print("others served", flush=True)
    for peer in (a, b):
        peer.shutdown()


def bootup(port):
    """Resets node 1 (the gateway's, as the test project has it) and sees its boot-up."""
    master = bus(port)
    time.sleep(0.2)
    master.send(can.Message(arbitration_id=0x000, data=[0x81, 1], is_extended_id=False))
    expect(master, 0x701, b"\x00")
    print("boot-up seen", flush=True)
    master.shutdown()


def e2e(port):
    """A CANopen master beside the gateway's node 5: reset it, start it, then take its transmit
    PDO 0x185 (OUT 20, 21) and send it receive PDO 0x205 (IN 10, 11)."""
    master = bus(port)
    time.sleep(0.2)
    master.send(can.Message(arbitration_id=0x000, data=[0x81, 5], is_extended_id=False))
    expect(master, 0x705, b"\x00")
    print("boot-up seen", flush=True)
    master.send(can.Message(arbitration_id=0x000, data=[0x01, 5], is_extended_id=False))
    # entering operational sends the transmit PDO once, OUT still zero
    expect(master, 0x185, b"\x00\x00")
    print("ready", flush=True)
    # the test publishes 4660 (0x1234) to the subscribe row writing OUT 20, 21
    expect(master, 0x185, b"\x34\x12", timeout=10)
    print("transmit PDO carried the MQTT value", flush=True)
    master.send(can.Message(arbitration_id=0x205, data=[0x78, 0x56], is_extended_id=False))
    print("receive PDO sent", flush=True)
    master.shutdown()


def nmt(command, node):
    return can.Message(arbitration_id=0x000, data=[command, node], is_extended_id=False)


def frame_of(arbitration_id, hex_bytes):
    return can.Message(arbitration_id=arbitration_id, data=bytes.fromhex(hex_bytes),
                       is_extended_id=False)


def next_on(bus_, arbitration_id, timeout=5.0):
    """The next frame with this identifier, skipping the others (heartbeats, PDOs)."""
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        message = bus_.recv(timeout=max(0.0, end - time.monotonic()))
        if message is not None and message.arbitration_id == arbitration_id:
            return message
    raise AssertionError(f"no frame {arbitration_id:X} within {timeout} s")


def silent_on(bus_, arbitration_id, timeout):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        message = bus_.recv(timeout=max(0.0, end - time.monotonic()))
        assert message is None or message.arbitration_id != arbitration_id, \
            f"unexpected frame {message}"


def expect_first(bus_, frames, timeout=5.0):
    """The first frame of each identifier (the others skipped) carries the bytes given in hex."""
    missing = dict(frames)
    end = time.monotonic() + timeout
    while missing and time.monotonic() < end:
        message = bus_.recv(timeout=max(0.0, end - time.monotonic()))
        if message is not None and message.arbitration_id in missing:
            want = bytes.fromhex(missing.pop(message.arbitration_id))
            assert bytes(message.data) == want, f"{message}: not {want.hex(' ')}"
    assert not missing, f"frames {missing} did not come"


def sdo(master, node, request, response, timeout=5.0, forbid=None):
    """One SDO request to the gateway's server and the answer it must give, both as hex; no
    frame `forbid` may come before the answer."""
    master.send(frame_of(0x600 + node, request))
    end = time.monotonic() + timeout
    while True:
        message = master.recv(timeout=max(0.0, end - time.monotonic()))
        assert message is not None, f"{request}: no answer"
        assert message.arbitration_id != forbid, f"{request}: unexpected {message}"
        if message.arbitration_id == 0x580 + node:
            break
    got = bytes(message.data)
    assert got == bytes.fromhex(response), f"{request}: got {got.hex(' ')}, not {response}"


def pdos(port):
    """Node 5 beside a master: transmit PDO 0x185 (OUT 20, 21) every 100 ms, 0x285 (the same
    bytes) only on change; object 0x2100:01 writes OUT 20, 21; receive PDO 0x205 into IN 10,
    11, read back as object 0x2000:01."""
    master = bus(port)
    time.sleep(0.2)
    silent_on(master, 0x185, 0.4)  # pre-operational: no PDO
    master.send(nmt(0x01, 5))
    # entering operational sends both once, then 0x185 every 100 ms and 0x285 no more
    stamps, on_change = [], []
    end = time.monotonic() + 10.0
    while time.monotonic() < end:
        message = master.recv(timeout=max(0.0, end - time.monotonic()))
        if message is None:
            break
        if message.arbitration_id == 0x185:
            assert bytes(message.data) == b"\x00\x00", message
            if not stamps:
                end = time.monotonic() + 2.05
            stamps.append(message.timestamp)
        elif message.arbitration_id == 0x285:
            on_change.append(bytes(message.data))
    assert on_change == [b"\x00\x00"], on_change
    assert len(stamps) > 10, stamps
    assert stamps[0] > 1e9, stamps  # the bus's time, not a count
    mean = (stamps[-1] - stamps[0]) / (len(stamps) - 1)
    print(f"mean period {mean * 1000:.1f} ms over {len(stamps)} frames", flush=True)
    assert abs(mean - 0.1) <= 0.02, stamps

    # a download changes OUT 20, 21: the on-change PDO carries it at once, the timed one next
    master.send(frame_of(0x605, "2B 00 21 01 34 12 00 00"))
    expect_first(master, {0x585: "60 00 21 01 00 00 00 00", 0x285: "34 12"})
    expect(master, 0x185, b"\x34\x12", timeout=2.0)
    # the same bytes again are no change
    sdo(master, 5, "2B 00 21 01 34 12 00 00", "60 00 21 01 00 00 00 00", forbid=0x285)
    silent_on(master, 0x285, 0.4)
    sdo(master, 5, "2F 00 21 01 35 00 00 00", "80 00 21 01 10 00 07 06")
    print("on change seen", flush=True)

    # a receive PDO of the wrong length is ignored, the right one lands in IN 10, 11
    master.send(frame_of(0x205, "99"))
    master.send(frame_of(0x205, "78 56"))
    sdo(master, 5, "40 00 20 01 00 00 00 00", "4B 00 20 01 78 56 00 00")
    print("receive PDO in IN", flush=True)

    # stopped: no PDO, no SDO answer
    master.send(nmt(0x02, 5))
    expect(master, 0x705, b"\x04", timeout=3.0)
    silent_on(master, 0x185, 0.4)
    master.shutdown()


def sdo_server(port):
    """A master reading and writing node 5's objects: the table objects 0x2000 (read rows, IN
    10, 11 = 34 12 and IN 12 ... 15 = 01 02 03 04), 0x2100:01 (write row, OUT 30 ... 33),
    0x2101:01 (write row, OUT 34), the identity 0x1018 and the product name 0x1008; SDO
    time-out 300 ms."""
    master = bus(port)
    time.sleep(0.2)
    cases = [
        # table objects
        ("40 00 20 01 00 00 00 00", "4B 00 20 01 34 12 00 00"),
        ("40 00 20 02 00 00 00 00", "43 00 20 02 01 02 03 04"),
        ("40 00 20 00 00 00 00 00", "4F 00 20 00 02 00 00 00"),
        ("23 00 21 01 78 56 34 12", "60 00 21 01 00 00 00 00"),
        ("40 00 21 01 00 00 00 00", "43 00 21 01 78 56 34 12"),
        ("2F 01 21 01 AB 00 00 00", "60 01 21 01 00 00 00 00"),
        ("22 01 21 01 CD 00 00 00", "60 01 21 01 00 00 00 00"),  # no size given
        ("40 01 21 01 00 00 00 00", "4F 01 21 01 CD 00 00 00"),
        # identity: entries, vendor 0, product code 318, revision 0, serial 0
        ("40 18 10 00 00 00 00 00", "4F 18 10 00 04 00 00 00"),
        ("40 18 10 01 00 00 00 00", "43 18 10 01 00 00 00 00"),
        ("40 18 10 02 00 00 00 00", "43 18 10 02 3E 01 00 00"),
        ("40 18 10 03 00 00 00 00", "43 18 10 03 00 00 00 00"),
        ("40 18 10 04 00 00 00 00", "43 18 10 04 00 00 00 00"),
        # the product name, 24 bytes, in four segments with the toggle bit alternating
        ("40 08 10 00 00 00 00 00", "41 08 10 00 18 00 00 00"),
        ("60 00 00 00 00 00 00 00", "00 43 6F 6E 76 65 72 74"),  # Convert
        ("70 00 00 00 00 00 00 00", "10 65 72 20 43 41 4E 6F"),  # er CANo
        ("60 00 00 00 00 00 00 00", "00 70 65 6E 20 2F 20 4D"),  # pen / M
        ("70 00 00 00 00 00 00 00", "19 51 54 54 00 00 00 00"),  # QTT, last
        # aborts
        ("40 00 30 00 00 00 00 00", "80 00 30 00 00 00 02 06"),  # object does not exist
        ("23 00 30 01 01 00 00 00", "80 00 30 01 00 00 02 06"),
        ("40 00 20 05 00 00 00 00", "80 00 20 05 11 00 09 06"),  # sub-index does not exist
        ("40 18 10 05 00 00 00 00", "80 18 10 05 11 00 09 06"),
        ("2B 00 21 01 01 02 00 00", "80 00 21 01 10 00 07 06"),  # length does not match
        ("23 01 21 01 01 02 03 04", "80 01 21 01 10 00 07 06"),
        ("2B 00 20 01 01 02 00 00", "80 00 20 01 02 00 01 06"),  # write to read-only
        ("23 18 10 01 01 00 00 00", "80 18 10 01 02 00 01 06"),
        ("A0 00 20 01 00 00 00 00", "80 00 20 01 01 00 04 05"),  # unknown command: block
        ("60 00 00 00 00 00 00 00", "80 00 00 00 01 00 04 05"),  # a segment, no transfer
        ("40 08 10 00 00 00 00 00", "41 08 10 00 18 00 00 00"),  # toggle not alternated
        ("60 00 00 00 00 00 00 00", "00 43 6F 6E 76 65 72 74"),
        ("60 00 00 00 00 00 00 00", "80 08 10 00 00 00 03 05"),
    ]
    for request, response in cases:
        sdo(master, 5, request, response)
    print(f"{len(cases)} requests answered", flush=True)
    # a segmented upload the master leaves: SDO protocol time-out after 300 ms
    sdo(master, 5, "40 08 10 00 00 00 00 00", "41 08 10 00 18 00 00 00")
    started = time.monotonic()
    got = bytes(next_on(master, 0x585, timeout=5.0).data)
    assert got == bytes.fromhex("80 08 10 00 00 00 04 05"), got.hex(" ")
    waited = time.monotonic() - started
    assert waited >= 0.25, waited
    print("time-out abort seen", flush=True)
    master.shutdown()


def sdo_client(port):
    """Node 10 answers the gateway's uploads of its 0x2000:01 (BEEF three times, then 1234);
    node 11 never answers, so the gateway aborts its request for 0x2001:00 after the time-out."""
    peer = bus(port)
    answered = 0
    aborted = False
    end = time.monotonic() + 10
    while (answered < 6 or not aborted) and time.monotonic() < end:
        message = peer.recv(timeout=max(0.0, end - time.monotonic()))
        if message is None:
            break
        data = bytes(message.data)
        if message.arbitration_id == 0x60A and data[0] == 0x40:
            assert data == bytes.fromhex("40 00 20 01 00 00 00 00"), data.hex(" ")
            value = "EF BE" if answered < 3 else "34 12"
            peer.send(frame_of(0x58A, f"4B 00 20 01 {value} 00 00"))
            answered += 1
        elif message.arbitration_id == 0x60A:
            # a request made before this peer joined the bus, given up
            assert data == bytes.fromhex("80 00 20 01 00 00 04 05"), data.hex(" ")
        elif message.arbitration_id == 0x60B:
            if data == bytes.fromhex("80 01 20 00 00 00 04 05"):
                aborted = True
            else:
                assert data == bytes.fromhex("40 01 20 00 00 00 00 00"), data.hex(" ")
    assert answered >= 6 and aborted, (answered, aborted)
    print(f"answered {answered}, abort seen", flush=True)
    peer.shutdown()


if __name__ == "__main__":
    scenario, port = sys.argv[1], int(sys.argv[2])
    {"relay": relay, "hostile": hostile, "sluggard": sluggard, "churn": churn, "e2e": e2e,
     "bootup": bootup, "pdos": pdos, "sdo_server": sdo_server,
     "sdo_client": sdo_client}[scenario](port)
    print("done", flush=True)
