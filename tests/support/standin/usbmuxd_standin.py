"""A stand-in for the USB multiplexing daemon and the iPhones behind it, for tests.

Start it with the launcher beside this file; it prints one JSON line once it listens and serves
until its standard input closes (or SIGTERM):

    python3 tests/support/standin/run_standin.py --dir "$(mktemp -d)" --config config.json
    # {"socket": ".../usbmuxd.sock", "record": ".../record.jsonl", "certs": ".../certs"}

From Python: StandIn(config, folder).start() answers the same three paths; stop() ends it.
C++ tests use tests/support/usbmuxd_standin.h. Nothing here is committed key material: the
certificates are made by openssl in the certificate folder ("--certs", else FOLDER/certs), once
per folder: stand-ins sharing a folder take turns making a set and then reuse it.

The daemon answers ListDevices, ReadPairRecord and Connect. Behind a Connect to port 62078 each
device speaks lockdown (GetValue, StartSession with its TLS upgrade, StartService); behind a
Connect to a port that StartService gave, the diagnostics relay (IORegistry, Goodbye).

Config, every member optional:
  "devices": list of devices, each with
      "device_id" (5), "udid" ("00008030-…"), "connection" ("USB", "Network" or any text),
      "network_address" (hex of the NetworkAddress data; none when left out),
      "pair_record": "pem" | "base64" | "der" (how the certificates are stored) | null (none),
      "host_key": "pem" | "public_first" (a PUBLIC KEY section before the key) | "none",
      "cert_set": "sha256" (P-256 keys) | "sha1" (SHA-1-signed RSA-1024),
      "record_device_cert": the leaf that the record holds as DeviceCertificate ("device"),
      "presents": the leaf the device shows in TLS (the record's by default); leaves are
          "device", "second" (another leaf of the root), "expired" (a leaf of the root that
          expired) and "rogue" (a leaf of another root),
      "values": {domain ("" for none): {key: value}}, what GetValue answers,
      "battery": the AppleSmartBattery registry dictionary (null: the relay has none),
      "relay_tls": whether the relay expects TLS (true),
      "session_ssl": what StartSession answers as EnableSessionSSL (true)
  "replies": {name: reply dictionary} replacing an answer; name is a MessageType, a lockdown
      request, "GetValue:<key>", "GetValue@<domain>" or a relay request. "$format": "binary"
      sends that reply as a binary list; "$xml": text sends that text as the body, as it stands
      (for what the property-list library cannot write, such as an integer beyond 64 bits);
      "$header": [version, message, tag] sets the daemon header's other fields.
  "format": "binary" sends every reply as a binary property list.
  "faults": list of {"at": name as in "replies" or "tls" (the handshake), "kind": ...}, each used
      once: "cut" (half a message, then the connection closes), "huge" (a length of 4 MiB + 1,
      the first beyond the client's limit, and no body), "short" (a daemon header whose
      length is below 16), "silent" (no answer; the connection stays open); with "device_id"
      it is used only on a message to or about that device (Connect, ReadPairRecord, and what
      its lockdown service and relay receive).
JSON values stand for property-list values; {"$data": hex} is data, {"$date": seconds since
2001-01-01} a date.

The record (JSON lines): {"conn", "channel": "usbmuxd" | "lockdown" | "relay", "dir": "in" |
"out", "tls", "raw": hex of the whole message, "plist": the body} for every message, and
{"conn", "event": "sni", "name"} or {"conn", "event": "tls_failed", "error"} for handshakes.
"""

import concurrent.futures
import datetime
import fcntl
import json
import os
import plistlib
import socket
import ssl
import struct
import subprocess
import threading

LOCKDOWN_PORT = 62078
EPOCH_2001 = datetime.datetime(2001, 1, 1)
LEAVES = ("host", "device", "second", "expired", "rogue")


def to_plist(value):
    """A JSON value of the config as a property-list value."""
    if isinstance(value, dict):
        if set(value) == {"$data"}:
            return bytes.fromhex(value["$data"])
        if set(value) == {"$date"}:
            return EPOCH_2001 + datetime.timedelta(seconds=value["$date"])
        return {k: to_plist(v) for k, v in value.items() if not k.startswith("$")}
    if isinstance(value, list):
        return [to_plist(v) for v in value]
    return value


def to_json(value):
    """A property-list value as JSON for the record."""
    if isinstance(value, bytes):
        return {"$data": value.hex()}
    if isinstance(value, datetime.datetime):
        return {"$date": (value - EPOCH_2001).total_seconds()}
    if isinstance(value, dict):
        return {k: to_json(v) for k, v in value.items()}
    if isinstance(value, list):
        return [to_json(v) for v in value]
    return value


class Certificates:
    """Roots, host and device leaves made with openssl, one set per signature kind."""

    def __init__(self, folder):
        self.folder = folder
        self.lock = threading.Lock()
        self.made = set()

    def path(self, cert_set, name, kind="pem"):
        return os.path.join(self.folder, cert_set, f"{name}.{kind}")

    def der(self, cert_set, name):
        self.ensure(cert_set)
        out = subprocess.run(["openssl", "x509", "-in", self.path(cert_set, name), "-outform",
                              "DER"], check=True, capture_output=True).stdout
        return out

    def read(self, cert_set, name, kind="pem"):
        self.ensure(cert_set)
        with open(self.path(cert_set, name, kind), "rb") as f:
            return f.read()

    def ensure(self, cert_set):
        with self.lock:
            if cert_set in self.made:
                return
            os.makedirs(self.folder, exist_ok=True)
            # Other stand-ins may share the folder: one makes the set, the others wait for it.
            with open(os.path.join(self.folder, f"{cert_set}.lock"), "w") as lock:
                fcntl.flock(lock, fcntl.LOCK_EX)
                done = os.path.join(self.folder, f"{cert_set}.done")
                if not os.path.exists(done):
                    self._make(cert_set)
                    open(done, "w").close()
            self.made.add(cert_set)

    def _run(self, *args):
        subprocess.run(["openssl", *args], check=True, capture_output=True)

    def _make(self, cert_set):
        folder = os.path.join(self.folder, cert_set)
        os.makedirs(folder, exist_ok=True)
        if cert_set == "sha1":
            md, newkey = "sha1", ["-newkey", "rsa:1024"]
        else:
            md, newkey = "sha256", ["-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256"]
        with concurrent.futures.ThreadPoolExecutor() as pool:
            list(pool.map(lambda root: self._make_root(cert_set, root, md, newkey),
                          ("root", "rogue_root")))
            list(pool.map(lambda item: self._make_leaf(cert_set, item[1], item[0], md, newkey),
                          enumerate(LEAVES, start=1)))
        if cert_set == "sha1":  # older hosts keep their key in PKCS #1 form
            self._run("rsa", "-in", self.path(cert_set, "host", "key"), "-traditional",
                      "-out", self.path(cert_set, "host", "key"))

    def _make_root(self, cert_set, root, md, newkey):
        self._run("req", "-x509", *newkey, "-nodes", "-keyout", self.path(cert_set, root, "key"),
                  "-out", self.path(cert_set, root), "-subj", f"/CN=Pralix test {root}",
                  "-days", "3650", f"-{md}", "-addext", "basicConstraints=critical,CA:TRUE",
                  "-addext", "keyUsage=critical,keyCertSign,cRLSign")

    def _make_leaf(self, cert_set, leaf, serial, md, newkey):
        folder = os.path.join(self.folder, cert_set)
        root = "rogue_root" if leaf == "rogue" else "root"
        csr = self.path(cert_set, leaf, "csr")
        self._run("req", "-new", *newkey, "-nodes", "-keyout", self.path(cert_set, leaf, "key"),
                  "-out", csr, "-subj", f"/CN=Pralix test {leaf}")
        # openssl ca, not x509: only it sets the dates of the expired leaf.
        db = os.path.join(folder, f"{leaf}.db")
        open(db, "w").close()
        with open(db + ".serial", "w") as f:
            f.write(f"{serial:02X}\n")
        conf = os.path.join(folder, f"{leaf}.cnf")
        with open(conf, "w") as f:
            f.write(f"[ca]\ndatabase = {db}\nserial = {db}.serial\nnew_certs_dir = {folder}\n"
                    "unique_subject = no\npolicy = any\ncopy_extensions = none\n"
                    "[any]\ncommonName = supplied\n"
                    "[leaf]\nbasicConstraints = critical,CA:FALSE\n"
                    "keyUsage = critical,digitalSignature,keyEncipherment\n")
        dates = (["-startdate", "20200101000000Z", "-enddate", "20210101000000Z"]
                 if leaf == "expired" else ["-days", "3650"])
        self._run("ca", "-batch", "-config", conf, "-name", "ca", "-notext", "-md", md,
                  "-extensions", "leaf", "-cert", self.path(cert_set, root),
                  "-keyfile", self.path(cert_set, root, "key"), "-in", csr,
                  "-out", self.path(cert_set, leaf), *dates)


class Device:
    def __init__(self, config, certs):
        self.device_id = config.get("device_id", 5)
        self.udid = config.get("udid", f"00008030-{self.device_id:016X}")
        self.connection = config.get("connection", "USB")
        self.network_address = config.get("network_address")
        self.pair_record = config.get("pair_record", "pem")
        self.host_key = config.get("host_key", "pem")
        self.cert_set = config.get("cert_set", "sha256")
        self.record_cert = config.get("record_device_cert", "device")
        self.presents = config.get("presents", self.record_cert)
        self.values = {d: to_plist(v) for d, v in config.get("values", {}).items()}
        self.battery = to_plist(config["battery"]) if config.get("battery") is not None else None
        self.relay_tls = config.get("relay_tls", True)
        self.session_ssl = config.get("session_ssl", True)
        self.certs = certs

    def list_entry(self):
        properties = {"ConnectionType": self.connection, "DeviceID": self.device_id,
                      "SerialNumber": self.udid}
        if self.network_address is not None:
            properties["NetworkAddress"] = bytes.fromhex(self.network_address)
        return {"DeviceID": self.device_id, "MessageType": "Attached", "Properties": properties}

    def pairing_record(self):
        if self.pair_record is None:
            return None
        c = self.certs

        def stored(name):
            if self.pair_record == "der":
                return c.der(self.cert_set, name)
            if self.pair_record == "base64":  # bare base64, 64 characters a line, CR LF ends
                text = c.read(self.cert_set, name).decode()
                body = "".join(text.splitlines()[1:-1])
                return "\r\n".join(body[i:i + 64] for i in range(0, len(body), 64)).encode()
            return c.read(self.cert_set, name)

        host_key = c.read(self.cert_set, "host", "key")
        if self.host_key == "public_first":
            public = subprocess.run(["openssl", "pkey", "-pubout"], input=host_key, check=True,
                                    capture_output=True).stdout
            host_key = public + host_key
        elif self.host_key == "none":
            host_key = b"no key here\n"
        record = {"DeviceCertificate": stored(self.record_cert), "HostPrivateKey": host_key,
                  "HostCertificate": stored("host"), "RootPrivateKey": c.read(self.cert_set, "root",
                                                                              "key"),
                  "RootCertificate": stored("root"), "SystemBUID": "30B5D1E2-SYSTEM-BUID",
                  "HostID": "5B1D7C1E-HOST-ID", "EscrowBag": b"\x01escrow",
                  "WiFiMACAddress": "a4:83:e7:00:00:01", "UDID": self.udid}
        return plistlib.dumps(record, fmt=plistlib.FMT_XML, sort_keys=False)

    def tls_context(self, on_name):
        c = self.certs
        c.ensure(self.cert_set)
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.set_ciphers("DEFAULT:@SECLEVEL=0")  # SHA-1 and short keys, as older devices
        context.load_cert_chain(c.path(self.cert_set, self.presents),
                                c.path(self.cert_set, self.presents, "key"))
        context.load_verify_locations(c.path(self.cert_set, "root"))
        context.verify_mode = ssl.CERT_REQUIRED  # the host must show its pairing certificate
        context.sni_callback = lambda sock, name, ctx: on_name(name)
        return context


class Closed(Exception):
    pass


class StandIn:
    def __init__(self, config, folder, certs_folder=None):
        self.config = config or {}
        self.folder = folder
        self.socket_path = os.path.join(folder, "usbmuxd.sock")
        self.record_path = os.path.join(folder, "record.jsonl")
        self.certs = Certificates(certs_folder or os.path.join(folder, "certs"))
        self.devices = [Device(d, self.certs) for d in self.config.get("devices", [])]
        self.faults = list(self.config.get("faults", []))
        self.replies = self.config.get("replies", {})
        self.lock = threading.Lock()
        self.services = {}  # port → device
        self.next_port = 49152
        self.next_conn = 0
        self.server = None

    # -- bookkeeping ---------------------------------------------------------------------------

    def record(self, entry):
        with self.lock:
            with open(self.record_path, "a") as f:
                f.write(json.dumps(entry) + "\n")

    def take_fault(self, name, device=None):
        with self.lock:
            for fault in self.faults:
                for_device = "device_id" not in fault or (
                    device is not None and fault["device_id"] == device.device_id)
                if fault["at"] == name and for_device:
                    self.faults.remove(fault)
                    return fault["kind"]
        return None

    def encode(self, reply, names):
        override = next((self.replies[n] for n in names if n in self.replies), None)
        if override is not None:
            fmt = override.get("$format", self.config.get("format", "xml"))
            header = override.get("$header")
            reply = to_plist(override)
        else:
            fmt, header = self.config.get("format", "xml"), None
        if override is not None and "$xml" in override:
            return reply, override["$xml"].encode(), header
        kind = plistlib.FMT_BINARY if fmt == "binary" else plistlib.FMT_XML
        return reply, plistlib.dumps(reply, fmt=kind, sort_keys=False), header

    # -- the daemon ----------------------------------------------------------------------------

    def start(self):
        os.makedirs(self.certs.folder, exist_ok=True)
        for device in self.devices:  # made before the socket listens, not inside a read
            if device.pair_record is not None:
                self.certs.ensure(device.cert_set)
        open(self.record_path, "w").close()
        self.server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.server.bind(self.socket_path)
        self.server.listen(64)
        threading.Thread(target=self._accept, daemon=True).start()
        return {"socket": self.socket_path, "record": self.record_path,
                "certs": self.certs.folder}

    def stop(self):
        if self.server:
            self.server.close()

    def _accept(self):
        while True:
            try:
                client, _ = self.server.accept()
            except OSError:
                return
            with self.lock:
                self.next_conn += 1
                conn = self.next_conn
            threading.Thread(target=self._serve, args=(client, conn), daemon=True).start()

    def _serve(self, client, conn):
        try:
            self._daemon(client, conn)
        except (Closed, OSError, ssl.SSLError, plistlib.InvalidFileException, ValueError):
            pass
        finally:
            client.close()

    @staticmethod
    def recv_exact(sock, size):
        data = b""
        while len(data) < size:
            chunk = sock.recv(size - len(data))
            if not chunk:
                raise Closed()
            data += chunk
        return data

    @staticmethod
    def wait_for_close(sock):
        while sock.recv(65536):
            pass
        raise Closed()

    def _daemon(self, client, conn):
        while True:
            header = self.recv_exact(client, 16)
            length, _, _, tag = struct.unpack("<IIII", header)
            body = self.recv_exact(client, length - 16)
            request = plistlib.loads(body)
            self.record({"conn": conn, "channel": "usbmuxd", "dir": "in", "tls": False,
                         "raw": (header + body).hex(), "plist": to_json(request)})
            kind = request.get("MessageType")
            if kind == "Connect":
                device = self._by_id(request.get("DeviceID"))
            else:
                device = self._by_udid(request.get("PairRecordID"))
            fault = self.take_fault(kind, device)
            follow = None
            if kind == "ListDevices":
                reply = {"DeviceList": [d.list_entry() for d in self.devices]}
            elif kind == "ReadPairRecord":
                data = device.pairing_record() if device else None
                reply = ({"PairRecordData": data} if data is not None
                         else {"MessageType": "Result", "Number": 2})
            elif kind == "Connect":
                reply, follow = self._connect(request)
            else:
                reply = {"MessageType": "Result", "Number": 1}
            reply, data, fields = self.encode(reply, [kind])
            version, message, out_tag = fields or (1, 8, tag)
            packet = struct.pack("<IIII", 16 + len(data), version, message, out_tag) + data
            if not self._send_with_fault(client, conn, "usbmuxd", packet, reply, fault, False,
                                         huge=struct.pack("<IIII", 16 + (4 << 20) + 1, 1, 8, tag),
                                         short=struct.pack("<IIII", 8, 1, 8, tag)):
                return
            if follow and reply.get("Number") == 0:
                follow(client, conn)
                return

    def _by_udid(self, udid):
        return next((d for d in self.devices if d.udid == udid), None)

    def _by_id(self, device_id):
        return next((d for d in self.devices if d.device_id == device_id), None)

    def _connect(self, request):
        device = self._by_id(request.get("DeviceID"))
        raw_port = request.get("PortNumber", 0)
        port = ((raw_port & 0xFF) << 8) | (raw_port >> 8)
        if device is None:
            return {"MessageType": "Result", "Number": 2}, None
        if port == LOCKDOWN_PORT:
            return {"MessageType": "Result", "Number": 0}, \
                lambda s, c: self._lockdown(s, c, device)
        with self.lock:
            started = self.services.get(port) is device
        if started:
            return {"MessageType": "Result", "Number": 0}, lambda s, c: self._relay(s, c, device)
        return {"MessageType": "Result", "Number": 3}, None

    def _send_with_fault(self, sock, conn, channel, message, reply, fault, tls, huge, short=None):
        """Sends a message as the fault says; False when the connection ends here."""
        self.record({"conn": conn, "channel": channel, "dir": "out", "tls": tls,
                     "raw": message.hex(), "plist": to_json(reply), "fault": fault})
        if fault == "silent":
            self.wait_for_close(sock)
        if fault == "cut":
            sock.sendall(message[:len(message) // 2])
            return False
        if fault in ("huge", "short"):
            sock.sendall(huge if fault == "huge" else short)
            self.wait_for_close(sock)
        sock.sendall(message)
        return True

    # -- the device ----------------------------------------------------------------------------

    def _frames(self, sock, conn, channel, tls_state, answer, device):
        """Reads framed requests and sends answer(request) for each, until the peer closes."""
        while True:
            sock = tls_state["sock"]
            length = struct.unpack(">I", self.recv_exact(sock, 4))[0]
            body = self.recv_exact(sock, length)
            request = plistlib.loads(body)
            self.record({"conn": conn, "channel": channel, "dir": "in",
                         "tls": tls_state["tls"], "raw": (struct.pack(">I", length) + body).hex(),
                         "plist": to_json(request)})
            reply, names, after = answer(request)
            fault = next((f for f in (self.take_fault(n, device) for n in names) if f), None)
            reply, data, _ = self.encode(reply, names)
            message = struct.pack(">I", len(data)) + data
            if not self._send_with_fault(sock, conn, channel, message, reply, fault,
                                         tls_state["tls"], huge=struct.pack(">I", (4 << 20) + 1)):
                return
            if after:
                after()

    def _upgrade(self, tls_state, conn, device):
        if self.take_fault("tls", device) == "silent":
            self.wait_for_close(tls_state["sock"])
        context = device.tls_context(
            lambda name: self.record({"conn": conn, "event": "sni", "name": name}))
        try:
            tls_state["sock"] = context.wrap_socket(tls_state["sock"], server_side=True)
        except (ssl.SSLError, OSError) as e:
            self.record({"conn": conn, "event": "tls_failed", "error": str(e)})
            raise Closed()
        tls_state["tls"] = True

    def _lockdown(self, sock, conn, device):
        tls_state = {"sock": sock, "tls": False}

        def answer(request):
            kind = request.get("Request")
            names = [kind]
            after = None
            if kind == "GetValue":
                key, domain = request.get("Key"), request.get("Domain")
                values = device.values.get(domain or "", {})
                names = ([f"GetValue:{key}"] if key else []) + \
                    ([f"GetValue@{domain}"] if domain else []) + names
                if key is None:
                    reply = {"Domain": domain, "Value": values} if domain else {"Value": values}
                elif key in values:
                    reply = {"Key": key, "Value": values[key]}
                else:
                    reply = {"Key": key, "Error": "MissingValue"}
            elif kind == "StartSession":
                reply = {"EnableSessionSSL": device.session_ssl, "SessionID": "F00D-SESSION"}
                if device.session_ssl:
                    after = lambda: self._upgrade(tls_state, conn, device)
            elif kind == "StartService":
                with self.lock:
                    port = self.next_port
                    self.next_port += 1
                    self.services[port] = device
                reply = {"Port": port, "EnableServiceSSL": device.relay_tls,
                         "Service": request.get("Service")}
            else:
                reply = {"Error": "UnknownRequest"}
            return reply, names, after

        self._frames(sock, conn, "lockdown", tls_state, answer, device)

    def _relay(self, sock, conn, device):
        tls_state = {"sock": sock, "tls": False}
        if device.relay_tls:
            self._upgrade(tls_state, conn, device)

        def answer(request):
            kind = request.get("Request")
            if kind == "IORegistry":
                diagnostics = {"IORegistry": device.battery} if device.battery is not None else {}
                return {"Status": "Success", "Diagnostics": diagnostics}, [kind], None
            if kind == "Goodbye":
                return {"Status": "Success"}, [kind], None
            return {"Status": "UnknownRequest"}, [kind], None

        self._frames(sock, conn, "relay", tls_state, answer, device)
