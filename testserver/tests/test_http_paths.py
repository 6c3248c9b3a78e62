"""The plain HTTP paths, driven with curl: Basic credentials, export, downloads, uploads."""

import hashlib
import os
import re
import subprocess
import unittest

from support import ServerTestCase, stored, temp_dir

CATALOGUE = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "catalogue")


def asset_file(name):
    with open(os.path.join(CATALOGUE, "assets", name), "rb") as handle:
        return handle.read()


class HttpPaths(ServerTestCase):
    def curl(self, path, *args, user="demo", password=None, rest=None):
        """(status, headers text, body bytes) of one curl request."""
        if password is None:
            password = "demo" if (rest if rest is not None else path.startswith("/restapi")) else stored("demo")
        folder = temp_dir(self)
        headers, body = os.path.join(folder, "headers"), os.path.join(folder, "body")
        command = ["curl", "-sS", "--max-time", "20", "-D", headers, "-o", body, "-w", "%{http_code}"]
        if user is not None:
            command += ["-u", "%s:%s" % (user, password)]
        result = subprocess.run(command + list(args) + [self.server.base + path], capture_output=True, text=True)
        self.assertEqual(result.returncode, 0, result.stderr)
        with open(headers) as h, open(body, "rb") as b:
            return int(result.stdout), h.read(), b.read()

    def test_basic_credentials_are_checked_per_path_family(self):
        # REST paths carry the clear password, the others the stored base64 form.
        cases = [
            ("/restapi/info/serverName", "demo", 200),
            ("/restapi/info/serverName", stored("demo"), 401),
            ("/dtp/plugins/timestamp/indesign/quillon.osx.client.cc12.dmg", stored("demo"), 200),
            ("/dtp/plugins/timestamp/indesign/quillon.osx.client.cc12.dmg", "demo", 401),
            ("/restapi/info/serverName", "wrong", 401),
        ]
        for path, password, status in cases:
            with self.subTest(path=path, password=password):
                self.assertEqual(self.curl(path, password=password)[0], status)
        status, headers, _ = self.curl("/restapi/info/serverName", user=None)
        self.assertEqual(status, 401)
        self.assertIn('WWW-Authenticate: Basic realm="TOVA"', headers)
        form = ["-F", "nodeID=AS-SAW", "-F", "nodeType=Asset", "-F", "contextID=CTX-EN", "-F", "workspaceID=WS-MAIN"]
        self.assertEqual(self.curl("/IntegrationAPI/assetdownload", *form, password="demo")[0], 401)
        self.assertEqual(self.curl("/IntegrationAPI/assetdownload", *form)[0], 200)
        log = self.server.log()
        self.assertEqual(log[0]["user"], "demo")
        self.assertEqual(log[0]["password"], "demo")
        self.assertEqual(log[1]["password"], stored("demo"))
        self.assertEqual([e["credentialsValid"] for e in log], [True, False, True, False, False, False, False, True])

    def test_build_stamp_and_generic_get(self):
        status, _, body = self.curl("/dtp/plugins/timestamp/indesign/quillon.osx.client.cc12.dmg")
        self.assertEqual((status, body), (200, b"Sun Dec 13 12:00:00 UTC 2026"))
        status, _, body = self.curl("/dtp/plugins/timestamp/indesign/quillon.osx.client.cc13.dmg")
        self.assertEqual(status, 404)
        self.assertTrue(body.startswith(b"<html>"))
        self.server.control("POST", "/files", {"path": "/dtp/plugins/timestamp/indesign/x.dmg", "text": "stamp 2"})
        self.assertEqual(self.curl("/dtp/plugins/timestamp/indesign/x.dmg")[2], b"stamp 2")

    def test_asset_download_gives_the_catalogue_bytes(self):
        for node, name, kind in [("AS-MOWER", "mower.jpg", "image/jpeg"), ("AS-HOSE", "hose.png", "image/png")]:
            with self.subTest(node=node):
                status, headers, body = self.curl(
                    "/IntegrationAPI/assetdownload", "-F", "nodeID=" + node, "-F", "nodeType=Asset",
                    "-F", "contextID=CTX-EN", "-F", "workspaceID=WS-MAIN")
                self.assertEqual(status, 200)
                self.assertIn("Content-Type: " + kind, headers)
                self.assertEqual(body, asset_file(name))
        # A template file is downloaded as the document it is typed as.
        for node_type, expected in (("DTPDocument", 200), ("Asset", 404)):
            status, _, body = self.curl("/IntegrationAPI/assetdownload", "-F", "nodeID=AS-TEMPLATE-PRODUCT",
                                        "-F", "nodeType=" + node_type, "-F", "contextID=CTX-EN",
                                        "-F", "workspaceID=WS-MAIN")
            self.assertEqual(status, expected, node_type)
            if expected == 200:
                self.assertEqual(body, asset_file("product-template.qtpl"))
        status, _, _ = self.curl("/IntegrationAPI/assetdownload", "-F", "nodeID=AS-NONE", "-F", "nodeType=Asset",
                                 "-F", "contextID=CTX-EN", "-F", "workspaceID=WS-MAIN")
        self.assertEqual(status, 404)
        status, _, body = self.curl("/IntegrationAPI/assetdownload", "-F", "nodeID=AS-SAW")
        self.assertEqual(status, 400)
        self.assertIn(b"nodeType", body)
        form = self.server.log()[0]["form"]
        self.assertEqual(form, {"nodeID": "AS-MOWER", "nodeType": "Asset", "contextID": "CTX-EN",
                                "workspaceID": "WS-MAIN"})

    def test_export_goes_start_progress_finished_attachment(self):
        self.server.control("POST", "/settings", {"exportSteps": 2})
        status, headers, _ = self.curl("/restapi/backgroundprocesses/Exporter",
                                       "--data", "assetID=AS-SAW&context=CTX-EN&workspace=WS%20MAIN")
        self.assertEqual(status, 201)
        location = re.search(r"Location: (\S+)", headers).group(1)
        self.assertRegex(location, r"^http://127\.0\.0\.1:\d+/restapi/bgpinstance/42/status$")
        path = location[location.index("/restapi"):]
        query = "?context=CTX-EN&workspace=WS%20MAIN"
        replies = [self.curl(path + query)[2].decode() for _ in range(3)]
        self.assertEqual(replies, ['<Process ID="42" Progress="0"/>', '<Process ID="42" Progress="50"/>',
                                   '<Process ID="42" Progress="100" Finished="true"/>'])
        attachment = path.replace("status", "attachment/OUTPUTFILE")
        status, _, body = self.curl(attachment + query)
        self.assertEqual(status, 200)
        self.assertIn(b'assetID="AS-SAW"', body)
        self.assertIn(b'workspace="WS MAIN"', body)
        status, _, body = self.curl("/IntegrationAPI/documentdownload", "-F", "bgProcessID=42")
        self.assertEqual((status, body), (200, asset_file("saw.png")))
        self.assertEqual(self.server.control("GET", "/counters")[1],
                         {"export.start": 1, "export.status": 3, "export.attachment": 1, "documentdownload": 1})

    def test_export_refuses_what_a_client_left_out(self):
        cases = [
            ("/restapi/backgroundprocesses/Exporter", ["--data", "assetID=AS-SAW&context=CTX-EN"], 400, b"workspace"),
            ("/restapi/backgroundprocesses/Exporter", ["--data", "assetID=AS-NONE&context=C&workspace=W"], 404,
             b"AS-NONE"),
            ("/restapi/bgpinstance/99/status?context=C&workspace=W", [], 404, b"unknown process"),
        ]
        for path, args, status, word in cases:
            with self.subTest(path=path):
                got, _, body = self.curl(path, *args)
                self.assertEqual(got, status)
                self.assertIn(word, body)
        self.curl("/restapi/backgroundprocesses/Exporter", "--data", "assetID=AS-SAW&context=C&workspace=W")
        got, _, body = self.curl("/restapi/bgpinstance/42/status?context=C")
        self.assertEqual((got, body), (400, b"missing parameter(s): workspace\n"))
        got, _, _ = self.curl("/restapi/bgpinstance/42/attachment/OUTPUTFILE?context=C&workspace=W")
        self.assertEqual(got, 409)

    def test_uploads_arrive_whole(self):
        folder = temp_dir(self)
        data = bytes(range(256)) * 4096 + b"\r\n--end\r\n"  # over 1 MB, with bytes that look like a boundary
        path = os.path.join(folder, "doc.bin")
        with open(path, "wb") as handle:
            handle.write(data)
        status, headers, body = self.curl("/IntegrationAPI/documentupload", "-H", "Expect: 100-continue",
                                          "-F", "name=Tools & Garden.indd", "-F", "data=@%s" % path)
        self.assertEqual(status, 200)
        self.assertIn("100 Continue", headers)
        reference = body.decode()
        self.assertEqual(reference, "/uploads/1/Tools%20%26%20Garden.indd\n")
        status, _, body = self.curl("/IntegrationAPI/fileupload", "-F", "path=/exports/../x/report.txt",
                                    "-F", "data=@%s" % path)
        self.assertEqual((status, body), (200, b"OK"))
        uploads = self.server.control("GET", "/uploads")[1]["uploads"]
        self.assertEqual([(u["kind"], u.get("name"), u.get("path"), u["size"]) for u in uploads],
                         [("document", "Tools & Garden.indd", None, len(data)),
                          ("file", None, "/exports/../x/report.txt", len(data))])
        self.assertEqual(uploads[0]["sha256"], hashlib.sha256(data).hexdigest())
        status, _, stored_bytes = self.server.request("GET", "/__control/uploads/2")
        self.assertEqual((status, stored_bytes), (200, data))

    def test_expect_continue_with_wrong_credentials_is_refused_before_the_body(self):
        folder = temp_dir(self)
        path = os.path.join(folder, "doc.bin")
        with open(path, "wb") as handle:
            handle.write(b"x" * 200000)
        status, headers, _ = self.curl("/IntegrationAPI/documentupload", "-H", "Expect: 100-continue",
                                       "-F", "name=a", "-F", "data=@%s" % path, password="demo")
        self.assertEqual(status, 401)
        self.assertNotIn("100 Continue", headers)
        self.assertEqual(self.server.control("GET", "/uploads")[1]["uploads"], [])


if __name__ == "__main__":
    unittest.main()
