"""Requests that break the wire rules get a fault that names the deviation."""

import unittest

from support import ServerTestCase, envelope, stored, user_attributes, user_elements

UD = user_elements("userDetail")
SELECTOR = ('<{tag} assetForm="0" getAllAttr="false" getAllAsset="false" tableForm="0" getDefaultTemplate="false" '
            'getPriceTemplate="false">')
DEEP = SELECTOR.format(tag="selector") + SELECTOR.format(tag="objectSelector") * 2000 \
    + "</objectSelector>" * 2000 + "</selector>"
SCOPE = "<contextID>CTX-EN</contextID><workspaceID>WS-MAIN</workspaceID>"


class WireChecks(ServerTestCase):
    def test_parameter_deviations_are_named(self):
        # (service, prefix, operation, parameters, words the fault text must hold)
        cases = [
            ("ConvWS", "conv", "getConvDetail", UD + "<Format>InDesign</Format>", ["Format", "unknown parameter"]),
            ("ConvWS", "conv", "getConvDetail", "<format>InDesign</format>" + UD, ["userDetail", "out of order"]),
            ("ConvWS", "conv", "getConvDetail", UD, ["format", "missing"]),
            ("WfmWS", "wfm", "releaseTask", UD + "<isCancel>false</isCancel><taskID>TASK-1</taskID>",
             ["taskID", "missing before 'isCancel'"]),
            ("WfmWS", "wfm", "releaseTask", UD + "<taskID>TASK-1</taskID><isCancel>1</isCancel>",
             ["isCancel", "'1'", "true or false"]),
            ("ObjectTypeWS", "objt", "getUserTypeDetail",
             user_elements("userDetail") + SCOPE + "<userTypeID>UT-PRODUCT</userTypeID>",
             ["userDetail", "expected 'userDetail_1'"]),
            ("WorkspaceWS", "workspace", "getWorkspaceList", "<in0><userName>demo</userName><password>x</password></in0>",
             ["in0", "'password' is out of order"]),
            ("VersionWS", "version", "getMapping", UD, ["userDetail", "missing required attribute 'password'"]),
            ("ReferenceTypeWS", "refType", "getAssetReferenceTypeDetailList",
             '<userDetail password="%s" userName="demo" user="x"/><displayContext/>' % stored("demo"),
             ["unknown attribute 'user'"]),
            ("ContextWS", "context", "getContextList", '<in0 xsi:type="context:UserDetail"><password>p</password>'
             '<userName>demo</userName></in0>', ["in0", "xsi:type"]),
            ("ContextWS", "context", "getContextList", '<in0 href="#id1"/>', ["href"]),
            ("TableTypeWS", "tableType", "getList", UD + "<parentID/>" + SCOPE + "<extra/>", ["extra"]),
            ("ObjectRetrievalWS", "obj", "getObjectList",
             user_elements("UserDetail_1") + '<arrayOfObjectDetailRetriever_2><value format="InDesign">'
             "<contextID>CTX-EN</contextID><workspaceID>WS-MAIN</workspaceID></value>"
             "</arrayOfObjectDetailRetriever_2>", ["value[1]", "displayContextID"]),
            ("ObjectRetrievalWS", "obj", "getObjectList",
             user_elements("UserDetail_1") + '<arrayOfObjectDetailRetriever_2><value format="InDesign">'
             '<contextID>CTX-EN</contextID><selector assetForm="3" getAllAttr="yes" getAllAsset="false" '
             'tableForm="0" getDefaultTemplate="false" getPriceTemplate="false"/><workspaceID>WS-MAIN</workspaceID>'
             "<displayContextID/></value></arrayOfObjectDetailRetriever_2>", ["selector/@getAllAttr", "'yes'"]),
            ("ObjectRetrievalWS", "obj", "getMountSettings",
             UD + '<mountRequest objectTypeID="Product" pageNumber="2.5" nthOnPage="0" column="0" nthInColumn="0" '
             'nthInSection="0"><versionID/><objectID/><sectionID/></mountRequest>', ["pageNumber", "'2.5'"]),
            ("ObjectRetrievalWS", "obj", "search",
             user_elements("UserDetail_1") + '<SearchParameters_2 caseSensitive="false" firstResult="0" '
             'resultCount="4294967296" searchFreeText="false"/>', ["resultCount", "32-bit"]),
            ("ObjectRetrievalWS", "obj", "getPathsToObject",
             user_elements("UserDetail_1") + '<ObjectDetailRetriever_2 format=""><contextID/>'
             + DEEP + "<workspaceID/><displayContextID/></ObjectDetailRetriever_2>", ["nested too deeply"]),
        ]
        for service, prefix, operation, params, words in cases:
            with self.subTest(operation=operation, params=params[-80:]):
                status, _, body = self.call(prefix, service, operation, params)
                self.assertFaultNames(status, body, *words)
        entries = self.server.log()
        self.assertEqual(len(entries), len(cases))
        self.assertTrue(all(e["status"] == 500 and e["fault"] for e in entries))

    def test_envelope_deviations_are_named(self):
        good = envelope("context", "getContextList", user_elements("in0"))
        cases = [
            ("ContextWS", envelope("context", "getContextList", user_elements("in0"), uri="urn:WorkspaceWS"),
             ["namespace 'urn:WorkspaceWS'", "/IntegrationAPI/ContextWS"]),
            ("WorkspaceWS", good, ["urn:ContextWS", "expects 'urn:WorkspaceWS'"]),
            ("ContextWS", good.replace(b"getContextList", b"getContexts"), ["unknown operation 'getContexts'"]),
            ("ContextWS", good.replace(b"<SOAP-ENV:Body>", b"<SOAP-ENV:Header/><SOAP-ENV:Body>"), ["header"]),
            ("ContextWS", good.replace(b"http://schemas.xmlsoap.org/soap/envelope/",
                                       b"http://www.w3.org/2003/05/soap-envelope"), ["not SOAP 1.1"]),
            ("ContextWS", good.replace(b"<SOAP-ENV:Body>",
                                       b'<SOAP-ENV:Body SOAP-ENV:encodingStyle="http://schemas.xmlsoap.org/soap/'
                                       b'encoding/">'), ["encodingStyle"]),
            ("ContextWS", good[:-30], ["malformed XML"]),
            ("ContextWS", b'<?xml version="1.0"?><!DOCTYPE x [<!ENTITY a "b">]>' + good[38:],
             ["document type declaration"]),
            ("NoSuchWS", good, ["unknown service 'NoSuchWS'"]),
        ]
        for service, data, words in cases:
            with self.subTest(words=words):
                status, _, body = self.server.soap(service, data)
                self.assertFaultNames(status, body, *words)
        status, _, body = self.server.soap("ContextWS", good, content_type="application/soap+xml")
        self.assertFaultNames(status, body, "application/soap+xml")
        status, _, body = self.server.request("POST", "/IntegrationAPIContextWS", good, {"Content-Type": "text/xml"})
        self.assertEqual(status, 404)
        self.assertIn(b"No SOAP service at /IntegrationAPIContextWS", body)

    def test_credentials_are_checked_on_every_request(self):
        cases = [
            ("ContextWS", "context", "getContextList", user_elements("in0", password="wrong"), False),
            ("ContextWS", "context", "getContextList", user_elements("in0", wire_password="demo"), False),
            ("ContextWS", "context", "getContextList", user_elements("in0", user="nobody"), False),
            ("ContextWS", "context", "getContextList", "", False),
            ("VersionWS", "version", "getMapping", user_attributes("userDetail", password="wrong"), False),
            ("AuthenticationWS", "auth", "authenticate",
             user_elements("in0", user="editor", password='Grün & "quoted" <pw>'), True),
            ("VersionWS", "version", "getMapping", user_attributes("userDetail", user="viewer",
                                                                   password="viewer-pass"), True),
        ]
        for service, prefix, operation, params, accepted in cases:
            with self.subTest(operation=operation, params=params):
                status, _, body = self.call(prefix, service, operation, params)
                if accepted:
                    self.assertEqual(status, 200, body)
                else:
                    text = self.assertFaultNames(status, body)
                    self.assertTrue("Authentication failed" in text or "is missing" in text, text)
        log = self.server.log()
        self.assertEqual([e.get("credentialsValid") for e in log], [False, False, False, None, False, True, True])
        self.assertEqual(log[0]["password"], stored("wrong"))
        self.assertEqual(log[5]["user"], "editor")


if __name__ == "__main__":
    unittest.main()
