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


if __name__ == "__main__":
    unittest.main()
