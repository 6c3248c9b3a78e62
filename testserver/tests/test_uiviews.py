"""The UI's live-test objects: absent until asked for, then a variant plan, a
page preview and a classification of generated PNG assets; a reset forgets them."""

import os
import re
import sys
import unittest

from support import ServerTestCase, user_elements

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))))
from test_services import read_result, retriever  # noqa: E402

UU1 = user_elements("UserDetail_1")


def search(under, text="img", count=150):
    return (UU1 + '<SearchParameters_2 caseSensitive="false" firstResult="0" resultCount="%d" '
            'searchFreeText="false"><contextID>CTX-EN</contextID><searchString>%s</searchString>'
            '<workspaceID>WS-MAIN</workspaceID><searchUnder objectTypeID="Classification"><objectID>%s</objectID></searchUnder>'
            '<searchTypes>3</searchTypes><searchTypes>2</searchTypes></SearchParameters_2>' % (count, text, under))


class UIViews(ServerTestCase):
    def found(self, under):
        status, _, body = self.call("obj", "ObjectRetrievalWS", "search", search(under))
        self.assertEqual(status, 200, body[:400])
        return re.findall(rb"<objectID>([^<]*)</objectID>", body)

    def details(self, oid):
        inner = ('<objectSelector assetForm="1" getAllAttr="true" getAllAsset="true" tableForm="0" '
                 'getDefaultTemplate="false" getPriceTemplate="false"/>')
        status, _, body = self.call("obj", "ObjectRetrievalWS", "getObjectList",
                                    UU1 + "<arrayOfObjectDetailRetriever_2>%s</arrayOfObjectDetailRetriever_2>"
                                    "<arrayOfAssetDetail_3/>" % retriever(oid, "true", inner))
        self.assertEqual(status, 200, body[:400])
        return read_result(body, "obj", "getObjectList")["value"][0]

    def test_nothing_is_there_until_asked_for_and_a_reset_forgets_it(self):
        self.assertEqual(self.server.control("GET", "/uiviews")[1], {"present": False})
        self.assertEqual(self.details("CL-IMAGES")["status"], "Object not found: CL-IMAGES")
        self.assertEqual(self.server.control("POST", "/uiviews", {})[1], {"present": True})
        # Asking twice adds nothing twice.
        self.assertEqual(self.server.control("POST", "/uiviews", {})[0], 200)
        self.assertEqual(self.details("CL-IMAGES")["status"], "OK")
        self.server.control("POST", "/reset")
        self.assertEqual(self.server.control("GET", "/uiviews")[1], {"present": False})

    def test_the_classification_holds_151_pngs_and_its_shelf_149(self):
        self.server.control("POST", "/uiviews", {})
        everything = [i for i in self.found("CL-IMAGES") if i.startswith(b"AS-IMG-")]
        self.assertEqual(len(everything), 150)  # the result count caps it
        self.assertEqual(len(self.found("CL-IMAGES-SUB")), 149)
        asset = self.details("AS-IMG-151")
        self.assertEqual(asset["objectType"], "Asset")
        values = {a["attribID"]: a["attribValue"] for a in asset["attributes"]}
        self.assertEqual(values["asset.width"], values["assetwidth"])
        (content,) = asset["assets"]
        self.assertEqual(content["name"], "img-151.png")
        self.assertTrue(b"".join(content["content"]).startswith(b"\x89PNG"))

    def test_the_variant_plan_nests_one_variant_and_the_page_has_a_preview(self):
        self.server.control("POST", "/uiviews", {})
        plan = self.details("PP-UI-VARIANTS")["pagePlan"]
        self.assertTrue(plan["useMarkets"])
        variants = plan["planVariants"]
        self.assertEqual([(v["name"], v.get("isDefault")) for v in variants], [("V-BASE", True), ("V-DE", False)])
        self.assertEqual(variants[0]["contextID"], variants[1]["contextID"])
        self.assertEqual(self.details("PP-UI-PREVIEW")["pagePlan"]["actualPageObjectID"], "PG-UI")
        (preview,) = self.details("PG-UI")["assets"]
        self.assertEqual((preview["width"], preview["height"]), (210.0, 297.0))

    def test_found_assets_carry_their_attributes_and_values_change_on_request(self):
        self.server.control("POST", "/uiviews", {})
        status, _, body = self.call("obj", "ObjectRetrievalWS", "search", search("CL-IMAGES", "img-001"))
        self.assertEqual(status, 200, body[:400])
        found = read_result(body, "obj", "search")["objects"]
        asset = next(o for o in found if o["objectID"] == "AS-IMG-001")
        self.assertEqual(sorted(a["attribID"] for a in asset["attributes"]), ["asset.width", "assetwidth"])
        changed = {"values": [{"objectID": "P-DRILL", "attribID": "A-PRICE", "values": ["149.00"]}]}
        self.assertEqual(self.server.control("POST", "/uiviews", changed)[0], 200)
        price = {a["attribID"]: a.get("attribValue") for a in self.details("P-DRILL")["attributes"]}["A-PRICE"]
        self.assertEqual(price, ["149.00"])
        unknown = {"values": [{"objectID": "P-NONE", "attribID": "A-PRICE", "values": ["1"]}]}
        self.assertEqual(self.server.control("POST", "/uiviews", unknown)[0], 400)

    def test_a_planned_pages_cells_change_on_request(self):
        self.server.control("POST", "/uiviews", {})
        self.assertEqual([c["cellId"] for c in self.details("PP-UI-CELLS")["pagePlan"]["cells"]], ["C1", "C2"])
        changed = {"cells": {"PP-UI-CELLS": [{"l": 1.0, "t": 1.0, "r": 2.0, "b": 2.0, "mode": 1, "cellId": "C3",
                                              "text": "Cell three"}]}}
        self.assertEqual(self.server.control("POST", "/uiviews", changed)[0], 200)
        (cell,) = self.details("PP-UI-CELLS")["pagePlan"]["cells"]
        self.assertEqual((cell["cellId"], cell["text"]), ("C3", "Cell three"))
        for wrong in ({"cells": {"P-DRILL": []}}, {"cells": {"PP-UI-CELLS": "C1"}}):
            self.assertEqual(self.server.control("POST", "/uiviews", wrong)[0], 400)

    def drill_specs(self):
        status, _, body = self.call("obj", "ObjectRetrievalWS", "getObjectList",
                                    UU1 + "<arrayOfObjectDetailRetriever_2>%s</arrayOfObjectDetailRetriever_2>"
                                    "<arrayOfAssetDetail_3/>" % retriever("P-DRILL", "false",
                                                                       "<tableIDs>TT-SPECS</tableIDs>"))
        self.assertEqual(status, 200, body[:400])
        return body

    def test_a_table_shows_what_its_cells_reference_as_the_server_holds_it(self):
        def accessory():
            body = self.drill_specs()
            cell = re.search(rb"<content>(Accessory: [^<]*)</content><references [^>]*endPos=\"(\d+)\" "
                             rb"startPos=\"(\d+)\"", body)
            self.assertIsNotNone(cell, body[:2000])
            return cell.group(1), cell.group(1)[int(cell.group(3)):int(cell.group(2))]

        self.assertEqual(accessory(), (b"Accessory: Drill bit set, 10 pieces", b"Drill bit set, 10 pieces"))
        renamed = {"values": [{"objectID": "P-BITS", "attribID": "A-NAME", "values": ["Bits"]}]}
        self.assertEqual(self.server.control("POST", "/uiviews", renamed)[0], 200)
        self.assertEqual(accessory(), (b"Accessory: Bits", b"Bits"))

    def test_a_tables_rows_change_on_request(self):
        def weight():
            return re.findall(rb"<content>([^<]*kg)</content>", self.drill_specs())

        self.assertEqual(weight(), [b"1.4 kg"])
        changed = {"tables": {"T-DRILL-SPECS": [{"cells": [{"content": "Weight"}, {"content": "1.5 kg"}]}]}}
        self.assertEqual(self.server.control("POST", "/uiviews", changed)[0], 200)
        self.assertEqual(weight(), [b"1.5 kg"])
        for wrong in ({"tables": {"T-NONE": []}}, {"tables": {"T-DRILL-SPECS": "rows"}}):
            self.assertEqual(self.server.control("POST", "/uiviews", wrong)[0], 400)
        self.server.control("POST", "/reset")
        self.assertEqual(weight(), [b"1.4 kg"])


    def test_a_request_with_one_wrong_change_changes_nothing(self):
        def state():
            price = {a["attribID"]: a.get("attribValue") for a in self.details("P-DRILL")["attributes"]}["A-PRICE"]
            return re.findall(rb"<content>([^<]*kg)</content>", self.drill_specs()), price

        before = state()
        price = {"objectID": "P-DRILL", "attribID": "A-PRICE", "values": ["1.00"]}
        unknown = {"objectID": "P-NONE", "attribID": "A-PRICE", "values": ["1"]}
        rows = {"T-DRILL-SPECS": [{"cells": [{"content": "Weight"}, {"content": "9 kg"}]}]}
        for wrong in ({"tables": rows, "values": [price, unknown]},  # the wrong part checked last
                      {"values": [price, unknown]},                  # the wrong entry after a good one
                      {"tables": rows, "cells": {"P-DRILL": []}}):
            self.assertEqual(self.server.control("POST", "/uiviews", wrong)[0], 400)
            self.assertEqual(state(), before)
        self.assertEqual(self.server.control("POST", "/uiviews", {"tables": rows, "values": [price]})[0], 200)
        self.assertEqual(state(), ([b"9 kg"], ["1.00"]))

    def test_a_request_of_the_wrong_shape_is_refused_before_anything_changes(self):
        before = self.drill_specs()
        rows = {"T-DRILL-SPECS": [{"cells": [{"content": "Weight"}, {"content": "9 kg"}]}]}
        price = {"objectID": "P-DRILL", "attribID": "A-PRICE", "values": ["1.00"]}
        for wrong in ({"tables": rows, "values": [dict(price, values=5)]},  # values that are no list
                      {"tables": rows, "values": [price, "P-DRILL"]},       # an entry that is no change
                      {"tables": rows, "values": price},                    # one change, not a list of them
                      {"tables": [rows], "values": [price]},
                      {"cells": ["PP-UI-CELLS"], "values": [price]}):
            self.assertEqual(self.server.control("POST", "/uiviews", wrong)[0], 400, wrong)
            self.assertEqual(self.drill_specs(), before, wrong)


if __name__ == "__main__":
    unittest.main()
