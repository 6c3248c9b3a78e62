"""A reference type in two reference lists, added on request.

POST /__control/sharedrefs appends the reference type of
catalogue/sharedrefs.json to the asset and the product reference lists of
the loaded catalogue (once), with the attributes it reaches. A client that
looks an ID up list by list finds it in the first it reads. GET answers
whether it is there; the next reset forgets it.
"""

import json
import os


def _spec(catalogue):
    with open(os.path.join(catalogue.folder, "sharedrefs.json"), encoding="utf-8") as handle:
        return json.load(handle)


def control(catalogue, command, request):
    spec = _spec(catalogue)
    ref_id = spec["referenceType"]["id"]
    present = any(r["id"] == ref_id for kind in spec["lists"] for r in catalogue.reference_types[kind])
    if command == "POST":
        if not present:
            for kind in spec["lists"]:
                catalogue.reference_types[kind].append(dict(spec["referenceType"]))
            catalogue.ref_attributes[ref_id] = list(spec["attributes"])
        return 200, {"present": True}
    if command == "GET":
        return 200, {"present": present}
    return 405, {"error": "the shared reference takes GET or POST"}
