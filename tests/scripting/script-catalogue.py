"""Adds the scripting tests' objects to a catalogue copy (its objects.json and
mount.json).

PG-SCRIPT: a planned page whose document is the product template, so the
server document of a plan can be opened. PG-SCRIPT-VARIANTS: the catalogue's
first page as a variant plan; the price variant of its default variant is
named by a version ID (V-SPRING), as a script may ask for it. PG-SCRIPT-ELEVEN:
a planned page "11" with a text marker and notes. SEC-SEVENTY and
SEC-ONE-FORTY: sections of the first 70 and 140 products of the series,
paginated as the series is.
"""

import copy
import json
import sys


def main(folder):
    path = folder + "/objects.json"
    with open(path, encoding="utf-8") as handle:
        data = json.load(handle)
    objects = data["objects"]
    objects.append({
        "id": "PG-SCRIPT", "type": "Actual Page", "parent": "SEC-SERIES", "name": "2", "userType": "UT-PAGE",
        "assets": [["RT-TEMPLATE", "AS-TEMPLATE-PRODUCT"]],
        "pagePlan": {"width": 612.0, "height": 792.0, "documentPageCount": 1, "status": "planned",
                     "actualPageObjectID": "PG-SCRIPT", "pubSectionObjectID": "SEC-SERIES", "cells": []}})
    variants = copy.deepcopy(next(o for o in objects if o["id"] == "PG-CATALOGUE-1"))
    variants.update(id="PG-SCRIPT-VARIANTS", name="3")
    plan = variants["pagePlan"]
    plan.update(actualPageObjectID="PG-SCRIPT-VARIANTS", pubPageID="PG-SCRIPT-VARIANTS",
                versionObjectIDList=["V-BASE", "V-DE"])
    plan["planVariants"] = [
        {"isDefault": True, "name": "Standard", "versionObjectID": "V-BASE", "contextID": "CTX-EN",
         "mountLayers": ["Text", "Images"], "info": "Default variant",
         "priceVariants": [{"name": "V-SPRING", "versionObjectID": "V-SPRING", "contextID": "CTX-EN",
                            "mountLayers": ["Prices"], "info": "Spring prices"}]},
        {"isDefault": False, "name": "German", "versionObjectID": "V-DE", "contextID": "CTX-DE",
         "mountLayers": ["Text DE"], "info": "German market"}]
    objects.append(variants)
    # PG-SCRIPT-ELEVEN: the planned page "11" of the publication template, with a
    # text marker and three notes (a closed one, an open one with an offer);
    # cells in millimetres.
    objects.append({
        "id": "PG-SCRIPT-ELEVEN", "type": "Actual Page", "parent": "SEC-SERIES", "name": "11", "userType": "UT-PAGE",
        "pagePlan": {"width": 612.0, "height": 792.0, "documentPageCount": 1, "status": "planned",
                     "versionObjectIDList": ["V-BASE"], "publicationTemplateObjectID": "AS-TEMPLATE-PUB",
                     "actualPageObjectID": "PG-SCRIPT-ELEVEN", "pubPageID": "PG-SCRIPT-ELEVEN",
                     "pubSectionObjectID": "SEC-SERIES",
                     "cells": [
                         {"l": 20.0, "t": 20.0, "r": 100.0, "b": 40.0, "mode": 1, "text": "Eleven", "cellId": "T-1"},
                         {"l": 20.0, "t": 100.0, "r": 80.0, "b": 150.0, "mode": 3, "noteStatus": True,
                          "text": "Closed note", "cellId": "N-CLOSED"},
                         {"l": 110.0, "t": 100.0, "r": 170.0, "b": 150.0, "mode": 3, "noteStatus": False,
                          "text": "Open note", "offer": "Two for one", "cellId": "N-OPEN"}]}})
    for section in PART_SECTIONS:
        part_section(objects, *section)
    with open(path, "w", encoding="utf-8") as handle:
        json.dump(data, handle, indent=1)
    part_mounts(folder)


# Sections of the series' first products: ID, document section, name, count.
PART_SECTIONS = (("SEC-SEVENTY", "DS-SEVENTY", "seventy", 70),
                 ("SEC-ONE-FORTY", "DS-ONE-FORTY", "one forty", 140))


def part_section(objects, section_id, documents_id, name, count):
    """A section listing the series' first products; parts written as new
    documents go below its document section."""
    series = next(o for o in objects if o["id"] == "SEC-SERIES")
    objects.append({"id": section_id, "type": "PublicationSection", "parent": "PUB-2027",
                    "name": "Section " + name, "userType": "UT-SECTION",
                    "autoPage": {"objects": series["autoPage"]["objects"][:count]}})
    objects.append({"id": documents_id, "type": "PublicationSection", "parent": section_id,
                    "name": name.capitalize() + " documents", "userType": "UT-SECTION"})


def part_mounts(folder):
    """The series' mount settings (33 modules a page, parts of at least 2 pages)
    for each part section, with its own document section."""
    path = folder + "/mount.json"
    with open(path, encoding="utf-8") as handle:
        mount = json.load(handle)
    for section_id, documents_id, _, _ in PART_SECTIONS:
        mount["sections"][section_id] = dict(mount["sections"]["SEC-SERIES"], docStoreSectionID=documents_id)
        mount["byObject"]["section:" + section_id] = mount["byObject"]["section:SEC-SERIES"]
    with open(path, "w", encoding="utf-8") as handle:
        json.dump(mount, handle, indent=1)


if __name__ == "__main__":
    main(sys.argv[1])
