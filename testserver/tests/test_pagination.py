"""Mount rules per object and the publication's template document."""

import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))

from tova import catalogue, pagination, services  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))


class State:
    def __init__(self):
        self.catalogue = catalogue.Catalogue(os.path.join(HERE, "..", "catalogue"))


class MountRules(unittest.TestCase):
    def setUp(self):
        self.state = State()
        self.answers = services.Answers(self.state)

    def mount(self, **request):
        request.setdefault("objectTypeID", "Product")
        return self.answers.obj_getMountSettings("demo", {"mountRequest": request})

    def test_rules_by_object_section_and_request(self):
        status, _ = pagination.control(self.state.catalogue, "POST", {"byObject": {
            "P-DRILL": {"response": {"minPages": 4},
                        "infos": [{"mountOption": 1, "mountPosition": 1},
                                  {"mountOption": 2, "objectID": "", "template": ["RT-TEMPLATE", "AS-TEMPLATE-CHAPTER"]}],
                        "when": [{"match": {"column": 2}, "response": {"status": "Refused"}}]},
            "section:SEC-OFFERS": {"infos": [{"mountOption": 3}]}}})
        self.assertEqual(status, 200)
        answer = self.mount(objectID="P-DRILL", sectionID="SEC-TOOLS", column=1)
        self.assertEqual(answer["minPages"], 4)
        self.assertEqual([(i["mountOption"], i["objectID"]) for i in answer["value"]], [(1, "P-DRILL"), (2, "")])
        self.assertEqual(answer["value"][1]["mountObject"]["refObjectID"], "AS-TEMPLATE-CHAPTER")
        self.assertEqual(self.mount(objectID="P-DRILL", column=2), {"status": "Refused", "value": []})
        self.assertEqual([i["mountOption"] for i in self.mount(objectID="P-SAW", sectionID="SEC-OFFERS")["value"]], [3])
        # Without a rule the object type decides.
        self.assertEqual(self.mount(objectID="P-SAW", sectionID="SEC-TOOLS")["value"][0]["mountPosition"], 2)
        pagination.control(self.state.catalogue, "POST", {"byObject": {"P-DRILL": None}})
        self.assertNotIn("P-DRILL", pagination.control(self.state.catalogue, "GET", {})[1]["byObject"])

    def test_a_held_mount_template_comes_without_content(self):
        template = self.mount(objectID="P-SAW")["value"][0]["mountObject"]
        self.assertTrue("content" in template or template.get("needsDownload"))
        version = template["refObjectVersion"]
        cases = [(version, "AS-TEMPLATE-PRODUCT", False), (version + "0", "AS-TEMPLATE-PRODUCT", True),
                 (version, "AS-TEMPLATE-CHAPTER", True)]
        for held_version, held_id, whole in cases:
            with self.subTest(held=(held_id, held_version)):
                held = {"value": [{"refObjectID": held_id, "refObjectVersion": held_version}]}
                answer = self.answers.obj_getMountSettings(
                    "demo", {"mountRequest": {"objectID": "P-SAW", "objectTypeID": "Product"},
                             "arrayOfAssetDetail": held})
                sent = answer["value"][0]["mountObject"]
                self.assertEqual(sent["refObjectID"], "AS-TEMPLATE-PRODUCT")
                self.assertEqual("content" in sent or bool(sent.get("needsDownload")), whole)
                self.assertEqual(sent["refObjectVersion"], version)

    def test_template_files_are_typed_as_the_documents_clients_open(self):
        # A client records the mount template under the type it is sent with and later opens it
        # as a "DTPDocument"; another type would make it fetch the template again every time.
        template = self.mount(objectID="P-SAW")["value"][0]["mountObject"]
        self.assertEqual((template["refObjectID"], template["refObjectTypeID"]), ("AS-TEMPLATE-PRODUCT", "DTPDocument"))
        opened = self.answers.object_detail("AS-TEMPLATE-PRODUCT", {"getAllAsset": True}, "CTX-EN", "WS-MAIN")
        self.assertEqual(opened["objectType"], "DTPDocument")
        self.assertEqual([a["refObjectTypeID"] for a in opened["assets"]], ["DTPDocument"])
        # A document object holding a file of the same ID (the generated catalogue's form).
        self.state.catalogue.assets["AS-DOC"] = dict(self.state.catalogue.assets["AS-SAW"])
        self.state.catalogue.objects["AS-DOC"] = {"id": "AS-DOC", "type": "DTPDocument"}
        self.assertEqual(self.answers.asset_detail("RT-TEMPLATE", "AS-DOC")["refObjectTypeID"], "DTPDocument")
        # Images stay assets.
        self.assertEqual(self.answers.asset_detail("RT-MAINIMAGE", "AS-SAW")["refObjectTypeID"], "Asset")
        self.assertEqual(self.answers.object_detail("AS-SAW", {}, "CTX-EN", "WS-MAIN")["objectType"], "Asset")

    def test_master_document_only_when_asked_for(self):
        self.state.catalogue.objects["PUB-2027"]["masterDocument"] = "AS-TEMPLATE-PRODUCT"
        asked = {"attribSelectors": [{"attribID": pagination.MASTER_DOCUMENT}]}
        detail = self.answers.object_detail("PUB-2027", asked, "CTX-EN", "WS-MAIN")
        self.assertEqual([a["refObjectID"] for a in detail["assets"]], ["AS-TEMPLATE-PRODUCT"])
        self.assertNotIn("assets", self.answers.object_detail("PUB-2027", {}, "CTX-EN", "WS-MAIN"))


if __name__ == "__main__":
    unittest.main()
