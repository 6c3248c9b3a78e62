"""Starting the server for a test and talking to it."""

import base64
import http.client
import json
import os
import re
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SERVER = os.path.join(os.path.dirname(HERE), "tova-server")
START_TIMEOUT = 15

ENVELOPE = ('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<SOAP-ENV:Envelope xmlns:SOAP-ENV="http://schemas.xmlsoap.org/soap/envelope/" '
            'xmlns:SOAP-ENC="http://schemas.xmlsoap.org/soap/encoding/" '
            'xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xmlns:xsd="http://www.w3.org/2001/XMLSchema" '
            'xmlns:{prefix}="{uri}"><SOAP-ENV:Body>{body}</SOAP-ENV:Body></SOAP-ENV:Envelope>')

NAMESPACES = {
    "attrib": "urn:AttributeGroupWS", "auth": "urn:AuthenticationWS", "context": "urn:ContextWS",
    "conv": "urn:ConvWS", "obj": "urn:ObjectRetrievalWS", "objt": "urn:ObjectTypeWS", "objw": "urn:ObjectWriteWS",
    "refType": "urn:ReferenceTypeWS", "tableType": "urn:TableTypeWS", "version": "urn:VersionWS",
    "wfm": "urn:WfmWS", "workspace": "urn:WorkspaceWS",
}


def stored(password):
    return base64.b64encode(password.encode("utf-8")).decode("ascii")


def user_elements(tag, user="demo", password="demo", wire_password=None):
    wire_password = stored(password) if wire_password is None else wire_password
    return "<%s><password>%s</password><userName>%s</userName></%s>" % (tag, wire_password, user, tag)


def user_attributes(tag, user="demo", password="demo"):
    return '<%s password="%s" userName="%s"/>' % (tag, stored(password), user)


def envelope(prefix, operation, params, uri=None):
    body = "<%s:%s>%s</%s:%s>" % (prefix, operation, params, prefix, operation)
    return ENVELOPE.format(prefix=prefix, uri=uri or NAMESPACES[prefix], body=body).encode("utf-8")


def xmllint_ok(data):
    result = subprocess.run(["xmllint", "--noout", "-"], input=data, capture_output=True)
    return result.returncode == 0, result.stderr.decode("utf-8", "replace")


class Running:
    """One server process; stop() ends it with SIGTERM."""

    def __init__(self, *args):
        self.process = subprocess.Popen([sys.executable, SERVER, "--port", "0", *args],
                                        stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        line = self._first_line()
        match = re.match(r"^listening on (https?)://127\.0\.0\.1:([0-9]+)$", line.strip())
        if not match:
            self.stop()
            raise RuntimeError("server did not start: %r %s" % (line, self.process.stderr.read()))
        self.scheme, self.port = match.group(1), int(match.group(2))
        self.base = "%s://127.0.0.1:%d" % (self.scheme, self.port)

    def _first_line(self):
        import selectors
        selector = selectors.DefaultSelector()
        selector.register(self.process.stdout, selectors.EVENT_READ)
        if not selector.select(START_TIMEOUT):
            return ""
        return self.process.stdout.readline()

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        for stream in (self.process.stdout, self.process.stderr):
            stream.close()
        return self.process.returncode

    def request(self, method, path, body=None, headers=None):
        connection = http.client.HTTPConnection("127.0.0.1", self.port, timeout=20)
        try:
            connection.request(method, path, body=body, headers=headers or {})
            response = connection.getresponse()
            return response.status, dict(response.getheaders()), response.read()
        finally:
            connection.close()

    def soap(self, service, data, content_type="text/xml; charset=utf-8"):
        return self.request("POST", "/IntegrationAPI/" + service, data, {"Content-Type": content_type})

    def control(self, method, sub, value=None):
        body = json.dumps(value).encode() if value is not None else None
        status, _, data = self.request(method, "/__control" + sub, body)
        return status, json.loads(data) if data.startswith((b"{", b"[")) else data

    def log(self):
        return self.control("GET", "/log")[1]["requests"]


class ServerTestCase(unittest.TestCase):
    """One server per test class, reset before every test."""

    server_args = ()

    @classmethod
    def setUpClass(cls):
        cls.server = Running(*cls.server_args)

    @classmethod
    def tearDownClass(cls):
        cls.server.stop()

    def setUp(self):
        status, _ = self.server.control("POST", "/reset")
        self.assertEqual(status, 200)

    def call(self, prefix, service, operation, params, **kwargs):
        return self.server.soap(service, envelope(prefix, operation, params), **kwargs)

    def assertFaultNames(self, status, body, *words):
        self.assertEqual(status, 500, body)
        self.assertIn(b"<SOAP-ENV:Fault>", body)
        text = re.search(rb"<faultstring>(.*?)</faultstring>", body, re.S).group(1).decode()
        for word in words:
            self.assertIn(word, text)
        return text


def temp_dir(test):
    folder = tempfile.TemporaryDirectory()
    test.addCleanup(folder.cleanup)
    return folder.name


def make_certificates(folder, hosts=("localhost",), ips=("127.0.0.1",), name="server"):
    """A test CA and a server certificate for the given names, made with openssl.

    Returns (ca certificate, server certificate, server key) paths."""
    ca_key, ca_cert = os.path.join(folder, "ca.key"), os.path.join(folder, "ca.pem")
    if not os.path.exists(ca_cert):
        _openssl("req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                 "-keyout", ca_key, "-out", ca_cert, "-days", "2", "-subj", "/CN=quillon test CA",
                 "-addext", "basicConstraints=critical,CA:TRUE", "-addext", "keyUsage=critical,keyCertSign,cRLSign")
    key, csr, cert = (os.path.join(folder, name + suffix) for suffix in (".key", ".csr", ".pem"))
    extensions = os.path.join(folder, name + ".ext")
    names = ["DNS:" + h for h in hosts] + ["IP:" + i for i in ips]
    with open(extensions, "w") as handle:
        handle.write("subjectAltName=%s\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n" % ",".join(names))
    _openssl("req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout", key,
             "-out", csr, "-subj", "/CN=%s" % hosts[0])
    _openssl("x509", "-req", "-in", csr, "-CA", ca_cert, "-CAkey", ca_key, "-CAcreateserial", "-out", cert,
             "-days", "2", "-extfile", extensions)
    return ca_cert, cert, key


def _openssl(*args):
    result = subprocess.run(["openssl", *args], capture_output=True, text=True)
    if result.returncode != 0:
        raise RuntimeError("openssl %s failed: %s" % (args[0], result.stderr))
