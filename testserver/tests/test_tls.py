"""HTTPS with a test CA made by openssl; a certificate for another host is refused."""

import subprocess
import tempfile
import unittest

from support import Running, envelope, make_certificates, user_elements


class Tls(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory()
        cls.ca, cert, key = make_certificates(cls.folder.name)
        _, other_cert, other_key = make_certificates(cls.folder.name, hosts=("other.example",), ips=(), name="other")
        cls.server = Running("--tls", cert, key)
        cls.other = Running("--tls", other_cert, other_key)

    @classmethod
    def tearDownClass(cls):
        cls.server.stop()
        cls.other.stop()
        cls.folder.cleanup()

    def curl(self, url, *args, data=None):
        return subprocess.run(["curl", "-sS", "--max-time", "20", *args, url], input=data, capture_output=True)

    def test_https_with_the_test_ca(self):
        self.assertEqual(self.server.scheme, "https")
        body = envelope("context", "getContextList", user_elements("in0"))
        for host in ("localhost", "127.0.0.1"):
            with self.subTest(host=host):
                result = self.curl("https://%s:%d/IntegrationAPI/ContextWS" % (host, self.server.port),
                                   "--cacert", self.ca, "-H", "Content-Type: text/xml", "--data-binary", "@-",
                                   "-w", "\n%{http_code}", data=body)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertTrue(result.stdout.endswith(b"\n200"), result.stdout[-300:])
                self.assertIn(b"<id>CTX-EN</id>", result.stdout)

    def test_untrusted_or_wrong_certificates_are_refused(self):
        cases = [
            ("https://localhost:%d/restapi/x" % self.server.port, []),  # CA not given
            ("https://localhost:%d/restapi/x" % self.other.port, ["--cacert", self.ca]),  # other host name
            ("https://127.0.0.1:%d/restapi/x" % self.other.port, ["--cacert", self.ca]),
        ]
        for url, args in cases:
            with self.subTest(url=url, args=args):
                result = self.curl(url, *args)
                self.assertIn(result.returncode, (51, 60), result.stderr)

    def test_plain_http_to_the_tls_port_fails_and_the_server_goes_on(self):
        result = self.curl("http://127.0.0.1:%d/restapi/x" % self.server.port)
        self.assertNotEqual(result.returncode, 0)
        result = self.curl("https://localhost:%d/restapi/info/serverName" % self.server.port, "--cacert", self.ca,
                           "-u", "demo:demo")
        self.assertEqual(result.stdout, b"TOVA sample server")


if __name__ == "__main__":
    unittest.main()
