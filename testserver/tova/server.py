"""The HTTP and HTTPS front of the test server: SOAP, file paths, control."""

import base64
import functools
import hashlib
import http.client
import http.server
import json
import re
import socket
import ssl
import sys
import threading
import time
import urllib.parse
from http import HTTPStatus

from . import catalogue as catalogue_module
from . import schema, services, wire

CONTROL = "/__control"
SOAP_PREFIX = "/IntegrationAPI/"
HTTP_PATHS = {
    "/IntegrationAPI/assetdownload": "assetdownload",
    "/IntegrationAPI/documentdownload": "documentdownload",
    "/IntegrationAPI/documentupload": "documentupload",
    "/IntegrationAPI/fileupload": "fileupload",
}
EXPORT_START = "/restapi/backgroundprocesses/Exporter"
EXPORT_INSTANCE = re.compile(r"^/restapi/bgpinstance/([0-9]+)/(status|attachment/OUTPUTFILE)$")
MAX_BODY = 64 * 1024 * 1024
# The log keeps what each request carried (raw body, request text, parsed
# parameters) for the latest requests only: at most this many, and no more
# bytes of bodies than this. Older entries keep their summary.
KEPT_BODIES = 1000
KEPT_BODY_BYTES = 64 * 1024 * 1024
# Longer texts the client sent come back (in faults, log fields and headers)
# cut to this many characters.
ECHO_LIMIT = 200
# The log fields that hold texts the client sent.
ECHOED_FIELDS = ("user", "password", "fault", "error")
NOT_FOUND_PAGE = b"<html><body><h1>404 Not Found</h1></body></html>\n"


class State:
    """Everything a test can observe or change; guarded by one lock."""

    def __init__(self, catalogue_folder):
        self.catalogue_folder = catalogue_folder
        self.pristine = catalogue_module.PristineCatalogue(catalogue_folder)
        self.lock = threading.RLock()
        # Answers of the loaded catalogue, kept across resets while a reset
        # brings the same catalogue back; a change starts a scratch store,
        # and a reset that reads changed files a new store for them.
        self.pristine_answers = AnswerStore()
        self.pristine_readings = None
        self.reset()

    def reset(self):
        with self.lock:
            self.catalogue = self.pristine.fresh()
            if self.pristine.readings != self.pristine_readings:
                self.pristine_answers = AnswerStore()
                self.pristine_readings = self.pristine.readings
            self.answers = self.pristine_answers
            self.tasks = [dict(t) for t in self.catalogue.tasks]
            self.log = []
            self.counters = {}
            self.connections = 0
            self.scenarios = []
            self.next_scenario = 1
            self.uploads = []
            self.files = {path: text.encode("utf-8") for path, text in self.catalogue.server["files"].items()}
            self.exports = {}
            self.export_steps = self.catalogue.server.get("exportSteps", 1)
            self.documents = {}
            self.written = []
            self.bodies = {}
            self.body_bytes = 0

    def changed(self):
        """Something a read may depend on changes: answers made before no longer hold."""
        with self.lock:
            if self.answers is self.pristine_answers or self.answers:
                self.answers = AnswerStore()

    # -- catalogue changes made through the write service

    def write_value(self, oid, attrib_id, values):
        self.catalogue.objects[oid]["attributes"][attrib_id] = {"values": list(values)}
        self.written.append({"objectID": oid, "attribID": attrib_id, "values": list(values)})

    def new_document(self, parent, name, user_type):
        oid = "DOC-%d" % (len(self.documents) + 1)
        self.documents[oid] = {"parent": parent, "name": name, "userType": user_type, "revision": 1}
        return oid

    def has_upload(self, reference):
        return any(u.get("reference") == reference for u in self.uploads)

    # -- log and counters

    def count(self, key):
        self.counters[key] = self.counters.get(key, 0) + 1

    def take_scenario(self, operation, path):
        """The first scenario matching this request, consuming one of its uses."""
        for scenario in self.scenarios:
            wanted_op = scenario.get("operation")
            wanted_path = scenario.get("path")
            if wanted_op and wanted_op != operation:
                continue
            if wanted_path and not path.startswith(wanted_path):
                continue
            if not wanted_op and not wanted_path:
                continue
            if scenario.get("count") is not None:
                if scenario["count"] <= 0:
                    continue
                scenario["count"] -= 1
            return dict(scenario)
        return None


# Read operations whose answer depends on the catalogue and the request body
# alone; their answers are kept by body. Services that only read change
# nothing either; every other request may, and drops the kept answers.
KEPT_ANSWER_OPERATIONS = frozenset({"obj:getObjectList", "obj:getMountSettings", "obj:getPathsToObject"})
READING_SERVICES = frozenset({"attrib", "auth", "context", "conv", "objt", "refType", "tableType", "version",
                              "workspace"})
KEPT_ANSWER_BYTES = 256 * 1024 * 1024


class AnswerStore(dict):
    """(service, answer_key(body)) -> (prefix, operation, params, answer bytes, body), to a byte budget."""

    def __init__(self):
        super().__init__()
        self.size = 0

    def keep(self, key, value):
        size = len(key[1]) + len(value[3]) + (len(value[4]) if value[4] is not key[1] else 0)
        if key not in self and self.size + size <= KEPT_ANSWER_BYTES:
            self[key] = value
            self.size += size


# The documents a client holds are matched by ID and version alone
# (heldassets.py), but clients name their copies afresh in every run: plain
# names in the held lists are left out of the key, so a run's mount settings
# are answered from the last run's. A name with markup, entities or other
# characters stays in, so a kept answer only ever serves a body that would
# have parsed alike.
HELD_LISTS = (b"arrayOfAssetDetail", b"arrayOfAssetDetail_3")
HELD_NAME = re.compile(rb"(<value [^<>]*>)<name>[-A-Za-z0-9 ._\[\]()]*</name>")


def answer_key(body):
    """The request body as kept answers are looked up by."""
    if b"<!" in body:  # a comment or CDATA could fake a list
        return body
    pieces = []
    copied = search = 0
    while True:
        start = body.find(b"<arrayOfAssetDetail", search)
        if start < 0:
            break
        content = body.find(b">", start) + 1
        if content == 0:
            break
        tag = body[start + 1:content - 1]  # with attributes or empty: not a plain list, kept whole
        end = body.find(b"</" + tag + b">", content) if tag in HELD_LISTS else -1
        search = content
        if end <= content:  # not a plain list, or an empty one: nothing to leave out
            continue
        pieces.append(body[copied:content])
        pieces.append(HELD_NAME.sub(rb"\1<name></name>", body[content:end]))
        copied = search = end
    if not pieces:
        return body
    pieces.append(body[copied:])
    return b"".join(pieces)


class UnparsedParams:
    """Parameters of a request answered from a kept answer of another body: read when the log is asked for."""

    def __init__(self, body, service):
        self.body = body
        self.service = service

    def parse(self):
        return wire.parse_request(self.body, self.service)[2]


class BodyTooLarge(ValueError):
    pass


def echo(text):
    """A text the client sent, cut for repeating it back."""
    if text is None or len(text) <= ECHO_LIMIT:
        return text
    return "%s... (%d characters)" % (text[:ECHO_LIMIT], len(text))


def decode_basic(header):
    """(user, password) from a Basic authorization header, or None."""
    if not header or not header.startswith("Basic "):
        return None
    try:
        text = base64.b64decode(header[6:].strip(), validate=True).decode("utf-8")
    except (ValueError, UnicodeDecodeError):
        return None
    if ":" not in text:
        return None
    user, password = text.split(":", 1)
    return user, password


@functools.lru_cache(maxsize=256)
def stored_form(password):
    """The password as clients store and send it outside the REST paths."""
    return base64.b64encode(password.encode("utf-8")).decode("ascii")


def parse_multipart(content_type, body):
    """Fields of a multipart/form-data body: name -> (bytes, part content type)."""
    match = re.search(r'boundary="?([^";]+)"?', content_type or "")
    if not match:
        raise ValueError("multipart body without boundary")
    boundary = b"--" + match.group(1).encode("latin-1")
    fields = {}
    parts = body.split(boundary)
    if len(parts) < 3 or not parts[-1].startswith(b"--"):
        raise ValueError("multipart body is not terminated")
    for part in parts[1:-1]:
        if not part.startswith(b"\r\n") or not part.endswith(b"\r\n"):
            raise ValueError("malformed multipart part")
        part = part[2:-2]
        head, sep, data = part.partition(b"\r\n\r\n")
        if not sep:
            raise ValueError("multipart part without headers")
        headers = {}
        for line in head.decode("latin-1").split("\r\n"):
            key, _, value = line.partition(":")
            headers[key.strip().lower()] = value.strip()
        name = re.search(r'name="([^"]*)"', headers.get("content-disposition", ""))
        if not name:
            raise ValueError("multipart part without a name")
        fields[name.group(1)] = (data, headers.get("content-type", ""))
    return fields


# The limits http.client reads a head under: a line's length and the lines
# of a head, its blank line included.
HEAD_LINE_LIMIT = http.client._MAXLINE
HEAD_LINES_LIMIT = http.client._MAXHEADERS


def read_head(rfile):
    """The header lines after the request line, as one text with their line ends.

    The lines http.client would read, under its limits and with its errors.
    Most heads arrive whole with their request line: one look into the read
    buffer then replaces a readline a line."""
    buffered = rfile.peek() if hasattr(rfile, "peek") else b""
    if buffered.startswith(b"\r\n"):
        rfile.read(2)
        return "\r\n"
    end = buffered.find(b"\r\n\r\n")
    if 0 <= end < HEAD_LINE_LIMIT:
        head = buffered[:end + 4]
        lines = head.count(b"\n")
        # Only CRLF line ends, so the lines are the ones readline would give.
        if lines == head.count(b"\r\n") and lines <= HEAD_LINES_LIMIT:
            rfile.read(end + 4)
            return head.decode("iso-8859-1")
    return b"".join(http.client._read_headers(rfile)).decode("iso-8859-1")


class RequestHeaders:
    """A request's header fields by case-insensitive name.

    As the e-mail message that http.server would build answers them: the
    first of repeated fields, the value without the blanks after the colon
    and with folded lines kept. It is read from the same lines under the same
    limits, at a small part of the cost of the e-mail parser, which otherwise
    takes more time than the rest of a small request."""

    # The heads a client sends repeat but for their length: the fields of
    # the latest heads, by their whole text, read once (never changed).
    _read = {}
    READ_HEADS = 4096

    def __init__(self, head):
        fields = RequestHeaders._read.get(head)
        if fields is None:
            fields = self._fields_of(head)
            if len(RequestHeaders._read) >= self.READ_HEADS:
                RequestHeaders._read.clear()
            RequestHeaders._read[head] = fields
        self._fields = fields

    @staticmethod
    def _fields_of(head):
        fields = {}
        current = None  # the field that a folded line continues
        for line in head.split("\n"):
            if line == "\r" or not line:
                break
            if line[0] in " \t":
                if current is not None:
                    fields[current] += "\n" + line
                continue
            key, colon, value = line.partition(":")
            name = key.strip().lower() if colon else None
            if name is None or name in fields:
                current = None
                continue
            fields[name] = value.lstrip(" \t")
            current = name
        return {name: value.rstrip("\r\n") for name, value in fields.items()}

    def get(self, name, default=None):
        return self._fields.get(name.lower(), default)

    def __getitem__(self, name):
        return self._fields.get(name.lower())

    def __contains__(self, name):
        return name.lower() in self._fields

    def items(self):
        return list(self._fields.items())


def read_version(version):
    """("1.1", (1, 1)) for "HTTP/1.1"; ValueError or IndexError if it is no HTTP version."""
    if not version.startswith("HTTP/"):
        raise ValueError
    base_version_number = version.split("/", 1)[1]
    numbers = base_version_number.split(".")
    if len(numbers) != 2 or any(not n.isdigit() or len(n) > 10 for n in numbers):
        raise ValueError
    return base_version_number, (int(numbers[0]), int(numbers[1]))


KNOWN_VERSIONS = {version: read_version(version) for version in ("HTTP/1.0", "HTTP/1.1")}


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "TOVA-test-server/1.0"
    timeout = 30

    # The server object carries state, answers and the scheme.
    @property
    def state(self):
        return self.server.state

    def log_message(self, fmt, *args):
        pass

    _date = (0, "")

    def date_time_string(self, timestamp=None):
        # Made once a second: every answer carries it.
        if timestamp is not None:
            return super().date_time_string(timestamp)
        now = int(time.time())
        second, text = Handler._date
        if second != now:
            text = super().date_time_string(now)
            Handler._date = (now, text)
        return text

    def parse_request(self):
        """http.server's request line and header checks, with RequestHeaders for the fields."""
        self.command = None
        self.request_version = version = self.default_request_version
        self.close_connection = True
        requestline = str(self.raw_requestline, "iso-8859-1").rstrip("\r\n")
        self.requestline = requestline
        words = requestline.split()
        if not words:
            return False
        if len(words) >= 3:
            version = words[-1]
            try:
                base_version_number, version_number = KNOWN_VERSIONS.get(version) or read_version(version)
            except (ValueError, IndexError):
                self.send_error(HTTPStatus.BAD_REQUEST, "Bad request version (%r)" % version)
                return False
            if version_number >= (1, 1) and self.protocol_version >= "HTTP/1.1":
                self.close_connection = False
            if version_number >= (2, 0):
                self.send_error(HTTPStatus.HTTP_VERSION_NOT_SUPPORTED,
                                "Invalid HTTP version (%s)" % base_version_number)
                return False
            self.request_version = version
        if not 2 <= len(words) <= 3:
            self.send_error(HTTPStatus.BAD_REQUEST, "Bad request syntax (%r)" % requestline)
            return False
        command, path = words[:2]
        if len(words) == 2:
            self.close_connection = True
            if command != "GET":
                self.send_error(HTTPStatus.BAD_REQUEST, "Bad HTTP/0.9 request type (%r)" % command)
                return False
        self.command, self.path = command, path
        if self.path.startswith("//"):
            self.path = "/" + self.path.lstrip("/")
        try:
            self.headers = RequestHeaders(read_head(self.rfile))
        except http.client.LineTooLong as error:
            self.send_error(HTTPStatus.REQUEST_HEADER_FIELDS_TOO_LARGE, "Line too long", str(error))
            return False
        except http.client.HTTPException as error:
            self.send_error(HTTPStatus.REQUEST_HEADER_FIELDS_TOO_LARGE, "Too many headers", str(error))
            return False
        connection = self.headers.get("Connection", "").lower()
        if connection == "close":
            self.close_connection = True
        elif connection == "keep-alive" and self.protocol_version >= "HTTP/1.1":
            self.close_connection = False
        expect = self.headers.get("Expect", "")
        if (expect.lower() == "100-continue" and self.protocol_version >= "HTTP/1.1"
                and self.request_version >= "HTTP/1.1"):
            if not self.handle_expect_100():
                return False
        return True

    def setup(self):
        super().setup()
        self._refused = False
        self._counted = False
        # A reply that goes out in more than one write (a scenario's cut
        # reply) must not wait for the client's delayed acknowledgement of
        # its first part on a kept-alive connection.
        try:
            self.request.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        except OSError:
            pass
        with self.server.open_lock:
            self.server.open_handlers.add(self)
        if isinstance(self.request, ssl.SSLSocket):
            # The handshake runs here, in the request's thread, so a slow
            # client cannot stall the accept loop.
            self.request.settimeout(10)
            try:
                self.request.do_handshake()
            except (ssl.SSLError, OSError) as error:
                self._refused = True
                print("tova-server: TLS handshake with %s:%d failed: %s" % (*self.client_address, error),
                      file=sys.stderr, flush=True)
                return
            self.request.settimeout(self.timeout)

    def handle(self):
        if self._refused:
            return
        try:
            super().handle()
        except (ssl.SSLError, ConnectionError, socket.timeout, TimeoutError):
            self.close_connection = True

    def finish(self):
        with self.server.open_lock:
            self.server.open_handlers.discard(self)
        try:
            super().finish()
        except (ssl.SSLError, OSError):
            pass

    # ------------------------------------------------------------ plumbing

    def _split(self):
        parsed = urllib.parse.urlsplit(self.path)
        return parsed.path, parsed.query

    def _read_body(self):
        if self.headers.get("Transfer-Encoding", "").lower() == "chunked":
            chunks = []
            total = 0
            while True:
                size = int(self.rfile.readline().split(b";")[0].strip(), 16)
                if size == 0:
                    while self.rfile.readline() not in (b"\r\n", b"\n", b""):
                        pass
                    self._body = b"".join(chunks)
                    return self._body
                total += size
                if total > MAX_BODY:
                    raise BodyTooLarge("body larger than %d bytes" % MAX_BODY)
                chunks.append(self.rfile.read(size))
                self.rfile.readline()
        length = int(self.headers.get("Content-Length") or 0)
        if length > MAX_BODY:
            raise BodyTooLarge("body larger than %d bytes" % MAX_BODY)
        data = self.rfile.read(length)
        if len(data) != length:
            raise ConnectionError("body ended early")
        self._body = data
        return data

    def _send(self, status, body=b"", content_type="text/plain; charset=utf-8", headers=None):
        # The head as send_response and send_header write it, made in one
        # piece; head and body go in one write: one send for the client to
        # receive.
        parts = []
        if self.request_version != "HTTP/0.9":  # else a bare body, as end_headers has it
            status = int(status)
            head = "%sDate: %s\r\nContent-Type: %s\r\nContent-Length: %d\r\n" % (
                self._status_lines.get(status) or self._status_line(status), self.date_time_string(), content_type,
                len(body))
            if headers:
                head += "".join("%s: %s\r\n" % item for item in headers.items())
            if self.close_connection:
                head += "Connection: close\r\n"
            parts.append((head + "\r\n").encode("latin-1", "strict"))
        if self.command != "HEAD":
            parts.append(body)
        self.wfile.write(b"".join(parts))
        self.wfile.flush()

    _status_lines = {}

    def _status_line(self, status):
        """The status line and Server field of an answer, made once a status."""
        line = "%s %d %s\r\nServer: %s\r\n" % (
            self.protocol_version, status, self.responses[status][0] if status in self.responses else "",
            self.version_string())
        Handler._status_lines[status] = line
        return line

    def _json(self, status, value):
        self._send(status, json.dumps(value, indent=1).encode("utf-8"), "application/json")

    def _record(self, entry):
        for key in ECHOED_FIELDS:
            value = entry.get(key)
            if isinstance(value, str) and len(value) > ECHO_LIMIT:
                entry[key] = echo(value)
        with self.state.lock:
            state = self.state
            entry["seq"] = len(state.log) + 1
            entry["time"] = time.time()
            state.log.append(entry)
            body = getattr(self, "_body", b"")
            state.bodies[entry["seq"]] = body
            state.body_bytes += len(body)
            # What the older requests carried goes; the latest one keeps its
            # body whatever its size.
            while state.bodies and (len(state.bodies) > KEPT_BODIES or state.body_bytes > KEPT_BODY_BYTES):
                oldest = next(iter(state.bodies))
                if oldest == entry["seq"]:
                    break
                state.body_bytes -= len(state.bodies.pop(oldest))
                trimmed = state.log[oldest - 1] if oldest <= len(state.log) else {}
                for key in ("request", "params", "form"):
                    if trimmed.pop(key, None) is not None:
                        trimmed["trimmed"] = True

    def _drop(self):
        # Close without a word: the client sees the connection end.
        self.close_connection = True
        try:
            self.request.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass

    def _apply_scenario(self, scenario, entry):
        """Runs a scenario; True when it answered (or dropped) in place of the server.

        The log entry is written before the answer goes out, so a client that
        reads the log right after its answer finds it."""
        if not scenario:
            return False
        entry["scenario"] = scenario["kind"]
        if scenario.get("delay"):
            time.sleep(min(float(scenario["delay"]), 60.0))
        kind = scenario["kind"]
        if kind == "drop":
            entry["status"] = 0
            self._record(entry)
            self._drop()
            return True
        if kind == "cut":
            # The head and part of the body, then the connection ends.
            entry["status"] = 200
            self._record(entry)
            body = scenario.get("body", '<?xml version="1.0"?><SOAP-ENV:Envelope><SOAP-ENV:Body>').encode("utf-8")
            self.send_response(200)
            self.send_header("Content-Type", "text/xml; charset=utf-8")
            self.send_header("Content-Length", str(len(body) + 4096))
            self.end_headers()
            self.wfile.write(body)
            self.wfile.flush()
            self._drop()
            return True
        if kind == "status":
            entry["status"] = scenario.get("status", 500)
            self._record(entry)
            self._send(entry["status"], scenario.get("body", "").encode("utf-8"))
            return True
        if kind == "malformed":
            entry["status"] = 200
            self._record(entry)
            body = scenario.get("body", '<?xml version="1.0"?><SOAP-ENV:Envelope><SOAP-ENV:Body><broken')
            self._send(200, body.encode("utf-8"), "text/xml; charset=utf-8")
            return True
        if kind == "fault":
            entry["status"] = 500
            entry["fault"] = scenario.get("text", "Scenario fault")
            self._record(entry)
            self._send(500, wire.write_fault(scenario.get("code", "SOAP-ENV:Server"), entry["fault"],
                                             scenario.get("detail")), "text/xml; charset=utf-8")
            return True
        return False  # delay only

    # ------------------------------------------------------------ 100-continue

    def handle_expect_100(self):
        path, _ = self._split()
        verdict = self._check_basic(path) if self.command == "POST" and self._needs_basic(path) else True
        if verdict is not True:
            # Refuse before the client sends a body it would waste.
            self._record({"kind": "http", "method": self.command, "path": path, "status": 401, "error": verdict,
                          "credentialsValid": False, "expect": "100-continue"})
            self.close_connection = True
            self._send(401, b"Authorization required\n", headers={"WWW-Authenticate": 'Basic realm="TOVA"'})
            return False
        try:
            too_large = int(self.headers.get("Content-Length") or 0) > MAX_BODY
        except ValueError:
            too_large = False
        if too_large:
            self._record({"kind": "http", "method": self.command, "path": path, "status": 413,
                          "expect": "100-continue"})
            self.close_connection = True
            self._send(413, ("Payload too large: body larger than %d bytes\n" % MAX_BODY).encode("utf-8"))
            return False
        return super().handle_expect_100()

    # ------------------------------------------------------------ dispatch

    def do_GET(self):
        self._dispatch()

    def do_POST(self):
        self._dispatch()

    def do_DELETE(self):
        self._dispatch()

    def do_PUT(self):
        self._dispatch()

    def _dispatch(self):
        path, query = self._split()
        self._body = b""
        try:
            if path == CONTROL or path.startswith(CONTROL + "/"):
                return self._control(path[len(CONTROL):], query)
            if not self._counted:
                # Connections that carried a client's request (control requests aside).
                self._counted = True
                with self.state.lock:
                    self.state.connections += 1
            if path.startswith(SOAP_PREFIX) and path not in HTTP_PATHS:
                return self._soap(path[len(SOAP_PREFIX):])
            if self.command == "POST" and self.headers.get("Content-Type", "").startswith("text/xml"):
                # A SOAP request sent to a wrong path: say so rather than ask for Basic credentials.
                self._read_body()
                self._record({"kind": "soap", "method": "POST", "path": path, "status": 404})
                return self._send(404, ("No SOAP service at %s; services are at %s<Service>\n"
                                        % (path, SOAP_PREFIX)).encode("utf-8"))
            return self._http(path, query)
        except (ConnectionError, socket.timeout, TimeoutError, ssl.SSLError):
            self.close_connection = True
        except BodyTooLarge as error:
            self.close_connection = True
            self._send(413, ("Payload too large: %s\n" % error).encode("utf-8"))
        except ValueError as error:
            self.close_connection = True
            self._send(400, ("Bad request: %s\n" % error).encode("utf-8"))

    # ------------------------------------------------------------ SOAP

    def _soap(self, service):
        state = self.state
        entry = {"kind": "soap", "method": self.command, "path": self.path, "service": service}
        if self.command != "POST":
            entry["status"] = 405
            self._record(entry)
            return self._send(405, b"SOAP services take POST\n", headers={"Allow": "POST"})
        body = self._read_body()
        entry["request"] = body.decode("utf-8", "replace")
        lookup = (service, answer_key(body))
        kept = state.answers.get(lookup)
        try:
            content_type = self.headers.get("Content-Type", "")
            if not content_type.startswith("text/xml"):
                raise wire.WireFault("Content-Type '%s' is not text/xml (SOAP 1.1)" % content_type)
            prefix, operation, params = kept[:3] if kept else wire.parse_request(body, service)
        except wire.WireFault as fault:
            return self._soap_fault(entry, fault.code, fault.text)
        key = "%s:%s" % (prefix, operation)
        entry["operation"] = key
        # Kept as read (nothing changes a request's parameters) and put into
        # JSON form only when the log is asked for.
        entry["params"] = params if not kept or kept[4] == body else UnparsedParams(body, service)
        user_param = schema.OPERATIONS[prefix][operation]["params"][0][0]
        user = params.get(user_param)
        with state.lock:
            state.count(key)
            scenario = state.take_scenario(key, "/IntegrationAPI/" + service)
        if user is None:
            return self._soap_fault(entry, "SOAP-ENV:Client", "%s: the user detail '%s' is missing" % (key, user_param))
        entry["user"] = user["userName"]
        entry["password"] = user["password"]
        known = state.catalogue.users.get(user["userName"])
        entry["credentialsValid"] = known is not None and user["password"] == stored_form(known)
        if not entry["credentialsValid"]:
            return self._soap_fault(entry, "SOAP-ENV:Client",
                                    "Authentication failed for user '%s'" % echo(user["userName"]),
                                    "wrong user name or password")
        if self._apply_scenario(scenario, entry):
            return
        try:
            with state.lock:
                if kept and state.answers.get(lookup) is kept:
                    answer = kept[3]
                else:
                    if key not in KEPT_ANSWER_OPERATIONS and prefix not in READING_SERVICES:
                        state.changed()
                    result = services.Answers(state).handle(prefix, operation, user["userName"], params)
                    answer = wire.write_response(prefix, operation, result)
                    if key in KEPT_ANSWER_OPERATIONS:
                        state.answers.keep(lookup, (prefix, operation, params, answer, body))
        except Exception as error:  # a fault in the server's own data must still answer
            return self._soap_fault(entry, "SOAP-ENV:Server", "%s failed in the test server: %r" % (key, error))
        entry["status"] = 200
        self._record(entry)
        self._send(200, answer, "text/xml; charset=utf-8")

    def _soap_fault(self, entry, code, text, detail=None):
        entry["status"] = 500
        entry["fault"] = text
        self._record(entry)
        self._send(500, wire.write_fault(code, text, detail if detail is not None else text),
                   "text/xml; charset=utf-8")

    # ------------------------------------------------------------ plain HTTP paths

    @staticmethod
    def _needs_basic(path):
        if path == CONTROL or path.startswith(CONTROL + "/"):
            return False
        return not path.startswith(SOAP_PREFIX) or path in HTTP_PATHS

    def _check_basic(self, path):
        """True, or the reason the Basic credentials are refused.

        REST paths carry the clear password; every other path carries the
        stored (base64) form that the connection keeps."""
        credentials = decode_basic(self.headers.get("Authorization"))
        if credentials is None:
            return "no Basic authorization"
        user, password = credentials
        known = self.state.catalogue.users.get(user)
        if known is None:
            return "unknown user '%s'" % echo(user)
        expected = known if path.startswith("/restapi") else stored_form(known)
        if password != expected:
            return "wrong password for '%s'" % echo(user)
        return True

    def _http(self, path, query):
        family = HTTP_PATHS.get(path)
        if family is None:
            if path == EXPORT_START:
                family = "export.start"
            elif EXPORT_INSTANCE.match(path):
                family = "export." + EXPORT_INSTANCE.match(path).group(2).split("/")[0]
            else:
                family = "get"
        entry = {"kind": "http", "method": self.command, "path": path, "query": query, "family": family}
        credentials = decode_basic(self.headers.get("Authorization"))
        if credentials:
            entry["user"], entry["password"] = credentials
        body = self._read_body() if self.command in ("POST", "PUT") else b""
        entry["bodySize"] = len(body)
        if family not in ("assetdownload", "documentdownload", "get"):
            self.state.changed()
        with self.state.lock:
            self.state.count(family)
            scenario = self.state.take_scenario(family, path)
        verdict = self._check_basic(path)
        entry["credentialsValid"] = verdict is True
        if verdict is not True:
            entry["status"] = 401
            entry["error"] = verdict
            self._record(entry)
            return self._send(401, ("Unauthorized: %s\n" % verdict).encode("utf-8"),
                              headers={"WWW-Authenticate": 'Basic realm="TOVA"'})
        if self._apply_scenario(scenario, entry):
            return
        status, payload, content_type, headers = getattr(self, "_" + family.replace(".", "_"))(
            path, query, body, entry)
        entry["status"] = status
        self._record(entry)
        self._send(status, payload, content_type, headers)

    def _form(self, body, entry, names):
        fields = parse_multipart(self.headers.get("Content-Type"), body)
        entry["form"] = {name: (data.decode("utf-8", "replace") if name != "data" else
                                {"size": len(data), "sha256": hashlib.sha256(data).hexdigest()})
                         for name, (data, _) in fields.items()}
        missing = [n for n in names if n not in fields]
        if missing:
            raise ValueError("form field(s) missing: %s" % ", ".join(missing))
        return {name: data for name, (data, _) in fields.items()}

    def _assetdownload(self, path, query, body, entry):
        fields = self._form(body, entry, ["nodeID", "nodeType", "contextID", "workspaceID"])
        node = fields["nodeID"].decode("utf-8", "replace")
        cat = self.state.catalogue
        if node not in cat.assets or \
                fields["nodeType"].decode("utf-8", "replace") != services.Answers(self.state).asset_type(node):
            return 404, NOT_FOUND_PAGE, "text/html", None
        name = cat.assets[node]["file"]
        kind = "image/png" if name.endswith(".png") else "image/jpeg" if name.endswith(".jpg") else \
            "application/octet-stream"
        return 200, cat.asset_bytes(node), kind, None

    def _documentdownload(self, path, query, body, entry):
        fields = self._form(body, entry, ["bgProcessID"])
        process = self.state.exports.get(fields["bgProcessID"].decode("utf-8", "replace"))
        if process is None or process["polls"] <= self.state.export_steps:
            return 404, NOT_FOUND_PAGE, "text/html", None
        return 200, self.state.catalogue.asset_bytes(process["assetID"]), "application/octet-stream", None

    def _store_upload(self, kind, fields, entry):
        with self.state.lock:
            number = len(self.state.uploads) + 1
            upload = {"number": number, "kind": kind, "data": fields["data"]}
            for key in ("name", "path"):
                if key in fields:
                    upload[key] = fields[key].decode("utf-8", "replace")
            self.state.uploads.append(upload)
        entry["upload"] = number
        return upload

    def _documentupload(self, path, query, body, entry):
        fields = self._form(body, entry, ["name", "data"])
        upload = self._store_upload("document", fields, entry)
        # Uploads stay in memory: a client-given name never becomes a file path here.
        upload["reference"] = "/uploads/%d/%s" % (upload["number"], urllib.parse.quote(upload["name"]))
        return 200, (upload["reference"] + "\n").encode("utf-8"), "text/plain; charset=utf-8", None

    def _fileupload(self, path, query, body, entry):
        fields = self._form(body, entry, ["path", "data"])
        self._store_upload("file", fields, entry)
        return 200, b"OK", "text/plain; charset=utf-8", None

    def _export_start(self, path, query, body, entry):
        if self.command != "POST":
            return 405, b"POST starts an export\n", "text/plain", {"Allow": "POST"}
        form = urllib.parse.parse_qs(body.decode("utf-8", "replace"), keep_blank_values=True)
        entry["form"] = {k: v[0] for k, v in form.items()}
        missing = [k for k in ("assetID", "context", "workspace") if k not in form]
        if missing:
            return 400, ("missing parameter(s): %s\n" % ", ".join(missing)).encode(), "text/plain", None
        asset = form["assetID"][0]
        if asset not in self.state.catalogue.assets:
            return 404, ("unknown asset '%s'\n" % asset).encode("utf-8"), "text/plain", None
        with self.state.lock:
            number = str(41 + len(self.state.exports) + 1)
            self.state.exports[number] = {"assetID": asset, "context": form["context"][0],
                                          "workspace": form["workspace"][0], "polls": 0}
        host = self.headers.get("Host") or "127.0.0.1:%d" % self.server.port
        location = "%s://%s/restapi/bgpinstance/%s/status" % (self.server.scheme, host, number)
        return 201, ("Started process %s\n" % number).encode(), "text/plain", {"Location": location}

    def _export_process(self, path, query, entry):
        number = EXPORT_INSTANCE.match(path).group(1)
        process = self.state.exports.get(number)
        params = urllib.parse.parse_qs(query, keep_blank_values=True)
        if process is None:
            return None, (404, b"unknown process\n", "text/plain", None)
        missing = [k for k in ("context", "workspace") if k not in params]
        if missing:
            return None, (400, ("missing parameter(s): %s\n" % ", ".join(missing)).encode(), "text/plain", None)
        return (number, process), None

    def _export_status(self, path, query, body, entry):
        found, error = self._export_process(path, query, entry)
        if error:
            return error
        number, process = found
        with self.state.lock:
            process["polls"] += 1
            polls = process["polls"]
        if polls > self.state.export_steps:
            text = '<Process ID="%s" Progress="100" Finished="true"/>' % number
        else:
            text = '<Process ID="%s" Progress="%d"/>' % (number, 100 * (polls - 1) // max(self.state.export_steps, 1))
        return 200, text.encode(), "text/xml; charset=utf-8", None

    def _export_attachment(self, path, query, body, entry):
        found, error = self._export_process(path, query, entry)
        if error:
            return error
        number, process = found
        if process["polls"] <= self.state.export_steps:
            return 409, b"process not finished\n", "text/plain", None
        asset = self.state.catalogue.assets[process["assetID"]]
        text = ('<Export process="%s" assetID="%s" name="%s" context="%s" workspace="%s"/>'
                % (number, process["assetID"], wire.escape_attr(asset["name"]),
                   wire.escape_attr(process["context"]), wire.escape_attr(process["workspace"])))
        return 200, text.encode("utf-8"), "text/xml; charset=utf-8", None

    def _get(self, path, query, body, entry):
        if self.command not in ("GET", "HEAD"):
            return 405, b"", "text/plain", {"Allow": "GET"}
        data = self.state.files.get(path)
        if data is None:
            return 404, NOT_FOUND_PAGE, "text/html", None
        return 200, data, "application/octet-stream", None

    # ------------------------------------------------------------ control

    def _control(self, sub, query):
        body = self._read_body() if self.command in ("POST", "PUT") else b""
        try:
            request = json.loads(body) if body else {}
        except json.JSONDecodeError as error:
            return self._json(400, {"error": "invalid JSON: %s" % error})
        # Every request reads named fields: a list, text or number would fail
        # half-way, after the state was marked as changed.
        if not isinstance(request, dict):
            return self._json(400, {"error": "a control body must be a JSON object"})
        state = self.state
        with state.lock:
            if self.command != "GET" and sub not in ("/reset", "/log", "/connections/close"):
                state.changed()
            if sub == "/log" and self.command == "GET":
                return self._json(200, {"requests": [_logged(entry) for entry in state.log]})
            if sub == "/log" and self.command == "DELETE":
                state.log.clear()
                state.bodies.clear()
                state.body_bytes = 0
                state.counters.clear()
                state.connections = 0
                return self._json(200, {"ok": True})
            if sub == "/counters" and self.command == "GET":
                return self._json(200, state.counters)
            if sub == "/connections" and self.command == "GET":
                return self._json(200, {"connections": state.connections})
            if sub == "/connections/close" and self.command == "POST":
                # As a server does with idle keep-alive connections: every
                # other open connection ends without a word.
                with self.server.open_lock:
                    others = [h for h in self.server.open_handlers if h is not self]
                for handler in others:
                    try:
                        handler.request.shutdown(socket.SHUT_RDWR)
                    except OSError:
                        pass
                return self._json(200, {"closed": len(others)})
            if sub == "/reset" and self.command == "POST":
                state.reset()
                return self._json(200, {"ok": True})
            if sub == "/scenarios" and self.command == "GET":
                return self._json(200, {"scenarios": state.scenarios})
            if sub == "/scenarios" and self.command == "DELETE":
                state.scenarios.clear()
                return self._json(200, {"ok": True})
            if sub == "/scenarios" and self.command == "POST":
                error = _check_scenario(request)
                if error:
                    return self._json(400, {"error": error})
                scenario = dict(request, id=state.next_scenario)
                state.next_scenario += 1
                state.scenarios.append(scenario)
                return self._json(200, {"id": scenario["id"]})
            if sub == "/uploads" and self.command == "GET":
                return self._json(200, {"uploads": [
                    {k: v for k, v in u.items() if k != "data"} | {"size": len(u["data"]),
                                                                  "sha256": hashlib.sha256(u["data"]).hexdigest()}
                    for u in state.uploads]})
            match = re.match(r"^/uploads/([0-9]+)$", sub)
            if match and self.command == "GET":
                number = int(match.group(1))
                if not 1 <= number <= len(state.uploads):
                    return self._json(404, {"error": "no upload %d" % number})
                return self._send(200, state.uploads[number - 1]["data"], "application/octet-stream")
            if sub == "/files" and self.command == "POST":
                if "path" not in request or not request["path"].startswith("/"):
                    return self._json(400, {"error": "a file needs a path beginning with /"})
                if "base64" in request:
                    data = base64.b64decode(request["base64"])
                else:
                    data = request.get("text", "").encode("utf-8")
                if request.get("delete"):
                    state.files.pop(request["path"], None)
                else:
                    state.files[request["path"]] = data
                return self._json(200, {"ok": True})
            if sub == "/settings" and self.command == "POST":
                if "exportSteps" in request:
                    state.export_steps = int(request["exportSteps"])
                values = state.catalogue.server["configValues"]
                for name, value in request.get("configValues", {}).items():
                    entry = next((v for v in values if v["name"] == name), None)
                    if value is None:
                        if entry is not None:
                            values.remove(entry)
                    elif entry is not None:
                        entry["value"] = str(value)
                    else:
                        values.append({"name": name, "value": str(value)})
                return self._json(200, {"exportSteps": state.export_steps})
            if sub == "/last" and self.command == "GET":
                match = urllib.parse.parse_qs(query).get("match", [""])[0]
                entry = next((e for e in reversed(state.log) if _matches(e, match)), None)
                if entry is None:
                    return self._json(404, {"error": "no request matches '%s'" % match})
                headers = {"X-Tova-Seq": str(entry["seq"]), "X-Tova-Status": str(entry.get("status", 0)),
                           "X-Tova-Credentials-Valid": "true" if entry.get("credentialsValid") else "false"}
                for key in ("user", "password", "operation", "fault"):
                    if entry.get(key) is not None:
                        headers["X-Tova-" + key.capitalize()] = urllib.parse.quote(entry[key], safe="")
                return self._send(200, state.bodies.get(entry["seq"], b""), "application/octet-stream", headers)
            if sub == "/mount":
                return self._json(*__import__("tova.pagination").pagination.control(state.catalogue, self.command, request))
            if sub == "/uiviews":  # noqa: E701
                return self._json(*__import__("tova.uiviews").uiviews.control(state.catalogue, self.command, request))
            if sub == "/sharedrefs":
                return self._json(*__import__("tova.sharedrefs").sharedrefs.control(state.catalogue, self.command,
                                                                                    request))
            if sub == "/written" and self.command == "GET":
                return self._json(200, {"written": state.written, "documents": state.documents})
        return self._json(404, {"error": "unknown control request %s %s" % (self.command, sub)})


def _matches(entry, match):
    """A log entry matches an operation ("obj:getObjectList"), an HTTP family or a path prefix."""
    if match.startswith("/"):
        return entry.get("path", "").startswith(match)
    return match in (entry.get("operation"), entry.get("family"))


SCENARIO_KINDS = {"delay", "drop", "cut", "malformed", "fault", "status"}


def _check_scenario(request):
    if request.get("kind") not in SCENARIO_KINDS:
        return "kind must be one of %s" % ", ".join(sorted(SCENARIO_KINDS))
    if not request.get("operation") and not request.get("path"):
        return "a scenario needs an operation (as obj:getObjectList, or an HTTP family) or a path prefix"
    if request["kind"] == "delay" and not isinstance(request.get("delay"), (int, float)):
        return "a delay scenario needs a number of seconds in 'delay'"
    if request["kind"] == "status" and not isinstance(request.get("status"), int):
        return "a status scenario needs an HTTP status in 'status'"
    return None


def _logged(entry):
    """A log entry in its JSON form."""
    if "params" not in entry:
        return entry
    params = entry["params"]
    if isinstance(params, UnparsedParams):
        params = params.parse()
    return dict(entry, params=_jsonable(params))


def _jsonable(value):
    if isinstance(value, dict):
        return {k: _jsonable(v) for k, v in value.items()}
    if isinstance(value, list):
        return [_jsonable(v) for v in value]
    if isinstance(value, bytes):
        return {"base64": base64.b64encode(value).decode("ascii")}
    if isinstance(value, float) and (value != value or value in (float("inf"), float("-inf"))):
        return repr(value)
    return value


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True
    allow_reuse_address = True

    def __init__(self, port, state, tls=None):
        super().__init__(("127.0.0.1", port), Handler)
        self.state = state
        self.open_lock = threading.Lock()
        self.open_handlers = set()
        self.scheme = "http"
        if tls:
            context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
            context.minimum_version = ssl.TLSVersion.TLSv1_2
            context.load_cert_chain(tls[0], tls[1])
            self.socket = context.wrap_socket(self.socket, server_side=True, do_handshake_on_connect=False)
            self.scheme = "https"

    @property
    def port(self):
        return self.server_address[1]
