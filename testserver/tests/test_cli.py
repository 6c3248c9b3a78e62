"""The command line: the listening line, a fixed port, bad starts, SIGTERM."""

import json
import os
import shutil
import signal
import socket
import subprocess
import sys
import unittest

from support import SERVER, Running, envelope, temp_dir, user_elements

CATALOGUE = os.path.join(os.path.dirname(SERVER), "catalogue")


class CommandLine(unittest.TestCase):
    def test_sigterm_stops_the_server_cleanly(self):
        server = Running()
        status, _, _ = server.request("GET", "/__control/counters")
        self.assertEqual(status, 200)
        server.process.send_signal(signal.SIGTERM)
        self.assertEqual(server.process.wait(10), 0)
        self.assertEqual(server.process.stderr.read(), "")
        server.stop()
        with self.assertRaises(OSError):
            socket.create_connection(("127.0.0.1", server.port), timeout=2).close()

    def test_fixed_port_and_port_in_use(self):
        with socket.socket() as probe:
            probe.bind(("127.0.0.1", 0))
            port = probe.getsockname()[1]
        process = subprocess.Popen([sys.executable, SERVER, "--port", str(port)], stdout=subprocess.PIPE,
                                   stderr=subprocess.PIPE, text=True)
        try:
            self.assertEqual(process.stdout.readline().strip(), "listening on http://127.0.0.1:%d" % port)
            second = subprocess.run([sys.executable, SERVER, "--port", str(port)], capture_output=True, text=True,
                                    timeout=20)
            self.assertEqual(second.returncode, 2)
            self.assertIn("cannot start", second.stderr)
        finally:
            process.terminate()
            process.wait(10)
            process.stdout.close()
            process.stderr.close()

    def test_a_broken_catalogue_is_reported(self):
        folder = os.path.join(temp_dir(self), "catalogue")
        shutil.copytree(CATALOGUE, folder)
        path = os.path.join(folder, "objects.json")
        with open(path) as handle:
            objects = json.load(handle)
        objects["objects"][-1]["parent"] = "CL-MISSING"
        with open(path, "w") as handle:
            json.dump(objects, handle)
        result = subprocess.run([sys.executable, SERVER, "--catalogue", folder], capture_output=True, text=True,
                                timeout=20)
        self.assertEqual(result.returncode, 2)
        self.assertIn("unknown parent CL-MISSING", result.stderr)
        self.assertEqual(result.stdout, "")

    def test_a_reset_reads_a_changed_catalogue_file_again(self):
        folder = os.path.join(temp_dir(self), "catalogue")
        shutil.copytree(CATALOGUE, folder)
        server = Running("--catalogue", folder)
        login = envelope("auth", "authenticate", user_elements("in0", "late", "late-pass"))
        try:
            self.assertEqual(server.soap("AuthenticationWS", login)[0], 500)
            server.control("POST", "/reset")
            self.assertEqual(server.soap("AuthenticationWS", login)[0], 500)
            path = os.path.join(folder, "users.json")
            with open(path) as handle:
                users = json.load(handle)
            users["users"].append({"userName": "late", "password": "late-pass"})
            with open(path, "w") as handle:
                json.dump(users, handle)
            self.assertEqual(server.soap("AuthenticationWS", login)[0], 500)
            server.control("POST", "/reset")
            self.assertEqual(server.soap("AuthenticationWS", login)[0], 200)
        finally:
            server.stop()

    def test_a_reset_answers_object_reads_from_changed_catalogue_files(self):
        # The last generated product deleted from the files: a read kept
        # from the catalogue as first loaded must not answer for it.
        folder = os.path.join(temp_dir(self), "catalogue")
        shutil.copytree(CATALOGUE, folder)
        server = Running("--catalogue", folder)
        read = envelope("obj", "getObjectList", user_elements("UserDetail_1") +
                        '<arrayOfObjectDetailRetriever_2><value format="InDesign"><contextID>CTX-EN</contextID>'
                        '<objectID>P-S0240</objectID><selector assetForm="3" getAllAttr="true" getAllAsset="true" '
                        'tableForm="2" getDefaultTemplate="true" getPriceTemplate="false" versionListRequest="0">'
                        '<nodeFilterID></nodeFilterID></selector><workspaceID>WS-MAIN</workspaceID>'
                        '<displayContextID>CTX-EN</displayContextID></value></arrayOfObjectDetailRetriever_2>'
                        '<arrayOfAssetDetail_3/>')
        try:
            status, _, before = server.soap("ObjectRetrievalWS", read)
            self.assertEqual(status, 200)
            self.assertIn(b"<status>OK</status>", before)
            self.assertIn(b"<name>Series article 240</name>", before)
            server.control("POST", "/reset")
            self.assertEqual(server.soap("ObjectRetrievalWS", read)[2], before, "the same catalogue answers alike")

            path = os.path.join(folder, "objects.json")
            with open(path) as handle:
                objects = json.load(handle)
            objects["series"][0]["count"] -= 1
            with open(path, "w") as handle:
                json.dump(objects, handle)
            self.assertEqual(server.soap("ObjectRetrievalWS", read)[2], before, "files are read at a reset only")
            server.control("POST", "/reset")
            status, _, after = server.soap("ObjectRetrievalWS", read)
            self.assertEqual(status, 200)
            self.assertIn(b"<status>Object not found: P-S0240</status>", after)
            server.control("POST", "/reset")
            self.assertEqual(server.soap("ObjectRetrievalWS", read)[2], after, "the changed catalogue is kept alike")
        finally:
            server.stop()

    def test_a_larger_generated_catalogue_serves(self):
        folder = os.path.join(temp_dir(self), "big")
        subprocess.run([sys.executable, os.path.join(os.path.dirname(SERVER), "make-catalogue"), "--out", folder,
                        "--products", "600"], check=True)
        server = Running("--catalogue", folder)
        try:
            status, _, body = server.soap("ObjectRetrievalWS", envelope(
                "obj", "search", user_elements("UserDetail_1") + '<SearchParameters_2 caseSensitive="true" '
                'firstResult="0" resultCount="0" searchFreeText="false"><searchString>Series article</searchString>'
                '<searchTypes>1</searchTypes></SearchParameters_2>'))
        finally:
            server.stop()
        self.assertEqual(status, 200)
        self.assertEqual(body.count(b"<objects objectType=\"Product\">"), 600)


if __name__ == "__main__":
    unittest.main()
