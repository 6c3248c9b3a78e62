"""Every operation of the twelve services answers from the catalogue, as well-formed XML."""

import os
import re
import sys
import unittest
import xml.etree.ElementTree as ET

from support import ServerTestCase, user_attributes, user_elements, xmllint_ok

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from tova import schema, wire  # noqa: E402


def read_result(body, prefix, operation):
    """The answer's result read back with the strict reader of the message classes."""
    root = ET.fromstring(body)
    response = root.find("{%s}Body/{%s}%sResponse" % (wire.SOAP_ENV, dict(schema.SERVICES.values())[prefix],
                                                       operation))
    result_class = schema.OPERATIONS[prefix][operation]["result"]
    (result,) = list(response)
    if result_class == "str":
        return result.text or ""
    return wire.read_class(result, result_class, "%s:%sResponse" % (prefix, operation))

U1 = user_elements("userDetail_1")
UU1 = user_elements("UserDetail_1")
UD = user_elements("userDetail")
IN0 = user_elements("in0")

RETRIEVER = ('<value format="InDesign"><contextID>CTX-EN</contextID><objectID>{oid}</objectID>'
             '<selector assetForm="3" getAllAttr="{all}" getAllAsset="true" tableForm="2" getDefaultTemplate="true" '
             'getPriceTemplate="false" versionListRequest="0">{inner}<nodeFilterID></nodeFilterID></selector>'
             '<workspaceID>WS-MAIN</workspaceID>{version}<displayContextID>CTX-EN</displayContextID></value>')


def retriever(oid, all_attr="true", inner="", version=""):
    return RETRIEVER.format(oid=oid, all=all_attr, inner=inner, version=version)


CHILDREN = ('<objectSelector assetForm="0" getAllAttr="false" getAllAsset="false" tableForm="0" '
            'getDefaultTemplate="false" getPriceTemplate="false"><attribSelectors><attribID>A-NAME</attribID>'
            '</attribSelectors><nodeFilterID>children</nodeFilterID></objectSelector><tableIDs>TT-SPECS</tableIDs>')

PLAN_LIST = ('<planList><elements><pageNumber>1</pageNumber><planID>PG-1</planID><planPath></planPath></elements>'
             '<elements><pageNumber>-1</pageNumber><planID>PG-3</planID><planPath></planPath></elements></planList>')

WRITE_DETAIL = ('<ObjectDetail_2 beforePageInternalID="">'
                '<attributes><attribID>A-PRICE</attribID><referenceID></referenceID><attribValue>99.00</attribValue>'
                '</attributes><contextID>CTX-EN</contextID><objectID>P-BITS</objectID><objectType>Product</objectType>'
                '<name>Drill bit set</name><workspaceID>WS-MAIN</workspaceID><renameExisting>false</renameExisting>'
                '<currentRevision></currentRevision></ObjectDetail_2>')

PRE_WRITE = ('<ObjectDetail_2 beforePageInternalID=""><contextID>CTX-EN</contextID><objectType>DTPDocument</objectType>'
             '<name>Tools.indd</name><parentObjectID>CL-TOOLS</parentObjectID>'
             '<parentObjectType>Classification</parentObjectType><workspaceID>WS-MAIN</workspaceID>'
             '<renameExisting>false</renameExisting><currentRevision></currentRevision></ObjectDetail_2>'
             '<newObjectUserType_3>UT-TEMPLATE</newObjectUserType_3>')

# (service, prefix, operation, parameters, texts the answer must hold)
CASES = [
    ("AttributeGroupWS", "attrib", "getAttributeGroup",
     U1 + "<groupID_2>AG-BASIC</groupID_2><contextID_3>CTX-EN</contextID_3><workspaceID_4>WS-MAIN</workspaceID_4>"
     "<recurse_5>true</recurse_5>", ["<id>AG-TECH</id>", "<id>A-WEIGHT</id>", "<status>OK</status>"]),
    ("AttributeGroupWS", "attrib", "getAttributeGroup",
     U1 + "<groupID_2></groupID_2><contextID_3>CTX-EN</contextID_3><workspaceID_4>WS-MAIN</workspaceID_4>"
     "<recurse_5>false</recurse_5>", ["<id>AG-ROOT</id>", "<id>AG-MEDIA</id>", "<status>OK</status>"]),
    ("AttributeGroupWS", "attrib", "getAttributeDetails",
     U1 + "<contextID_2>CTX-EN</contextID_2><workspaceID_3>WS-MAIN</workspaceID_3>"
     "<attribIDArray_4><value>A-NAME</value><value>A-NOTE</value></attribIDArray_4>",
     ["<name>Name</name>", "Note &lt;internal&gt; &amp; \"quoted\""]),
    ("AttributeGroupWS", "attrib", "getTransformations",
     U1 + "<contextID_2>CTX-EN</contextID_2><workspaceID_3>WS-MAIN</workspaceID_3><typeID_4>A-NAME</typeID_4>"
     "<typeIsAttrib>true</typeIsAttrib>", ["<Transforms><id>TR-UPPER</id>"]),
    ("AttributeGroupWS", "attrib", "getRefAttributes",
     U1 + "<contextID_2>CTX-EN</contextID_2><workspaceID_3>WS-MAIN</workspaceID_3><refTypeID_4>RT-ACCESSORY</refTypeID_4>",
     ["<id>A-PRICE</id>"]),
    ("AttributeGroupWS", "attrib", "getAllTransformations",
     U1 + "<contextID_2>CTX-EN</contextID_2><workspaceID_3>WS-MAIN</workspaceID_3>",
     ['<appliesTo typeIsAttr="true"><typeID>A-NAME</typeID>', "<appliesTo><typeID>A-PRICE</typeID>",
      "<transID>TR-PLAIN</transID>"]),
    ("AttributeGroupWS", "attrib", "getPathToAttribute",
     U1 + "<contextID_2>CTX-EN</contextID_2><workspaceID_3>WS-MAIN</workspaceID_3><searchID_4>A-WEIGHT</searchID_4>",
     ["<id>AG-ROOT</id>", "<id>AG-BASIC</id>", "<id>AG-TECH</id>", "<id>A-WEIGHT</id>"]),
    ("AttributeGroupWS", "attrib", "getPathToAttributeGroup",
     U1 + "<contextID_2>CTX-EN</contextID_2><workspaceID_3>WS-MAIN</workspaceID_3><searchID_4>AG-COMMERCE</searchID_4>",
     ["<id>AG-ROOT</id>", "<id>AG-COMMERCE</id>"]),
    ("AuthenticationWS", "auth", "authenticate", IN0,
     ["<status>OK</status>", "<version>8.6.0</version>", "<name>DTP_JPEG_DPI_PRINT</name>"]),
    ("AuthenticationWS", "auth", "getConfigSetting", UD + "<configName>DTP_LANGUAGE</configName>",
     ["<status>OK</status><value>en</value>"]),
    ("ContextWS", "context", "getContextList", IN0, ["<id>CTX-DE</id>", "<locale>fr_FR</locale>", "Français"]),
    ("ConvWS", "conv", "getConvDetail", UD + "<format>InDesign</format>",
     ["<name>lt</name><convStart>\\&lt;</convStart><convStop></convStop>", 'convNo="8589934592"',
      'wrapInTags="true"']),
    ("ObjectRetrievalWS", "obj", "getObjectList",
     UU1 + "<arrayOfObjectDetailRetriever_2>" + retriever("P-DRILL", inner="<tableIDs>TT-SPECS</tableIDs>")
     + retriever("CL-TOOLS", "false", CHILDREN)
     + "</arrayOfObjectDetailRetriever_2><arrayOfAssetDetail_3></arrayOfAssetDetail_3>",
     ["<objectID>P-DRILL</objectID>", "<tableType>TT-SPECS</tableType>", "<nodeFilter>children</nodeFilter>",
      '<termValues number="3">', "<name>product-template.qtpl</name>", 'needsDownload="true"']),
    ("ObjectRetrievalWS", "obj", "getPathsToObject",
     UU1 + '<ObjectDetailRetriever_2 format="InDesign"><contextID>CTX-EN</contextID><objectID>P-DRILL</objectID>'
     "<workspaceID>WS-MAIN</workspaceID><displayContextID></displayContextID></ObjectDetailRetriever_2>",
     ["<objectID>CL-ROOT</objectID>", "<objectID>CL-DRILLS</objectID>", "<objectID>P-DRILL</objectID>"]),
    ("ObjectRetrievalWS", "obj", "search",
     UU1 + '<SearchParameters_2 caseSensitive="false" firstResult="0" resultCount="5" searchFreeText="false">'
     "<contextID>CTX-EN</contextID><searchString>series article</searchString><workspaceID>WS-MAIN</workspaceID>"
     "<searchTypes>1</searchTypes></SearchParameters_2>",
     ["<name>Series article 1</name>", "<name>Series article 5</name>"]),
    ("ObjectRetrievalWS", "obj", "getMountSettings",
     UD + '<mountRequest objectTypeID="Product" pageNumber="1" nthOnPage="0" column="0" nthInColumn="0" '
     'nthInSection="0" processInternalID="" previousRequestErrorMessages=""><versionID>V-BASE</versionID>'
     "<objectID>P-DRILL</objectID><sectionID>SEC-TOOLS</sectionID></mountRequest><arrayOfAssetDetail/>",
     ['mountOption="1"', "<ruleName>SectionEndPageSide</ruleName>", "<mountObject", 'minPages="2"']),
    ("ObjectRetrievalWS", "obj", "tableMount",
     UD + '<objectDetail format="InDesign"><contextID>CTX-EN</contextID><objectID>P-SAW</objectID>'
     "<workspaceID>WS-MAIN</workspaceID><displayContextID></displayContextID></objectDetail>"
     '<tableMounted frameWidth="400" frameHeight="60" pageColumnHeight="700" mountedOnLeftPage="false" '
     'nextMountIsLeftPage="true"><colWidths>150</colWidths><colWidths>250</colWidths><state></state></tableMounted>',
     ['action="3"', "<state>row=2</state>", "<content>Power</content>"]),
    ("ObjectRetrievalWS", "obj", "checkPlansForPublication",
     UD + "<publicationID>PUB-2027</publicationID>" + PLAN_LIST,
     ['<elements state="1"><pageNumber>1</pageNumber><planID>PG-1</planID>', "<planID>PG-3</planID>"]),
    ("ObjectRetrievalWS", "obj", "getPlanState",
     UD + "<documentID>DOC-1</documentID><sectionID>SEC-TOOLS</sectionID>" + PLAN_LIST,
     ["<pageNumber>-1</pageNumber>", "Main catalogue 2027/Section power tools/Page 1"]),
    ("ObjectRetrievalWS", "obj", "getNodeFilters", UD, ["<filterIDs>children</filterIDs>"]),
    ("ObjectRetrievalWS", "obj", "typeAheadSearch",
     U1 + '<typeAheadParams_2 contextID="CTX-EN" workspaceID="WS-MAIN" searchString="dri" resultLimit="3" '
     'product="true" asset="false" classification="true" entity="false" publishing="false" attrGroup="false" '
     'attribute="false" reference="false" tableType="false" commercial="false"></typeAheadParams_2>',
     ["<name>Drills</name>", "<userType>Product</userType>", '<path objectTypeID="Classification">']),
    ("ObjectTypeWS", "objt", "getObjectUserTypeIcon",
     U1 + "<objectUserTypeList_2><value>UT-PRODUCT</value><value>UT-NONE</value></objectUserTypeList_2>"
     "<getStandardIcons_3>true</getStandardIcons_3>",
     ['objectUserTypeID="UT-PRODUCT" iconName="product" icon="iVBORw0KGgo', "Unknown user type",
      'objectUserTypeID="Classification"']),
    ("ObjectTypeWS", "objt", "getUserTypeDetail",
     U1 + "<contextID>CTX-EN</contextID><workspaceID>WS-MAIN</workspaceID><userTypeID>UT-PRODUCT</userTypeID>",
     ['<result status="OK"><info userTypeID="UT-PRODUCT"><name>Product</name>', "<validAttr>TT-SPECS</validAttr>"]),
    ("ObjectWriteWS", "objw", "write", UU1 + WRITE_DETAIL,
     ['<attributes result="0"><attribID>A-PRICE</attribID>', "<status>OK</status>"]),
    ("ObjectWriteWS", "objw", "preDocumentWrite", UU1 + PRE_WRITE,
     ["<objectID>DOC-1</objectID>", "<currentRevision>1</currentRevision>", "<status>OK</status>"]),
    ("ObjectWriteWS", "objw", "documentWrite",
     UU1 + "<ObjectDetail_2><contextID>CTX-EN</contextID><objectID>DOC-9</objectID><objectType>DTPDocument</objectType>"
     "<name>x</name><workspaceID>WS-MAIN</workspaceID><renameExisting>false</renameExisting>"
     "<currentRevision>1</currentRevision></ObjectDetail_2>", ["<result>Unknown document 'DOC-9'</result>"]),
    ("ReferenceTypeWS", "refType", "getAssetReferenceTypeDetailList",
     user_attributes("userDetail") + "<displayContext>CTX-EN</displayContext>", ["<id>RT-MAINIMAGE</id>"]),
    ("ReferenceTypeWS", "refType", "getProductReferenceTypeDetailList",
     user_attributes("userDetail") + "<displayContext>CTX-EN</displayContext>", ["<name>Accessory</name>"]),
    ("ReferenceTypeWS", "refType", "getClassificationReferenceTypeDetailList",
     user_attributes("userDetail") + "<displayContext>CTX-EN</displayContext>", ["<id>RT-SEEALSO</id>"]),
    ("ReferenceTypeWS", "refType", "getEntityReferenceTypeDetailList",
     user_attributes("userDetail") + "<displayContext>CTX-EN</displayContext>", ["<id>RT-SUPPLIER</id>"]),
    ("TableTypeWS", "tableType", "getList",
     UD + "<parentID></parentID><contextID>CTX-EN</contextID><workspaceID>WS-MAIN</workspaceID>",
     ["<id>TTG-TECH</id><name>Technical tables</name><isGroup>true</isGroup>", "<status>OK</status>"]),
    ("VersionWS", "version", "getMapping",
     user_attributes("userDetail") + "<versionObjectArray><versionObjectID>V-DE</versionObjectID>"
     "<versionObjectID>V-BASE</versionObjectID></versionObjectArray>",
     ["<versionID>V-DE</versionID>", "<documentLayer>Prices DE</documentLayer>", "<status>OK</status>"]),
    ("WfmWS", "wfm", "getTaskList", UD + "<versionID></versionID>",
     ['<values priority="2" tovaFlowSpecifics="true" canRelease="true" nodeUserObjectType="UT-PAGE" '
      'plannedPageNumber="1">', '<deadline xsi:nil="true"/>', '<startDate d="1" m="12" y="2026" h="9" tm="0" s="0"/>']),
    ("WfmWS", "wfm", "lockTask", UD + "<taskID>TASK-1</taskID>", ["<status>OK</status>", "<lockedBy>demo</lockedBy>"]),
    ("WfmWS", "wfm", "releaseTask",
     UD + "<taskID>TASK-1</taskID><isCancel>true</isCancel><variables><note></note></variables>",
     ["<status>OK</status>", "<taskID>TASK-1</taskID>"]),
    ("WorkspaceWS", "workspace", "getWorkspaceList", IN0,
     ['<value terminated="true"><workspaceID>WS-2025</workspaceID>', "<name>Spring campaign</name>"]),
]


class EveryOperation(ServerTestCase):
    def test_every_operation_answers_well_formed_xml_from_the_catalogue(self):
        operations = set()
        for service, prefix, operation, params, expected in CASES:
            with self.subTest(operation="%s:%s" % (prefix, operation)):
                status, headers, body = self.call(prefix, service, operation, params)
                self.assertEqual(status, 200, body[:600])
                self.assertTrue(headers["Content-Type"].startswith("text/xml"))
                ok, errors = xmllint_ok(body)
                self.assertTrue(ok, errors)
                self.assertIn(("<%s:%sResponse>" % (prefix, operation)).encode(), body)
                for text in expected:
                    self.assertIn(text.encode("utf-8"), body)
                # Members in declaration order, required ones present, values in their text forms.
                read_result(body, prefix, operation)
                operations.add((prefix, operation))
        self.assertEqual(operations, {(p, o) for p, ops in schema.OPERATIONS.items() for o in ops})

    def test_every_catalogue_object_reads_with_everything_selected(self):
        status, _, body = self.call("obj", "ObjectRetrievalWS", "search",
                                    UU1 + '<SearchParameters_2 caseSensitive="false" firstResult="0" resultCount="0" '
                                    'searchFreeText="false"><searchString></searchString></SearchParameters_2>')
        ids = re.findall(r"<objectID>([^<]+)</objectID>", body.decode())
        self.assertGreater(len(ids), 250)
        everything = ('<objectSelector assetForm="3" getAllAttr="true" getAllAsset="true" tableForm="2" '
                      'getDefaultTemplate="true" getPriceTemplate="false"><nodeFilterID>children</nodeFilterID>'
                      '</objectSelector><tableIDs>TT-SPECS</tableIDs><tableIDs>TT-PRICES</tableIDs>'
                      '<tableIDs>TT-SIZES</tableIDs>')
        retrievers = "".join(retriever(oid, "true", everything) for oid in ids)
        status, _, body = self.call("obj", "ObjectRetrievalWS", "getObjectList",
                                    UU1 + "<arrayOfObjectDetailRetriever_2>%s</arrayOfObjectDetailRetriever_2>"
                                    "<arrayOfAssetDetail_3/>" % retrievers)
        self.assertEqual(status, 200, body[:500])
        self.assertTrue(xmllint_ok(body)[0])
        details = read_result(body, "obj", "getObjectList")["value"]
        self.assertEqual([d["objectID"] for d in details], ids)
        self.assertTrue(all(d["status"] == "OK" for d in details))


class Answers(ServerTestCase):
    def getObjectList(self, *retrievers):
        status, _, body = self.call("obj", "ObjectRetrievalWS", "getObjectList",
                                    UU1 + "<arrayOfObjectDetailRetriever_2>%s</arrayOfObjectDetailRetriever_2>"
                                    "<arrayOfAssetDetail_3/>" % "".join(retrievers))
        self.assertEqual(status, 200, body)
        return body.decode("utf-8")

    def test_selector_picks_attributes_versions_transformations_and_references(self):
        inner = ('<attribSelectors><attribID>A-NAME</attribID><transformation>TR-UPPER</transformation>'
                 '</attribSelectors><attribSelectors><attribID>A-PRICE</attribID></attribSelectors>'
                 '<objectSelector assetForm="0" getAllAttr="false" getAllAsset="false" tableForm="0" '
                 'getDefaultTemplate="false" getPriceTemplate="false"><attribSelectors><attribID>A-SKU</attribID>'
                 '</attribSelectors><nodeFilterID>RT-ACCESSORY</nodeFilterID></objectSelector>')
        body = self.getObjectList(retriever("P-DRILL", "false", inner, "<versionObjectID>V-DE</versionObjectID>"))
        self.assertIn("<attribValue>AKKU-BOHRSCHRAUBER CD-18</attribValue>", body)
        self.assertIn("<attribValue>139,00</attribValue>", body)
        refs = re.search(r"<refObjects.*?</refObjects>", body, re.S).group(0)
        self.assertIn("<attribValue>DB-10</attribValue>", refs)
        self.assertIn("<refTypeID>RT-ACCESSORY</refTypeID>", refs)
        self.assertNotIn("<attribID>A-DESC</attribID>", body)

    def test_reference_type_of_a_child_selector_reaches_referenced_objects_and_assets(self):
        child = ('<objectSelector assetForm="4" getAllAttr="false" getAllAsset="true" tableForm="0" '
                 'getDefaultTemplate="false" getPriceTemplate="false"><refTypeID>{rt}</refTypeID>'
                 '<nodeFilterID></nodeFilterID></objectSelector>')
        body = self.getObjectList(retriever("P-DRILL", "false", child.format(rt="RT-MAINIMAGE")))
        refs = re.findall(r"<refObjects.*?</refObjects>", body, re.S)
        self.assertEqual(len(refs), 1)
        self.assertIn("<objectID>AS-DRILL</objectID>", refs[0])
        self.assertIn('objectType="Asset"', refs[0])
        self.assertIn("<refTypeID>RT-MAINIMAGE</refTypeID>", refs[0])
        asset = re.search(r"<assets.*?</assets>", refs[0], re.S).group(0)
        self.assertIn('refObjectVersion="3"', asset)
        self.assertIn("<relativePath>assets</relativePath>", asset)
        self.assertNotIn("<content>", asset)
        body = self.getObjectList(retriever("P-DRILL", "false", child.format(rt="RT-ACCESSORY")))
        refs = re.findall(r"<refObjects.*?</refObjects>", body, re.S)
        self.assertEqual([re.search(r"<objectID>(.*?)</objectID>", r).group(1) for r in refs], ["P-BITS"])

    def test_asset_object_asked_for_directly_answers_its_own_content(self):
        def read(oid, form, get_all="true", inner=""):
            text = retriever(oid, "false", inner).replace('assetForm="3"', 'assetForm="%s"' % form)
            text = text.replace('getAllAsset="true"', 'getAllAsset="%s"' % get_all)
            status, _, body = self.call("obj", "ObjectRetrievalWS", "getObjectList",
                                        UU1 + "<arrayOfObjectDetailRetriever_2>%s</arrayOfObjectDetailRetriever_2>"
                                        "<arrayOfAssetDetail_3/>" % text)
            self.assertEqual(status, 200, body)
            (detail,) = read_result(body, "obj", "getObjectList")["value"]
            return detail, body.decode("utf-8")

        with open(os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))),
                               "catalogue", "assets", "drill.png"), "rb") as f:
            drill = f.read()
        detail, body = read("AS-DRILL", 3)
        self.assertEqual((detail["status"], detail["objectType"], detail["name"]), ("OK", "Asset", "drill.png"))
        self.assertNotIn("<refTypeID>", body)
        (asset,) = detail["assets"]
        # No reference type led to it: its own content comes under the content pseudo type.
        self.assertEqual((asset["referenceType"], asset["refObjectID"], asset["refObjectVersion"]),
                         ("orvik.asset.content", "AS-DRILL", "3"))
        self.assertEqual(b"".join(asset["content"]), drill)
        self.assertEqual(len(asset["content"]), 2)
        # Form 4: the path only.
        (asset,) = read("AS-DRILL", 4)[0]["assets"]
        self.assertEqual((asset["relativePath"], asset["name"]), ("assets", "drill.png"))
        self.assertFalse(asset.get("content"))
        # A download asset is marked instead of sent.
        (asset,) = read("AS-MOWER", 3)[0]["assets"]
        self.assertTrue(asset["needsDownload"])
        self.assertFalse(asset.get("content"))
        # Nothing selected, nothing sent; selected attributes come back empty.
        detail, _ = read("AS-DRILL", 3, "false", "<attribSelectors><attribID>A-NAME</attribID></attribSelectors>")
        self.assertFalse(detail.get("assets"))
        self.assertEqual([a["attribID"] for a in detail["attributes"]], ["A-NAME"])
        # An asset selector for its content picks it as well.
        selected = ("<assetRefTypes><referenceType>orvik.asset.content</referenceType>"
                    "<refObjectID>AS-DRILL</refObjectID></assetRefTypes>")
        (asset,) = read("AS-DRILL", 4, "false", selected)[0]["assets"]
        self.assertEqual(asset["referenceType"], "orvik.asset.content")
        # Asked for as a product it is the wrong type.
        body = self.getObjectList(retriever("AS-DRILL").replace("<value ", '<value objectTypeID="Product" ', 1))
        self.assertIn("<status>Object AS-DRILL is a Asset, not a Product</status>", body)

    def test_unknown_object_and_unknown_context_answer_a_status(self):
        body = self.getObjectList(retriever("P-NONE"), retriever("P-DRILL").replace("CTX-EN", "CTX-XX", 1))
        self.assertIn("<status>Object not found: P-NONE</status>", body)
        self.assertIn("<status>Unknown context 'CTX-XX'</status>", body)
        self.assertEqual(body.count('<defaultTemplate xsi:nil="true"/>'), 2)

    def test_search_pages_through_the_series(self):
        names = []
        for first in range(0, 240, 100):
            status, _, body = self.call(
                "obj", "ObjectRetrievalWS", "search",
                UU1 + '<SearchParameters_2 caseSensitive="true" firstResult="%d" resultCount="100" '
                'searchFreeText="false"><searchString>Series article</searchString><searchTypes>1</searchTypes>'
                '</SearchParameters_2>' % first)
            names += re.findall(r"<name>(Series article \d+)</name>", body.decode())
        self.assertEqual(len(names), 240)
        self.assertEqual(len(set(names)), 240)

    def test_write_changes_what_later_reads_answer(self):
        # The same read before the write, after it and after a reset: the
        # server keeps read answers and must not answer from the old ones.
        before = self.getObjectList(retriever("P-BITS"))
        self.assertNotIn("<attribValue>99.00</attribValue>", before)
        status, _, _ = self.call("objw", "ObjectWriteWS", "write", UU1 + WRITE_DETAIL)
        self.assertEqual(status, 200)
        body = self.getObjectList(retriever("P-BITS"))
        self.assertIn("<attribValue>99.00</attribValue>", body)
        self.assertEqual(self.server.control("GET", "/written")[1]["written"][0]["values"], ["99.00"])
        self.assertEqual(self.server.control("POST", "/reset")[0], 200)
        self.assertEqual(self.getObjectList(retriever("P-BITS")), before)

    def test_mount_rules_set_later_change_the_answer(self):
        request = (UD + '<mountRequest objectTypeID="Product" pageNumber="1" nthOnPage="0" column="0" '
                   'nthInColumn="0" nthInSection="0" processInternalID="" previousRequestErrorMessages="">'
                   "<versionID>V-BASE</versionID><objectID>P-DRILL</objectID><sectionID>SEC-TOOLS</sectionID>"
                   "</mountRequest><arrayOfAssetDetail/>")
        before = self.call("obj", "ObjectRetrievalWS", "getMountSettings", request)[2]
        self.assertNotIn(b'minPages="4"', before)
        self.server.control("POST", "/mount", {"byObject": {"P-DRILL": {"response": {"minPages": 4}}}})
        self.assertIn(b'minPages="4"', self.call("obj", "ObjectRetrievalWS", "getMountSettings", request)[2])
        self.server.control("POST", "/reset")
        self.assertEqual(self.call("obj", "ObjectRetrievalWS", "getMountSettings", request)[2], before)

    def test_document_write_checks_the_revision(self):
        status, _, body = self.call("objw", "ObjectWriteWS", "preDocumentWrite", UU1 + PRE_WRITE)
        self.assertIn(b"<objectID>DOC-1</objectID>", body)
        detail = ("<ObjectDetail_2><contextID>CTX-EN</contextID><objectID>DOC-1</objectID>"
                  "<objectType>DTPDocument</objectType><name>Tools.indd</name><workspaceID>WS-MAIN</workspaceID>"
                  "<renameExisting>false</renameExisting><currentRevision>%s</currentRevision></ObjectDetail_2>")
        answers = [self.call("objw", "ObjectWriteWS", "documentWrite", UU1 + detail % rev)[2] for rev in "112"]
        self.assertIn(b"<result>OK</result>", answers[0])
        self.assertIn(b"Revision conflict", answers[1])
        self.assertIn(b"<result>OK</result>", answers[2])

    def test_task_lock_and_release(self):
        lock = self.call("wfm", "WfmWS", "lockTask", UD + "<taskID>TASK-3</taskID>")[2]
        self.assertIn(b"<status>Task is locked by viewer</status>", lock)
        self.call("wfm", "WfmWS", "lockTask", UD + "<taskID>TASK-1</taskID>")
        release = self.call("wfm", "WfmWS", "releaseTask",
                            UD + "<taskID>TASK-1</taskID><isCancel>false</isCancel><variables><note>done &amp; ok"
                            "</note><array><name>APPROVED</name><type>2</type><value>true</value><description>"
                            "</description><marking>0</marking></array></variables>")[2]
        self.assertIn(b"<value>done &amp; ok</value>", release)
        self.assertIn(b"<value>true</value>", release)
        tasks = self.call("wfm", "WfmWS", "getTaskList", UD + "<versionID></versionID>")[2]
        self.assertNotIn(b"TASK-1", tasks)

    def test_table_mount_goes_through_the_table_in_parts(self):
        state, parts = "", []
        for _ in range(10):
            body = self.call("obj", "ObjectRetrievalWS", "tableMount",
                             UD + '<objectDetail format="InDesign"><contextID>CTX-EN</contextID><objectID>P-SAW'
                             '</objectID><workspaceID>WS-MAIN</workspaceID><displayContextID></displayContextID>'
                             '</objectDetail><tableMounted frameWidth="400" frameHeight="60" pageColumnHeight="700" '
                             'mountedOnLeftPage="false" nextMountIsLeftPage="true"><state>%s</state></tableMounted>'
                             % state)[2].decode()
            action = int(re.search(r'action="(\d+)"', body).group(1))
            parts.append(re.findall(r"<content>(\w[^<]*)</content>", body))
            state = re.search(r"<state>(.*?)</state>", body).group(1)
            if action == 5:
                break
        bodies = [p[2::2] for p in parts if p]
        self.assertEqual([v for part in bodies for v in part], ["Power", "Blade", "Cut depth", "Weight", "Laser"])
        self.assertTrue(all(p[:2] == ["Property", "Value"] for p in parts if p))


if __name__ == "__main__":
    unittest.main()
