"""An asset the client holds in its current version is answered without content."""

import unittest

from support import ServerTestCase, user_elements

UU1 = user_elements("UserDetail_1")
RETRIEVER = ('<value format="InDesign"><contextID>CTX-EN</contextID><objectID>P-MOWER</objectID>'
             '<selector assetForm="3" getAllAttr="false" getAllAsset="true" tableForm="2" getDefaultTemplate="false" '
             'getPriceTemplate="false" versionListRequest="0"><nodeFilterID></nodeFilterID></selector>'
             '<workspaceID>WS-MAIN</workspaceID><displayContextID>CTX-EN</displayContextID></value>')
HELD = ('<value refObjectTypeID="Asset" refObjectVersion="%s" editDate="" width="0" height="0">'
        '<name>mower.jpg</name><referenceType></referenceType><refObjectID>%s</refObjectID></value>')


class HeldAssets(ServerTestCase):
    def mower_asset(self, held):
        status, _, body = self.call("obj", "ObjectRetrievalWS", "getObjectList",
                                    UU1 + "<arrayOfObjectDetailRetriever_2>%s</arrayOfObjectDetailRetriever_2>"
                                    "<arrayOfAssetDetail_3>%s</arrayOfAssetDetail_3>" % (RETRIEVER, held))
        self.assertEqual(status, 200, body)
        text = body.decode("utf-8")
        start = text.index("<refObjectID>AS-MOWER</refObjectID>")
        return text[text.rindex("<assets", 0, start):text.index("</assets>", start)]

    def test_only_the_held_version_of_the_same_asset_comes_without_download(self):
        cases = [("", True), (HELD % ("1", "AS-MOWER"), False), (HELD % ("2", "AS-MOWER"), True),
                 (HELD % ("1", "AS-HOSE"), True)]
        for held, download in cases:
            with self.subTest(held=held):
                self.assertEqual('needsDownload="true"' in self.mower_asset(held), download)

    def test_a_held_name_changes_no_answer_but_is_checked_and_logged(self):
        # Clients name their copies afresh each run; the answer must not
        # depend on the name, yet every request is read as sent.
        first = self.mower_asset(HELD % ("1", "AS-MOWER"))
        cases = [("mower-2 (copy).jpg", "mower-2 (copy).jpg"), ("a&amp;b.jpg", "a&b.jpg"), ("", ""),
                 ("a&bogus;b", None), ("<b>x</b>", None)]
        for name, logged in cases:
            with self.subTest(name=name):
                held = (HELD % ("1", "AS-MOWER")).replace("<name>mower.jpg</name>", "<name>%s</name>" % name)
                if logged is None:
                    status, _, body = self.call(
                        "obj", "ObjectRetrievalWS", "getObjectList",
                        UU1 + "<arrayOfObjectDetailRetriever_2>%s</arrayOfObjectDetailRetriever_2>"
                        "<arrayOfAssetDetail_3>%s</arrayOfAssetDetail_3>" % (RETRIEVER, held))
                    self.assertFaultNames(status, body)
                    continue
                self.assertEqual(self.mower_asset(held), first)
                sent = self.server.log()[-1]["params"]["arrayOfAssetDetail_3"]["value"][0]
                self.assertEqual(sent["name"], logged)
        read = sum(1 for _, logged in cases if logged is not None)
        self.assertEqual(self.server.control("GET", "/counters")[1]["obj:getObjectList"], 1 + read)


if __name__ == "__main__":
    unittest.main()
