"""The control path: request log, counters and the scenarios a test switches on."""

import http.client
import json
import socket
import time
import unittest

from support import ServerTestCase, envelope, user_elements, xmllint_ok

CONTEXTS = envelope("context", "getContextList", user_elements("in0"))
WORKSPACES = envelope("workspace", "getWorkspaceList", user_elements("in0"))


class Control(ServerTestCase):
    def scenario(self, **values):
        status, answer = self.server.control("POST", "/scenarios", values)
        self.assertEqual(status, 200, answer)
        return answer["id"]

    def test_log_and_counters_record_each_request(self):
        for _ in range(2):
            self.server.soap("ContextWS", CONTEXTS)
        self.server.soap("WorkspaceWS", WORKSPACES)
        self.server.request("GET", "/restapi/info/serverName")
        log = self.server.log()
        self.assertEqual([e["seq"] for e in log], [1, 2, 3, 4])
        self.assertEqual(log[0]["operation"], "context:getContextList")
        self.assertEqual((log[0]["user"], log[0]["password"], log[0]["credentialsValid"]), ("demo", "ZGVtbw==", True))
        self.assertEqual(log[0]["params"]["in0"], {"password": "ZGVtbw==", "userName": "demo"})
        self.assertIn("<in0><password>", log[0]["request"])
        self.assertEqual((log[3]["family"], log[3]["status"]), ("get", 401))
        self.assertEqual(self.server.control("GET", "/counters")[1],
                         {"context:getContextList": 2, "workspace:getWorkspaceList": 1, "get": 1})
        status, headers, body = self.server.request("GET", "/__control/last?match=context:getContextList")
        self.assertEqual((status, body), (200, CONTEXTS))
        self.assertEqual((headers["X-Tova-Seq"], headers["X-Tova-User"], headers["X-Tova-Password"]),
                         ("2", "demo", "ZGVtbw%3D%3D"))
        self.assertEqual(self.server.request("GET", "/__control/last?match=/restapi/")[1]["X-Tova-Status"], "401")
        self.assertEqual(self.server.request("GET", "/__control/last?match=obj:search")[0], 404)
        self.server.control("DELETE", "/log")
        self.assertEqual(self.server.log(), [])
        self.assertEqual(self.server.control("GET", "/counters")[1], {})

    def test_fault_malformed_and_status_scenarios_replace_the_answer(self):
        self.scenario(kind="fault", operation="context:getContextList", text="database offline",
                      code="SOAP-ENV:Server", count=1)
        self.scenario(kind="malformed", operation="workspace:getWorkspaceList")
        self.scenario(kind="status", path="/restapi/info", status=503, body="maintenance")
        status, _, body = self.server.soap("ContextWS", CONTEXTS)
        self.assertEqual(status, 500)
        self.assertIn(b"<faultcode>SOAP-ENV:Server</faultcode><faultstring>database offline</faultstring>", body)
        status, _, body = self.server.soap("ContextWS", CONTEXTS)
        self.assertEqual(status, 200, "a scenario with a count runs out")
        status, _, body = self.server.soap("WorkspaceWS", WORKSPACES)
        self.assertEqual(status, 200)
        self.assertFalse(xmllint_ok(body)[0])
        status, _, body = self.server.request("GET", "/restapi/info/serverName",
                                              headers={"Authorization": "Basic ZGVtbzpkZW1v"})
        self.assertEqual((status, body), (503, b"maintenance"))
        self.assertEqual([e.get("scenario") for e in self.server.log()], ["fault", None, "malformed", "status"])

    def test_scenarios_apply_after_the_credentials(self):
        self.scenario(kind="fault", operation="context:getContextList", text="scenario")
        status, _, body = self.server.soap("ContextWS", envelope("context", "getContextList",
                                                                  user_elements("in0", password="x")))
        self.assertIn(b"Authentication failed", body)

    def test_delay_holds_the_answer_back(self):
        self.scenario(kind="delay", operation="context:getContextList", delay=0.3)
        start = time.monotonic()
        status, _, _ = self.server.soap("ContextWS", CONTEXTS)
        self.assertEqual(status, 200)
        self.assertGreaterEqual(time.monotonic() - start, 0.3)

    def test_drop_closes_the_connection_without_an_answer(self):
        self.scenario(kind="drop", path="/IntegrationAPI/ContextWS")
        with self.assertRaises((http.client.RemoteDisconnected, ConnectionResetError)):
            self.server.soap("ContextWS", CONTEXTS)
        status, _, _ = self.server.soap("WorkspaceWS", WORKSPACES)
        self.assertEqual(status, 200)

    def test_cut_sends_part_of_the_announced_reply_then_closes(self):
        self.scenario(kind="cut", operation="context:getContextList", count=1)
        with self.assertRaises(http.client.IncompleteRead):
            self.server.soap("ContextWS", CONTEXTS)
        self.assertEqual(self.server.soap("ContextWS", CONTEXTS)[0], 200)

    def test_connections_count_those_that_carried_requests_and_idle_ones_can_be_closed(self):
        kept = http.client.HTTPConnection("127.0.0.1", self.server.port, timeout=20)
        try:
            for _ in range(3):
                kept.request("POST", "/IntegrationAPI/ContextWS", CONTEXTS, {"Content-Type": "text/xml"})
                response = kept.getresponse()
                response.read()
                self.assertEqual(response.status, 200)
            self.server.soap("WorkspaceWS", WORKSPACES)
            self.assertEqual(self.server.control("GET", "/connections")[1], {"connections": 2})
            status, answer = self.server.control("POST", "/connections/close")
            self.assertEqual(status, 200)
            self.assertGreaterEqual(answer["closed"], 1)  # earlier control connections may be ending too
            kept.sock.settimeout(5)
            self.assertEqual(kept.sock.recv(1), b"", "the idle connection is closed by the server")
        finally:
            kept.close()
        self.server.control("DELETE", "/log")
        self.assertEqual(self.server.control("GET", "/connections")[1], {"connections": 0})

    def test_bad_control_requests_are_refused(self):
        cases = [
            ("POST", "/scenarios", {"kind": "explode", "operation": "x"}, 400),
            ("POST", "/scenarios", {"kind": "fault"}, 400),
            ("POST", "/scenarios", {"kind": "delay", "operation": "x"}, 400),
            ("POST", "/files", {"path": "relative"}, 400),
            ("GET", "/uploads/7", None, 404),
            ("GET", "/nothing", None, 404),
        ]
        for method, sub, value, status in cases:
            with self.subTest(sub=sub, value=value):
                self.assertEqual(self.server.control(method, sub, value)[0], status)
        status, _, _ = self.server.request("POST", "/__control/scenarios", b"{not json")
        self.assertEqual(status, 400)
        # JSON that is no object names no field: refused before anything changes.
        self.server.control("DELETE", "/scenarios")
        for body in (b"[]", b'["kind", "fault"]', b'"fault"', b"7", b"null", b"true"):
            for sub in ("/scenarios", "/files", "/settings", "/uiviews"):
                with self.subTest(body=body, sub=sub):
                    status, _, data = self.server.request("POST", "/__control" + sub, body)
                    self.assertEqual(status, 400)
                    self.assertEqual(json.loads(data), {"error": "a control body must be a JSON object"})
        self.assertEqual(self.server.control("GET", "/scenarios")[1], {"scenarios": []})

    def test_keep_alive_serves_several_requests_on_one_connection(self):
        connection = http.client.HTTPConnection("127.0.0.1", self.server.port, timeout=10)
        try:
            for _ in range(3):
                connection.request("POST", "/IntegrationAPI/ContextWS", CONTEXTS, {"Content-Type": "text/xml"})
                response = connection.getresponse()
                self.assertEqual(response.status, 200)
                response.read()
        finally:
            connection.close()

    def test_a_half_sent_request_does_not_stop_the_server(self):
        with socket.create_connection(("127.0.0.1", self.server.port), timeout=5) as raw:
            raw.sendall(b"POST /IntegrationAPI/ContextWS HTTP/1.1\r\nHost: x\r\nContent-Length: 500\r\n\r\n<abc")
        status, _, _ = self.server.soap("ContextWS", CONTEXTS)
        self.assertEqual(status, 200)


    def test_configuration_values_change_until_the_next_reset(self):
        ask = envelope("auth", "getConfigSetting",
                       user_elements("userDetail") + "<configName>DTP_JPEG_DPI_</configName>")
        self.assertIn(b"Unknown configuration setting", self.server.soap("AuthenticationWS", ask)[2])
        status, _ = self.server.control("POST", "/settings",
                                        {"configValues": {"DTP_JPEG_DPI_": "144", "DTP_LANGUAGE": None}})
        self.assertEqual(status, 200)
        self.assertIn(b"<value>144</value>", self.server.soap("AuthenticationWS", ask)[2])
        login = self.server.soap("AuthenticationWS", envelope("auth", "authenticate", user_elements("in0")))[2]
        self.assertIn(b"<name>DTP_JPEG_DPI_</name>", login)
        self.assertNotIn(b"DTP_LANGUAGE", login)
        self.server.control("POST", "/reset")
        self.assertIn(b"Unknown configuration setting", self.server.soap("AuthenticationWS", ask)[2])


if __name__ == "__main__":
    unittest.main()
