"""Objects for the UI's live tests, added on request.

POST /__control/uiviews adds what catalogue/uiviews.json describes to the
loaded catalogue: a publication "PUB-UI" with a variant plan (two variants,
the second nested under the first by their shared context), a planned page
whose actual page has a PNG preview sent without a share path, and the classification "CL-IMAGES" holding generated PNG
asset objects (two of them directly, the rest in the sub-classification
"CL-IMAGES-SUB"), each with the attributes "asset.width" and "assetwidth".
The other tests' trees and searches stay as they are until a test asks; the
next reset forgets them. GET answers whether they are there. {"values": [...]}
changes attribute values and {"cells": {plan ID: [cells]}} a planned page's
cells, as another user would.
"""

import copy
import json
import os

from . import images
from .services import ASSET_CONTENT


def _spec(catalogue):
    with open(os.path.join(catalogue.folder, "uiviews.json"), encoding="utf-8") as handle:
        return json.load(handle)


def _add_asset(catalogue, asset_id, name, data):
    # Sent without a path on the server's share, so that a client writes the
    # file from the content it is sent.
    catalogue.assets[asset_id] = {"name": name, "file": name, "version": "1", "editDate": "14.12.2026 10:00:00",
                                  "unshared": True}
    catalogue._asset_bytes[asset_id] = data


def _answer_unshared():
    """Asset details of the assets added here carry no share path."""
    from .services import Answers
    if getattr(Answers.asset_detail, "uiviews", False):
        return
    detail_of = Answers.asset_detail

    def asset_detail(self, ref_type, asset_id, *args, **kwargs):
        detail = detail_of(self, ref_type, asset_id, *args, **kwargs)
        if self.cat.assets[asset_id].get("unshared"):
            detail.pop("relativePath", None)
        return detail

    asset_detail.uiviews = True
    Answers.asset_detail = asset_detail


def _answer_found_attributes():
    """Assets added here are found by a search with their attribute values,
    as the image search palette lists them."""
    from .services import Answers
    if getattr(Answers._brief, "uiviews", False):
        return
    brief_of = Answers._brief

    def brief(self, oid, context_id="", workspace_id=""):
        answer = brief_of(self, oid, context_id, workspace_id)
        obj = self.cat.objects.get(oid) or {}
        if obj.get("uiviewsAsset"):
            answer["attributes"] = [self.attribute_value(oid, a, None, 3) for a in obj["attributes"]]
        return answer

    brief.uiviews = True
    Answers._brief = brief


def _install(catalogue):
    _answer_unshared()
    _answer_found_attributes()
    spec = _spec(catalogue)
    preview = spec["pagePreview"]
    _add_asset(catalogue, preview["asset"], preview["name"],
               images.png(preview["width"], preview["height"], tuple(preview["rgb"])))
    added = []
    for entry in spec["objects"]:
        catalogue._add_object(copy.deepcopy(entry))
        added.append(entry["id"])
    series = spec["imageSeries"]
    # The assets' attributes, named as their IDs.
    for attribute in ("asset.width", "assetwidth"):
        catalogue.attributes.setdefault(attribute, {"name": attribute})
    number = 0
    for parent, count in series["parents"].items():
        for _ in range(count):
            number += 1
            asset_id = series["idFormat"] % number
            name = series["nameFormat"] % number
            width = series["width"] + number % 7
            _add_asset(catalogue, asset_id, name,
                       images.png(width, series["height"], (40 + number % 200, 90, 160)))
            catalogue._add_object({
                "id": asset_id, "type": "Asset", "parent": parent, "name": name, "userType": series["userType"],
                "uiviewsAsset": True,
                "attributes": {"asset.width": str(width), "assetwidth": str(width)},
                "assets": [[ASSET_CONTENT, asset_id]]})
            added.append(asset_id)
    for oid in added:
        parent = catalogue.objects[oid].get("parent")
        if parent:
            catalogue.objects[parent]["children"].append(oid)


# Each change below checks its whole part of a request and answers an error
# text and nothing to do, or no error and what applies it; nothing changes
# until every part of the request has passed.

def _change_values(catalogue, changes):
    """Values changed on the server behind a client's back, as another user would."""
    if not isinstance(changes, list):
        return "values not a list of changes", None
    for change in changes:
        # A wrong shape found while applying would leave the parts before it changed.
        if not isinstance(change, dict) or not isinstance(change.get("values", []), list):
            return "a change is no object with a list of values: %s" % json.dumps(change), None
        obj = catalogue.objects.get(change.get("objectID", ""))
        if obj is None or change.get("attribID") not in catalogue.attributes:
            return "unknown object or attribute in %s" % json.dumps(change), None

    def apply():
        for change in changes:
            obj = catalogue.objects[change["objectID"]]
            entry = obj["attributes"].get(change["attribID"])
            values = [str(v) for v in change.get("values", [])]
            if isinstance(entry, dict):
                entry["values"] = values
            else:
                obj["attributes"][change["attribID"]] = {"values": values}
    return None, apply


def _change_cells(catalogue, plans):
    """A planned page's cells replaced on the server, as a planner changes the plan."""
    if not isinstance(plans, dict):
        return "cells not an object of planned pages", None
    for plan_id, cells in plans.items():
        plan = (catalogue.objects.get(plan_id) or {}).get("pagePlan")
        if plan is None or not isinstance(cells, list):
            return "unknown planned page or cells not a list: %s" % plan_id, None

    def apply():
        for plan_id, cells in plans.items():
            catalogue.objects[plan_id]["pagePlan"]["cells"] = copy.deepcopy(cells)
    return None, apply


def _change_tables(catalogue, tables):
    """A table's rows replaced on the server, as an editor changes the table."""
    if not isinstance(tables, dict):
        return "tables not an object of tables", None
    for table_id, rows in tables.items():
        if table_id not in catalogue.tables or not isinstance(rows, list):
            return "unknown table or rows not a list: %s" % table_id, None

    def apply():
        for table_id, rows in tables.items():
            catalogue.tables[table_id]["rows"] = copy.deepcopy(rows)
    return None, apply


def control(catalogue, command, request):
    present = "PUB-UI" in catalogue.objects
    if command == "POST":
        changes = [(key, change) for key, change in (("tables", _change_tables), ("cells", _change_cells),
                                                      ("values", _change_values)) if key in request]
        if changes:
            # Every change of one request, as one editor's save: all of them,
            # or none when any part is wrong.
            applies = []
            for key, change in changes:
                error, apply = change(catalogue, request[key])
                if error:
                    return 400, {"error": error}
                applies.append(apply)
            for apply in applies:
                apply()
            return 200, {"present": present}
        if not present:
            _install(catalogue)
        return 200, {"present": True}
    if command == "GET":
        return 200, {"present": present}
    return 405, {"error": "the UI objects take GET or POST"}
