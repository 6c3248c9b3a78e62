"""A written document answers the file of its last successful write as its own content."""

import base64
import os
import re
import subprocess
import unittest

from support import ServerTestCase, stored, temp_dir, user_elements

UU1 = user_elements("UserDetail_1")
PRE_WRITE = ('<ObjectDetail_2 beforePageInternalID=""><contextID>CTX-EN</contextID><objectType>DTPDocument</objectType>'
             '<name>Tools.indd</name><parentObjectID>CL-TOOLS</parentObjectID>'
             '<parentObjectType>Classification</parentObjectType><workspaceID>WS-MAIN</workspaceID>'
             '<renameExisting>false</renameExisting><currentRevision></currentRevision></ObjectDetail_2>'
             '<newObjectUserType_3>UT-TEMPLATE</newObjectUserType_3>')
WRITE = ('<ObjectDetail_2><contextID>CTX-EN</contextID><objectID>DOC-1</objectID><objectType>DTPDocument</objectType>'
         '<name>Tools.indd</name><workspaceID>WS-MAIN</workspaceID><filePath>%s</filePath>'
         '<renameExisting>false</renameExisting><currentRevision>%s</currentRevision></ObjectDetail_2>')
RETRIEVER = ('<value format="InDesign"><contextID>CTX-EN</contextID><objectID>DOC-1</objectID>'
             '<selector assetForm="3" getAllAttr="false" getAllAsset="%s" tableForm="2" getDefaultTemplate="false" '
             'getPriceTemplate="false" versionListRequest="0"><nodeFilterID></nodeFilterID></selector>'
             '<workspaceID>WS-MAIN</workspaceID><displayContextID>CTX-EN</displayContextID></value>')


class WrittenDocuments(ServerTestCase):
    def upload(self, data):
        path = os.path.join(temp_dir(self), "doc.bin")
        with open(path, "wb") as handle:
            handle.write(data)
        result = subprocess.run(["curl", "-sS", "--max-time", "20", "-u", "demo:%s" % stored("demo"),
                                 "-F", "name=Tools.indd", "-F", "data=@%s" % path,
                                 self.server.base + "/IntegrationAPI/documentupload"],
                                capture_output=True, text=True)
        self.assertEqual(result.returncode, 0, result.stderr)
        return result.stdout.strip()

    def write(self, revision, reference):
        return self.call("objw", "ObjectWriteWS", "documentWrite", UU1 + WRITE % (reference, revision))[2]

    def content(self, all_assets="true"):
        status, _, body = self.call("obj", "ObjectRetrievalWS", "getObjectList",
                                    UU1 + "<arrayOfObjectDetailRetriever_2>%s</arrayOfObjectDetailRetriever_2>"
                                    "<arrayOfAssetDetail_3/>" % (RETRIEVER % all_assets))
        self.assertEqual(status, 200, body)
        text = body.decode("utf-8")
        self.assertIn('<value objectType="DTPDocument"><status>OK</status>', text)
        return b"".join(base64.b64decode(chunk) for chunk in re.findall(r"<content>([^<]*)</content>", text))

    def test_the_last_successful_write_gives_the_content(self):
        self.assertIn(b"<objectID>DOC-1</objectID>", self.call("objw", "ObjectWriteWS", "preDocumentWrite",
                                                              UU1 + PRE_WRITE)[2])
        self.assertEqual(self.content(), b"")
        first, second, third = b"first\x00document", b"second document", b"refused"
        self.assertIn(b"<result>OK</result>", self.write(1, self.upload(first)))
        self.assertEqual(self.content(), first)
        self.assertIn(b"<result>OK</result>", self.write(2, self.upload(second)))
        self.assertEqual(self.content(), second)
        # A refused write (an old revision) leaves the content as it was.
        self.assertIn(b"Revision conflict", self.write(1, self.upload(third)))
        self.assertEqual(self.content(), second)
        # Only asked for: without the assets the answer holds none.
        self.assertEqual(self.content("false"), b"")


if __name__ == "__main__":
    unittest.main()
