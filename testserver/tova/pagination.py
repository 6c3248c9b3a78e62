"""Mount rules per object, for automatic pagination.

getMountSettings answers from mount.json "sections" and "byObjectType"; an entry
of "byObject" (keyed by object ID; "section:ID" matches every object of a
section, "*" every object) changes that answer for one object:

  {"response": {...},          section-level fields of the answer (status,
                               pubTemplateSpreadForLeftPage, minPages, ...)
   "infos": [{...}, ...],      the mount informations, replacing the one made
                               from the object type; each is a MountInfo
                               ("objectID" defaults to the requested object,
                               "" places the item itself; "template":
                               [referenceType, assetID] gives its mountObject)
   "when": [{"match": {"column": 1, "pageNumber": 4, ...},
             "response": {...}, "infos": [...]}]}
                               the first variant whose match fields all equal
                               the request's applies on top

A test sets entries at run time with POST /control/mount {"byObject": {...}}
(merged into the loaded catalogue, so /control/reset forgets them) and reads
them back with GET /control/mount.
"""

REQUEST_FIELDS = ("pageNumber", "nthOnPage", "column", "nthInColumn", "nthInSection", "sectionID", "objectTypeID")


def _info(service, entry, request, base_info):
    info = dict(base_info)
    info.update({k: v for k, v in entry.items() if k != "template"})
    info.setdefault("objectID", request.get("objectID", ""))
    info.setdefault("objectTypeID", request.get("objectTypeID", ""))
    if "template" in entry:
        reference_type, asset_id = entry["template"]
        info["mountObject"] = service.asset_detail(reference_type, asset_id)
    return info


def _apply(service, answer, rule, request):
    answer.update(rule.get("response", {}))
    if "infos" in rule:
        base_info = answer["value"][0] if answer.get("value") else {}
        base_info = {k: v for k, v in base_info.items() if k not in ("objectID",)}
        answer["value"] = [_info(service, entry, request, base_info) for entry in rule["infos"]]


def answer(service, request, response):
    """The answer for one mount request: the object-type answer with the object's rule applied."""
    rules = service.cat.mount.get("byObject", {})
    rule = (rules.get(request.get("objectID", "")) or rules.get("section:" + request.get("sectionID", ""))
            or rules.get("*"))
    if not rule:
        return response
    result = dict(response)
    _apply(service, result, rule, request)
    for variant in rule.get("when", []):
        match = variant.get("match", {})
        if all(request.get(k) == v for k, v in match.items() if k in REQUEST_FIELDS):
            _apply(service, result, variant, request)
            break
    if result.get("status", "OK") != "OK":
        # A failed answer carries no settings.
        result = {"status": result["status"], "value": []}
    return result


def control(catalogue, command, request):
    """POST merges "byObject" entries (null removes one); GET answers them."""
    rules = catalogue.mount.setdefault("byObject", {})
    if command == "POST":
        for object_id, rule in (request.get("byObject") or {}).items():
            if rule is None:
                rules.pop(object_id, None)
            else:
                rules[object_id] = rule
    elif command != "GET":
        return 405, {"error": "mount rules take GET or POST"}
    return 200, {"byObject": rules}


MASTER_DOCUMENT = "orvik.publicationMasterDocument"


def master_document(service, obj, selector, detail):
    """A publication's template document, asked for through the master document pseudo
    attribute: its asset comes as the detail's only asset."""
    wanted = any(s.get("attribID") == MASTER_DOCUMENT for s in selector.get("attribSelectors") or [])
    if wanted and obj.get("masterDocument"):
        detail["assets"] = [service.asset_detail("RT-MASTER", obj["masterDocument"], selector.get("assetForm", 3))]
