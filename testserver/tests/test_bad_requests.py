"""Bad requests get a fault or an HTTP error, echo nothing large and leave the server serving."""

import base64
import socket
import time
import unittest

from support import ServerTestCase, envelope, user_elements

CONTEXTS = envelope("context", "getContextList", user_elements("in0"))
MAX_BODY = 64 * 1024 * 1024


class BadRequests(ServerTestCase):
    def assertStillServes(self):
        status, _, _ = self.server.soap("ContextWS", CONTEXTS)
        self.assertEqual(status, 200)

    def test_a_document_type_declaration_is_refused_in_any_encoding(self):
        text = CONTEXTS.decode("utf-8").split("\n", 1)[1]
        declared = '<!DOCTYPE x [<!ENTITY a "b">]>'
        cases = [
            ("UTF-16 with a byte order mark", ('<?xml version="1.0" encoding="UTF-16"?>' + declared + text)
             .encode("utf-16")),
            ("UTF-16 big-endian, no mark", ('<?xml version="1.0" encoding="UTF-16"?>' + declared + text)
             .encode("utf-16-be")),
            ("UTF-16 without the declaration", (declared + text).encode("utf-16-le")),
        ]
        for what, body in cases:
            with self.subTest(what):
                status, _, answer = self.server.soap("ContextWS", body)
                self.assertFaultNames(status, answer, "document type declaration")
        # UTF-16 without a declaration still reads.
        status, _, _ = self.server.soap("ContextWS", ('<?xml version="1.0" encoding="UTF-16"?>' + text)
                                        .encode("utf-16"))
        self.assertEqual(status, 200)

    def test_a_huge_user_name_comes_back_cut(self):
        name = "x" * (4 * 1024 * 1024)
        status, headers, body = self.call("context", "ContextWS", "getContextList", user_elements("in0", user=name))
        text = self.assertFaultNames(status, body, "Authentication failed for user 'xxx",
                                     "(%d characters)" % len(name))
        self.assertLess(len(body), 4096)
        self.assertLess(len(text), 1024)
        status, headers, _ = self.server.request("GET", "/__control/last?match=context:getContextList")
        self.assertEqual(status, 200)
        self.assertLess(len(headers["X-Tova-User"]), 1024)
        self.assertLess(len(self.server.log()[0]["user"]), 1024)
        # The Basic paths cut it too (a header line holds less).
        basic = base64.b64encode((name[:40000] + ":x").encode()).decode()
        status, _, body = self.server.request("GET", "/IntegrationAPI/documentdownload",
                                              headers={"Authorization": "Basic " + basic})
        self.assertEqual(status, 401)
        self.assertLess(len(body), 1024)
        self.assertStillServes()

    def test_the_log_keeps_the_bodies_of_the_latest_requests_only(self):
        # 24 requests of 4 MB: far more than the 64 MB the log keeps of bodies.
        padding = "<!-- %s -->" % ("p" * (4 * 1024 * 1024))
        big = CONTEXTS.replace(b"<SOAP-ENV:Body>", b"<SOAP-ENV:Body>" + padding.encode())
        for _ in range(24):
            status, _, _ = self.server.soap("ContextWS", big)
            self.assertEqual(status, 200)
        status, _, log = self.server.request("GET", "/__control/log")
        self.assertEqual(status, 200)
        self.assertLess(len(log), 72 * 1024 * 1024)
        entries = self.server.log()
        self.assertEqual([e["seq"] for e in entries], list(range(1, 25)))
        self.assertTrue(all(e["operation"] == "context:getContextList" and e["status"] == 200 for e in entries))
        self.assertTrue(entries[0].get("trimmed"))
        self.assertNotIn("request", entries[0])
        self.assertFalse(entries[-1].get("trimmed"))
        self.assertEqual(len(entries[-1]["request"]), len(big))
        # The latest body comes back whole.
        status, headers, body = self.server.request("GET", "/__control/last?match=context:getContextList")
        self.assertEqual((status, headers["X-Tova-Seq"], body), (200, "24", big))

    def test_a_head_reads_alike_whole_or_in_pieces(self):
        # Each head is sent in one piece and also with a pause inside it, so
        # that the server finds it whole in its read buffer once and has to
        # read it line by line once; both must give the same answer.
        def head(fields, end="\r\n"):
            lines = ["POST /IntegrationAPI/ContextWS HTTP/1.1", "Host: x"] + fields + \
                    ["Content-Length: %d" % len(CONTEXTS), "Connection: close"]
            return (end.join(lines) + end + end).encode("latin-1")
        extra = ["X-Field-%d: %d" % (n, n) for n in range(95)]
        cases = [
            ("the first of repeated fields", head(["Content-Type: text/xml", "Content-Type: text/plain"]), 200),
            ("the first of repeated fields, refused", head(["Content-Type: text/plain", "Content-Type: text/xml"]),
             500),
            ("bare line feeds", head(["Content-Type: text/xml"], end="\n"), 200),
            ("a folded field", head(["Content-Type: text/xml;", " charset=utf-8"]), 200),
            ("99 fields", head(["Content-Type: text/xml"] + extra), 200),
            ("100 fields", head(["Content-Type: text/xml", "X-One-More: 1"] + extra), 431),
        ]
        for what, raw_head, status in cases:
            for pieces in ([raw_head], [raw_head[:60], raw_head[60:]]):
                with self.subTest(what, pieces=len(pieces)):
                    with socket.create_connection(("127.0.0.1", self.server.port), timeout=10) as raw:
                        for piece in pieces:
                            raw.sendall(piece)
                            time.sleep(0.05)
                        raw.sendall(CONTEXTS)
                        answer = b""
                        while True:
                            data = raw.recv(65536)
                            if not data:
                                break
                            answer += data
                    self.assertTrue(answer.startswith(b"HTTP/1.1 %d " % status), answer[:80])
        self.assertStillServes()

    def test_an_over_limit_body_answers_413(self):
        head = ("POST /IntegrationAPI/ContextWS HTTP/1.1\r\nHost: x\r\nContent-Type: text/xml\r\n"
                "Content-Length: %d\r\n" % (MAX_BODY + 1))
        for what, extra in (("announced", ""), ("announced, waiting to continue", "Expect: 100-continue\r\n")):
            with self.subTest(what):
                with socket.create_connection(("127.0.0.1", self.server.port), timeout=10) as raw:
                    raw.sendall((head + extra + "\r\n").encode())
                    answer = raw.recv(4096)
                self.assertTrue(answer.startswith(b"HTTP/1.1 413 "), answer[:80])
        # Chunked, growing past the limit.
        with socket.create_connection(("127.0.0.1", self.server.port), timeout=30) as raw:
            raw.sendall(b"POST /IntegrationAPI/ContextWS HTTP/1.1\r\nHost: x\r\nContent-Type: text/xml\r\n"
                        b"Transfer-Encoding: chunked\r\n\r\n")
            chunk = b"%x\r\n%s\r\n" % (MAX_BODY // 4, b"a" * (MAX_BODY // 4))
            try:
                for _ in range(5):
                    raw.sendall(chunk)
            except OSError:
                pass  # the server may close before the last chunk
            answer = raw.recv(4096)
        self.assertTrue(answer.startswith(b"HTTP/1.1 413 "), answer[:80])
        self.assertStillServes()


if __name__ == "__main__":
    unittest.main()
