"""Answers of the SOAP operations, built from the catalogue.

Each handler takes the state, the calling user and the parsed parameters and
returns the result as a dict in the shape of its message class.
"""

import base64
import posixpath

MAX_DEPTH = 8

# The reference type of an asset object's own content.
ASSET_CONTENT = "orvik.asset.content"

# Kinds of object that the type-ahead switches select.
TYPE_AHEAD_KINDS = {
    "product": {"Product"},
    "asset": {"Asset"},
    "classification": {"Classification"},
    "publishing": {"Publication", "PublicationSection", "Actual Page"},
}


class Answers:
    def __init__(self, state):
        self.state = state

    @property
    def cat(self):
        return self.state.catalogue

    def handle(self, prefix, operation, user, params):
        return getattr(self, "%s_%s" % (prefix, operation))(user, params)

    # ------------------------------------------------------------ helpers

    def _known_context(self, context_id):
        return any(c["id"] == context_id for c in self.cat.contexts)

    def _known_workspace(self, workspace_id):
        return any(w["workspaceID"] == workspace_id for w in self.cat.workspaces)

    def _scope_error(self, context_id, workspace_id):
        if not self._known_context(context_id):
            return "Unknown context '%s'" % context_id
        if not self._known_workspace(workspace_id):
            return "Unknown workspace '%s'" % workspace_id
        return None

    def asset_type(self, asset_id):
        """A template file is a server document: the "DTPDocument" object of its ID, or an
        asset of the template user type. Clients open such files as documents by that type."""
        obj = self.cat.objects.get(asset_id)
        if (obj is not None and obj.get("type") == "DTPDocument") or \
                self.cat.assets[asset_id].get("userType") == "UT-TEMPLATE":
            return "DTPDocument"
        return "Asset"

    def asset_detail(self, ref_type, asset_id, asset_form=3, transformation=None):
        asset = self.cat.assets[asset_id]
        data = self.cat.asset_bytes(asset_id)
        width, height = self.cat.asset_size(asset_id)
        detail = {
            "name": asset["name"], "referenceType": ref_type, "refObjectID": asset_id,
            "refObjectTypeID": self.asset_type(asset_id), "refObjectVersion": asset.get("version", "1"),
            "editDate": asset.get("editDate", ""), "width": float(width), "height": float(height),
        }
        if asset_form == 4:
            # Only a client with an asset base path reads files there; a
            # relative path in another form would send it past the content.
            # The path names the file's folder below the store; the client
            # adds the asset's name.
            detail["relativePath"] = posixpath.dirname("assets/%s" % asset["file"])
        if asset.get("download"):
            # The client fetches these through the asset download path.
            detail.update(needsDownload=True, size=len(data), sizeString=str(len(data)))
        elif asset_form != 4:
            # Form 4 means the client has a base path and reads relativePath.
            detail["content"] = [data[:len(data) // 2], data[len(data) // 2:]] if len(data) > 1 else [data]
        if transformation:
            detail["transformation"] = transformation
        return detail

    def _apply_transformation(self, texts, transformation):
        trans = self.cat.transformations.get(transformation or "")
        if not trans:
            return texts
        if trans["kind"] == "upper":
            return [t.upper() for t in texts]
        if trans["kind"] == "suffix":
            return [t + trans.get("text", "") for t in texts]
        return texts

    def attribute_value(self, oid, attrib_id, version, asset_form, selector=None):
        value = self.cat.value_of(oid, attrib_id, version)
        result = {"attribID": attrib_id}
        selector = selector or {}
        if value is None:
            return result
        transformation = selector.get("transformation")
        result["attribValue"] = self._apply_transformation(value["values"], transformation)
        if transformation:
            result["transformation"] = transformation
        terms = []
        for term in value.get("terms", []):
            entry = {"number": term["number"], "value": term.get("value", "")}
            if term.get("asset"):
                entry["asset"] = self.asset_detail(term["asset"][0], term["asset"][1], asset_form)
            terms.append(entry)
        if terms:
            result["termValues"] = terms
        if value.get("assets"):
            result["assetReferences"] = [self.asset_detail(rt, aid, asset_form) for rt, aid in value["assets"]]
        if value.get("paraStyle"):
            result["paraStyleName"] = value["paraStyle"]
        for key in ("refTypeID", "referenceID", "refTargetObjectID", "compositeAttributeTypeID",
                    "compositeAttributeObjectID", "termItem", "valueMode", "refTargetObjectTypeID"):
            if selector.get(key) is not None:
                result[key] = selector[key]
        return result

    def _selected_value(self, oid, sel, version, asset_form):
        """The value that an attribute selector asks for, through a reference when it names one."""
        source = oid
        target = sel.get("refTargetObjectID")
        if sel.get("refTypeID") and target:
            source = target if target in self.cat.objects else None
        if source is None:
            return {"attribID": sel["attribID"], "refTypeID": sel["refTypeID"]}
        return self.attribute_value(source, sel["attribID"], version, asset_form, sel)

    def table(self, table_id, version=None):
        table = dict(self.cat.tables[table_id])
        table["rows"] = [self._table_row(row, version) for row in table.get("rows", [])]
        return table

    def _table_row(self, row, version):
        row = dict(row)
        cells = []
        for cell in row.get("cells", []):
            cell = dict(cell)
            cell.setdefault("rowSpan", 1)
            cell.setdefault("colSpan", 1)
            refs = []
            for ref in cell.get("references", []):
                ref = dict(ref)
                if "assetReferences" in ref:
                    ref["assetReferences"] = [self.asset_detail(rt, aid) for rt, aid in ref["assetReferences"]]
                refs.append(ref)
            if refs:
                cell["references"] = refs
                self._show_referenced_values(cell, version)
            cells.append(cell)
        row["cells"] = cells
        return row

    def _show_referenced_values(self, cell, version):
        """A cell shows the current value of each attribute it references
        where the reference stands, as the server renders its tables."""
        content = cell.get("content", "")
        for ref in sorted(cell["references"], key=lambda r: r.get("startPos", 0), reverse=True):
            source = ref.get("targetObjectID") or ref.get("objectID")
            if "assetReferences" in ref or not ref.get("attribID") or source not in self.cat.objects:
                continue
            value = self.cat.value_of(source, ref["attribID"], version)
            if value is None:
                continue
            text = ", ".join(self._apply_transformation(value["values"], ref.get("transformation")))
            start, end = ref["startPos"], ref["endPos"]
            content = content[:start] + text + content[end:]
            shift = len(text) - (end - start)
            ref["endPos"] = start + len(text)
            for later in cell["references"]:
                if later is not ref and later.get("startPos", 0) >= end:
                    later["startPos"] += shift
                    later["endPos"] += shift
        cell["content"] = content

    def object_detail(self, oid, selector, context_id, workspace_id, version=None, depth=0, node_filter=None,
                      ref_type=None, object_type=None):
        if oid == "" and depth == 0:
            return self._top(selector, context_id, workspace_id, version, object_type)
        obj = self.cat.objects.get(oid)
        if obj is None and oid in self.cat.assets:
            # An asset object asked for by itself: no reference type led to it.
            return self._asset_object(oid, None, selector or {}, context_id, workspace_id, version)
        if obj is None:
            return {"status": "Object not found: %s" % oid, "objectID": oid, "defaultTemplate": None}
        selector = selector or {}
        asset_form = selector.get("assetForm", 3)
        detail = {
            "status": "OK", "contextID": context_id, "name": obj["name"], "objectID": oid,
            "workspaceID": workspace_id, "userTypeID": obj.get("userType"), "objectType": obj["type"],
            "defaultTemplate": None,
        }
        if version:
            detail["versionObjectID"] = version
        if node_filter is not None:
            detail["nodeFilter"] = node_filter
        if ref_type is not None:
            detail["refTypeID"] = ref_type
        if "isMarketPublication" in obj:
            detail["isMarketPublication"] = obj["isMarketPublication"]
        # Attributes
        if selector.get("getAllAttr"):
            detail["attributes"] = [self.attribute_value(oid, a, version, asset_form) for a in obj["attributes"]]
        elif selector.get("attribSelectors"):
            detail["attributes"] = [self._selected_value(oid, sel, version, asset_form)
                                    for sel in selector["attribSelectors"]]
        groups = []
        for group_sel in selector.get("attributeGroups", []):
            group = self.cat.groups.get(group_sel["attributeGroupID"], {"attributes": []})
            sels = group_sel.get("attribSelectors") or [{"attribID": a} for a in group["attributes"]]
            groups.append({"attributeID": group_sel["attributeGroupID"],
                           "attributes": [self._selected_value(oid, s, version, asset_form) for s in sels]})
        if groups:
            detail["attributeGroupValues"] = groups
        # Assets
        if selector.get("getAllAsset"):
            detail["assets"] = [self.asset_detail(rt, aid, asset_form) for rt, aid in obj["assets"]]
        elif selector.get("assetRefTypes"):
            assets = []
            for sel in selector["assetRefTypes"]:
                for rt, aid in obj["assets"]:
                    if rt == sel["referenceType"] and sel.get("refObjectID") in (None, aid):
                        assets.append(self.asset_detail(rt, aid, asset_form))
            detail["assets"] = assets
        # Tables
        wanted = set(selector.get("tableIDs", []))
        if not wanted and selector.get("tableForm") == 1:
            # Form 1 without table IDs: every table of the object.
            wanted = {self.cat.tables[t]["tableType"] for t in obj["tables"]}
        if wanted:
            detail["tables"] = [self.table(t, version) for t in obj["tables"]
                                if self.cat.tables[t]["tableType"] in wanted]
        if selector.get("getDefaultTemplate") and obj.get("defaultTemplate"):
            detail["defaultTemplate"] = self.asset_detail("RT-TEMPLATE", obj["defaultTemplate"], asset_form)
        if obj.get("pagePlan"):
            detail["pagePlan"] = obj["pagePlan"]
        if obj.get("autoPage"):
            detail["autoPage"] = obj["autoPage"]
        __import__("tova.pagination").pagination.master_document(self, obj, selector, detail)
        # Objects reached from this one
        if depth < MAX_DEPTH:
            children, refs = [], []
            for sub in selector.get("objectSelector", []):
                key = sub.get("nodeFilterID") or ""
                for target in self._reached(obj, key):
                    children.append(self.object_detail(target, sub, context_id, workspace_id, version, depth + 1,
                                                       node_filter=key))
                # A reference type reaches the objects and the asset objects
                # referenced through it: named as node filter, or as the
                # selector's reference type when it has no node filter.
                through = key or sub.get("refTypeID") or ""
                for rt, target in obj["references"]:
                    if rt == through:
                        refs.append(self.object_detail(target, sub, context_id, workspace_id, version, depth + 1,
                                                       ref_type=rt))
                for rt, asset_id in obj["assets"]:
                    if rt == through:
                        refs.append(self._asset_object(asset_id, rt, sub, context_id, workspace_id, version))
            if children:
                detail["objectDetail"] = children
            if refs:
                detail["refObjects"] = refs
        return {k: v for k, v in detail.items() if v is not None or k == "defaultTemplate"}

    def _top(self, selector, context_id, workspace_id, version, object_type):
        """The top of the hierarchy, asked for with an empty object ID: the objects without a
        parent (of the requested type, when one is given), each with what the selector asks."""
        tops = [oid for oid in self.cat.order if not self.cat.objects[oid].get("parent")
                and (not object_type or self.cat.objects[oid]["type"] == object_type)]
        detail = {"status": "OK", "contextID": context_id, "name": "", "objectID": "", "workspaceID": workspace_id,
                  "objectType": object_type or "", "defaultTemplate": None}
        if tops:
            detail["objectDetail"] = [self.object_detail(oid, selector, context_id, workspace_id, version, 1,
                                                         node_filter="") for oid in tops]
        return detail

    def _asset_object(self, asset_id, ref_type, selector, context_id, workspace_id, version=None):
        """An asset object, reached through a reference type or (ref_type None) asked for
        directly; its asset is its own content. Asked directly, the content comes under the
        reference type that clients name it by in their asset selectors."""
        asset = self.cat.assets[asset_id]
        asset_form = selector.get("assetForm", 3)
        detail = {
            "status": "OK", "contextID": context_id, "name": asset["name"], "objectID": asset_id,
            "workspaceID": workspace_id, "userTypeID": asset.get("userType"), "objectType": self.asset_type(asset_id),
            "refTypeID": ref_type, "defaultTemplate": None,
        }
        own_type = ref_type if ref_type is not None else ASSET_CONTENT
        if version:
            detail["versionObjectID"] = version
        if selector.get("attribSelectors"):
            detail["attributes"] = [{"attribID": sel["attribID"]} for sel in selector["attribSelectors"]]
        wanted = selector.get("getAllAsset") or any(
            sel["referenceType"] == own_type and sel.get("refObjectID") in (None, asset_id)
            for sel in selector.get("assetRefTypes", []))
        if wanted:
            detail["assets"] = [self.asset_detail(own_type, asset_id, asset_form)]
        return {k: v for k, v in detail.items() if v is not None or k == "defaultTemplate"}

    def _reached(self, obj, node_filter):
        children = obj["children"]
        if node_filter in ("", "children"):
            return children
        if node_filter == "products":
            return [c for c in children if self.cat.objects[c]["type"] == "Product"]
        if node_filter == "classifications":
            return [c for c in children if self.cat.objects[c]["type"] == "Classification"]
        return []

    def _brief(self, oid, context_id="", workspace_id=""):
        obj = self.cat.objects[oid]
        return {"status": "OK", "name": obj["name"], "objectID": oid, "objectType": obj["type"],
                "userTypeID": obj.get("userType"), "contextID": context_id, "workspaceID": workspace_id,
                "defaultTemplate": None}

    # ------------------------------------------------------------ AttributeGroupWS

    def _group(self, group_id, recurse, only=None):
        group = self.cat.groups[group_id]
        attributes = [a for a in group["attributes"] if only is None or a in only]
        result = {"id": group_id, "name": group["name"], "status": "OK",
                  "attributeDetails": [self._attribute(a) for a in attributes]}
        if recurse:
            result["attributeGroups"] = [self._group(g, True) for g in group["groups"]]
        else:
            result["attributeGroups"] = [{"id": g, "name": self.cat.groups[g]["name"], "status": "OK"}
                                         for g in group["groups"]]
        return result

    def _attribute(self, attrib_id):
        if attrib_id in self.cat.attributes:
            return {"id": attrib_id, "name": self.cat.attributes[attrib_id]["name"], "status": "OK"}
        return {"id": attrib_id, "name": "", "status": "Unknown attribute '%s'" % attrib_id}

    def attrib_getAttributeGroup(self, user, p):
        error = self._scope_error(p["contextID_3"], p["workspaceID_4"])
        group_id = p["groupID_2"] or self.cat.root_group
        if error or group_id not in self.cat.groups:
            return {"id": p["groupID_2"], "name": "", "status": error or "Unknown attribute group '%s'" % p["groupID_2"]}
        return self._group(group_id, p["recurse_5"])

    def attrib_getAttributeDetails(self, user, p):
        ids = (p.get("attribIDArray_4") or {}).get("value", [])
        return {"attributeDetails": [self._attribute(a) for a in ids]}

    def attrib_getTransformations(self, user, p):
        error = self._scope_error(p["contextID_2"], p["workspaceID_3"])
        if error:
            return {"status": error}
        found = []
        for tid, trans in self.cat.transformations.items():
            for target in trans["appliesTo"]:
                if target["typeID"] == p["typeID_4"] and target.get("typeIsAttr", True) == p["typeIsAttrib"]:
                    found.append({"id": tid, "name": trans["name"]})
                    break
        return {"status": "OK", "Transforms": found}

    def attrib_getRefAttributes(self, user, p):
        ids = self.cat.ref_attributes.get(p["refTypeID_4"], [])
        return {"attributeDetails": [self._attribute(a) for a in ids]}

    def attrib_getAllTransformations(self, user, p):
        error = self._scope_error(p["contextID_2"], p["workspaceID_3"])
        if error:
            return {"status": error}
        return {"status": "OK", "transforms": [
            {"transID": tid, "transName": t["name"], "appliesTo": [dict(a) for a in t["appliesTo"]]}
            for tid, t in self.cat.transformations.items()]}

    def _group_path(self, target_group, only_attribute=None):
        """Nested groups from the root group down to target_group."""
        parents = {}
        for gid, group in self.cat.groups.items():
            for child in group["groups"]:
                parents[child] = gid
        chain = [target_group]
        while chain[-1] in parents:
            chain.append(parents[chain[-1]])
        node = None
        for gid in chain:
            group = self.cat.groups[gid]
            current = {"id": gid, "name": group["name"], "status": "OK"}
            if gid == target_group and only_attribute:
                current["attributeDetails"] = [self._attribute(only_attribute)]
            if node is not None:
                current["attributeGroups"] = [node]
            node = current
        return node

    def attrib_getPathToAttribute(self, user, p):
        for gid, group in self.cat.groups.items():
            if p["searchID_4"] in group["attributes"]:
                return self._group_path(gid, p["searchID_4"])
        return {"id": p["searchID_4"], "name": "", "status": "Unknown attribute '%s'" % p["searchID_4"]}

    def attrib_getPathToAttributeGroup(self, user, p):
        if p["searchID_4"] in self.cat.groups:
            return self._group_path(p["searchID_4"])
        return {"id": p["searchID_4"], "name": "", "status": "Unknown attribute group '%s'" % p["searchID_4"]}

    # ------------------------------------------------------------ AuthenticationWS, ContextWS, ConvWS

    def auth_authenticate(self, user, p):
        server = self.cat.server
        return {"status": "OK", "version": server["version"], "build": server["build"],
                "defaultAssetPath": server["defaultAssetPath"],
                "configValues": [dict(v) for v in server["configValues"]]}

    def auth_getConfigSetting(self, user, p):
        for entry in self.cat.server["configValues"]:
            if entry["name"] == p["configName"]:
                return {"status": "OK", "value": entry["value"]}
        return {"status": "Unknown configuration setting '%s'" % p["configName"], "value": ""}

    def context_getContextList(self, user, p):
        return {"value": [dict(c) for c in self.cat.contexts]}

    def conv_getConvDetail(self, user, p):
        if p["format"] not in self.cat.conversion_formats:
            return {"value": []}
        return {"value": [dict(c) for c in self.cat.conversions]}

    # ------------------------------------------------------------ ObjectRetrievalWS

    def obj_getObjectList(self, user, p):
        details = []
        for retriever in (p.get("arrayOfObjectDetailRetriever_2") or {}).get("value", []):
            details.append(self._retrieve(retriever))
        return {"value": details}

    def _retrieve(self, retriever):
        error = self._scope_error(retriever["contextID"], retriever["workspaceID"])
        oid = retriever.get("objectID") or ""
        if error:
            return {"status": error, "objectID": oid, "defaultTemplate": None}
        version = retriever.get("versionObjectID") or None
        if version and version not in self.cat.versions:
            return {"status": "Unknown version '%s'" % version, "objectID": oid, "defaultTemplate": None}
        detail = self.object_detail(oid, retriever.get("selector"), retriever["contextID"],
                                    retriever["workspaceID"], version, object_type=retriever.get("objectTypeID"))
        expected = retriever.get("objectTypeID")
        if expected and detail.get("objectType") not in (None, expected):
            return {"status": "Object %s is a %s, not a %s" % (oid, detail["objectType"], expected),
                    "objectID": oid, "defaultTemplate": None}
        return detail

    def obj_getPathsToObject(self, user, p):
        retriever = p.get("ObjectDetailRetriever_2") or {}
        oid = retriever.get("objectID") or ""
        if oid not in self.cat.objects:
            return {"value": []}
        path = self.cat.path_to(oid)
        under = (retriever.get("pathsUnder") or {}).get("objectID")
        if under:
            if under not in path:
                return {"value": []}
            path = path[path.index(under):]
        context_id, workspace_id = retriever.get("contextID", ""), retriever.get("workspaceID", "")
        return {"value": [{"status": "OK", "objects": [self._brief(o, context_id, workspace_id) for o in path]}]}

    def obj_search(self, user, p):
        params = p.get("SearchParameters_2") or {}
        text = params.get("searchString") or ""
        case = params.get("caseSensitive", False)
        kinds = {self.cat.server["searchTypes"].get(str(t)) for t in params.get("searchTypes", [])}
        candidates = self.cat.order
        under = (params.get("searchUnder") or {}).get("objectID")
        if under:
            if under not in self.cat.objects:
                return {"status": "Unknown object '%s'" % under, "objects": []}
            candidates = self.cat.descendants(under)
        needle = text if case else text.lower()
        found = []
        for oid in candidates:
            obj = self.cat.objects[oid]
            if kinds and obj["type"] not in kinds:
                continue
            haystack = [obj["name"]]
            if params.get("searchFreeText"):
                haystack += [v for value in obj["attributes"].values() for v in value["values"]]
            if any(needle in (h if case else h.lower()) for h in haystack):
                found.append(oid)
        first = max(params.get("firstResult", 0), 0)
        count = params.get("resultCount", 0)
        page = found[first:first + count] if count > 0 else found[first:]
        context_id, workspace_id = params.get("contextID") or "", params.get("workspaceID") or ""
        return {"status": "OK", "objects": [self._brief(o, context_id, workspace_id) for o in page]}

    def obj_getMountSettings(self, user, p):
        request = p.get("mountRequest") or {}
        mount = self.cat.mount
        section = mount["sections"].get(request.get("sectionID", ""), mount["sections"][""])
        response = {k: v for k, v in section.items()}
        response["sectionRules"] = [dict(r) for r in section.get("sectionRules", [])]
        type_id = request.get("objectTypeID", "")
        settings = dict(mount["byObjectType"].get(type_id, mount["byObjectType"][""]))
        template = settings.pop("mountTemplate", None)
        info = dict(settings, objectID=request.get("objectID", ""), objectTypeID=type_id)
        if template:
            info["mountObject"] = self.asset_detail(template[0], template[1])
        response["value"] = [info]
        return __import__("tova.pagination").pagination.answer(self, request, response)

    def obj_tableMount(self, user, p):
        retriever = p.get("objectDetail") or {}
        mounted = p.get("tableMounted") or {}
        oid = retriever.get("objectID") or ""
        obj = self.cat.objects.get(oid)
        wanted = set(((retriever.get("selector") or {}).get("tableIDs")) or [])
        tables = [t for t in (obj or {}).get("tables", []) if not wanted or self.cat.tables[t]["tableType"] in wanted]
        if not tables:
            return {"action": 6, "state": "No table for object '%s'" % oid}
        table = self.table(tables[0], retriever.get("versionObjectID"))
        header = [r for r in table["rows"] if r.get("type") == 1]
        body = [r for r in table["rows"] if r.get("type") != 1]
        state = mounted.get("state", "")
        start = int(state[4:]) if state.startswith("row=") and state[4:].isdigit() else 0
        if start >= len(body):
            return {"action": 5, "state": "done"}
        row_height = 20.0
        room = mounted.get("frameHeight", 0.0) - row_height * len(header)
        fit = max(1, int(room // row_height)) if room > 0 else 1
        part = dict(table, rows=header + body[start:start + fit])
        end = start + fit
        return {"action": 3 if end < len(body) else 5, "state": "row=%d" % end if end < len(body) else "done",
                "table": part}

    def _plan_path(self, oid):
        return "/".join(self.cat.objects[o]["name"] for o in self.cat.path_to(oid))

    def obj_getPlanState(self, user, p):
        elements = []
        for entry in (p.get("planList") or {}).get("elements", []):
            plan = entry.get("planID") or ""
            out = {"pageNumber": entry["pageNumber"], "planID": plan}
            if plan in self.cat.objects and self.cat.objects[plan].get("pagePlan"):
                out["state"] = 1
                out["planPath"] = self._plan_path(plan)
            else:
                out["state"] = 0
                out["planPath"] = ""
            elements.append(out)
        return {"status": "OK", "elements": elements}

    def obj_checkPlansForPublication(self, user, p):
        publication = p["publicationID"]
        if publication not in self.cat.objects:
            return {"status": "Unknown publication '%s'" % publication, "elements": []}
        inside = set(self.cat.descendants(publication))
        elements = []
        for entry in (p.get("planList") or {}).get("elements", []):
            plan = entry.get("planID") or ""
            if plan in inside and self.cat.objects[plan].get("pagePlan"):
                elements.append({"pageNumber": entry["pageNumber"], "planID": plan,
                                 "planPath": self._plan_path(plan), "state": 1})
        return {"status": "OK", "elements": elements}

    def obj_getNodeFilters(self, user, p):
        return {"status": "OK", "filterIDs": list(self.cat.server["nodeFilters"])}

    def obj_typeAheadSearch(self, user, p):
        params = p.get("typeAheadParams_2") or {}
        kinds = set()
        for switch, types in TYPE_AHEAD_KINDS.items():
            if params.get(switch):
                kinds |= types
        if not kinds:
            # The other switches select kinds the sample catalogue does not hold.
            return {"status": "OK", "matches": []}
        candidates = self.cat.order
        under = params.get("searchUnderObjectID")
        if under:
            candidates = self.cat.descendants(under) if under in self.cat.objects else []
        filters = set(params.get("filterObjectTypeIDs", []))
        needle = params.get("searchString", "").lower()
        limit = params.get("resultLimit", 0)
        matches = []
        for oid in candidates:
            obj = self.cat.objects[oid]
            if obj["type"] not in kinds or filters and obj.get("userType") not in filters:
                continue
            if needle and needle not in obj["name"].lower():
                continue
            user_type = self.cat.user_types.get(obj.get("userType", ""), {}).get("name", obj["type"])
            matches.append({"path": [{"objectID": o, "objectTypeID": self.cat.objects[o]["type"]}
                                     for o in self.cat.path_to(oid)],
                            "name": obj["name"], "userType": user_type})
            if limit > 0 and len(matches) >= limit:
                break
        return {"status": "OK", "matches": matches}

    # ------------------------------------------------------------ ObjectTypeWS

    def _icon(self, type_id, entry):
        record = {"objectUserTypeID": type_id, "iconName": entry.get("iconName"), "status": "OK"}
        if entry.get("icon"):
            record["icon"] = base64.b64encode(self.cat.icon_bytes(entry["icon"])).decode("ascii")
        return record

    def objt_getObjectUserTypeIcon(self, user, p):
        icons = []
        for type_id in (p.get("objectUserTypeList_2") or {}).get("value", []):
            entry = self.cat.user_types.get(type_id)
            if entry is None:
                icons.append({"objectUserTypeID": type_id, "status": "Unknown user type '%s'" % type_id})
            else:
                icons.append(self._icon(type_id, entry))
        if p["getStandardIcons_3"]:
            icons.extend(self._icon(name, entry) for name, entry in self.cat.standard_icons.items())
        return {"value": icons}

    def objt_getUserTypeDetail(self, user, p):
        entry = self.cat.user_types.get(p["userTypeID"])
        error = self._scope_error(p["contextID"], p["workspaceID"])
        if error or entry is None:
            return {"info": None, "status": error or "Unknown user type '%s'" % p["userTypeID"]}
        return {"info": {"userTypeID": p["userTypeID"], "name": entry["name"]},
                "children": [{"userTypeID": c, "name": self.cat.user_types[c]["name"]} for c in entry["children"]],
                "validAttr": list(entry["validAttr"]), "status": "OK"}

    # ------------------------------------------------------------ ObjectWriteWS

    def objw_write(self, user, p):
        detail = p.get("ObjectDetail_2")
        if detail is None:
            return {"status": "No object detail", "contextID": "", "objectType": "", "name": "",
                    "workspaceID": "", "currentRevision": ""}
        reply = {k: v for k, v in detail.items() if k not in ("AdditionalWrites",)}
        oid = detail.get("objectID")
        obj = self.cat.objects.get(oid or "")
        if obj is None:
            reply["status"] = "Unknown object '%s'" % (oid or "")
            return reply
        results = []
        for attr in detail.get("attributes", []):
            if attr["attribID"] in self.cat.attributes:
                self.state.write_value(oid, attr["attribID"], attr.get("attribValue", []))
                results.append(dict(attr, result=0))
            else:
                results.append(dict(attr, result=1))
        for extra in detail.get("AdditionalWrites", []):
            target = (extra.get("objectRef") or {}).get("objectID", "")
            for attr in extra.get("attributes", []):
                if target in self.cat.objects and attr["attribID"] in self.cat.attributes:
                    self.state.write_value(target, attr["attribID"], attr.get("attribValue", []))
        reply["attributes"] = results
        reply["status"] = "OK" if all(r["result"] == 0 for r in results) else "Some attributes were not written"
        return reply

    def objw_preDocumentWrite(self, user, p):
        detail = dict(p.get("ObjectDetail_2") or {})
        detail.pop("AdditionalWrites", None)
        detail.pop("pages", None)
        oid = detail.get("objectID")
        if not oid:
            parent = detail.get("parentObjectID") or ""
            if parent not in self.cat.objects:
                return dict(detail, status="Unknown parent object '%s'" % parent, currentRevision="")
            oid = self.state.new_document(parent, detail.get("name", ""), p["newObjectUserType_3"])
            detail["objectID"] = oid
            detail["objectType"] = "DTPDocument"
        elif oid not in self.state.documents:
            return dict(detail, status="Unknown document '%s'" % oid, currentRevision="")
        detail["status"] = "OK"
        detail["currentRevision"] = str(self.state.documents[oid]["revision"])
        return detail

    def objw_documentWrite(self, user, p):
        detail = p.get("ObjectDetail_2") or {}
        oid = detail.get("objectID") or ""
        document = self.state.documents.get(oid)
        if document is None:
            return "Unknown document '%s'" % oid
        if detail.get("currentRevision") != str(document["revision"]):
            return "Revision conflict: the server holds revision %d" % document["revision"]
        file_path = detail.get("filePath")
        if file_path and not self.state.has_upload(file_path):
            return "Unknown uploaded file '%s'" % file_path
        document["revision"] += 1
        document["filePath"] = file_path
        document["pages"] = len(detail.get("pages", []))
        return "OK"

    # ------------------------------------------------------------ ReferenceTypeWS

    def _ref_types(self, kind, p):
        if not self._known_context(p["displayContext"]):
            return {"referenceTypeDetails": []}
        return {"referenceTypeDetails": [dict(r) for r in self.cat.reference_types[kind]]}

    def refType_getAssetReferenceTypeDetailList(self, user, p):
        return self._ref_types("asset", p)

    def refType_getProductReferenceTypeDetailList(self, user, p):
        return self._ref_types("product", p)

    def refType_getClassificationReferenceTypeDetailList(self, user, p):
        return self._ref_types("classification", p)

    def refType_getEntityReferenceTypeDetailList(self, user, p):
        return self._ref_types("entity", p)

    # ------------------------------------------------------------ TableTypeWS, VersionWS, WorkspaceWS

    def tableType_getList(self, user, p):
        error = self._scope_error(p["contextID"], p["workspaceID"])
        if error:
            return {"status": error}
        if p["parentID"] not in self.cat.table_types:
            return {"status": "Unknown table type group '%s'" % p["parentID"]}
        return {"status": "OK", "value": [dict(t) for t in self.cat.table_types[p["parentID"]]]}

    def version_getMapping(self, user, p):
        ids = (p.get("versionObjectArray") or {}).get("versionObjectID", [])
        unknown = [v for v in ids if v not in self.cat.versions]
        if unknown:
            return {"status": "Unknown version '%s'" % unknown[0]}
        return {"status": "OK", "value": [self.cat.versions[v] for v in ids]}

    def workspace_getWorkspaceList(self, user, p):
        return {"value": [dict(w) for w in self.cat.workspaces]}

    # ------------------------------------------------------------ WfmWS

    def _task(self, task):
        return {k: v for k, v in task.items() if k != "versionID"}

    def wfm_getTaskList(self, user, p):
        version = p["versionID"]
        return {"status": "OK", "values": [self._task(t) for t in self.state.tasks
                                           if not version or t.get("versionID") in ("", version)]}

    def _find_task(self, task_id):
        return next((t for t in self.state.tasks if t["taskID"] == task_id), None)

    def wfm_lockTask(self, user, p):
        task = self._find_task(p["taskID"])
        if task is None:
            return {"status": "Unknown task '%s'" % p["taskID"]}
        if task.get("lockedBy") not in (None, user):
            return {"status": "Task is locked by %s" % task["lockedBy"], "taskInfo": self._task(task)}
        task["lockedBy"] = user
        return {"status": "OK", "taskInfo": self._task(task)}

    def wfm_releaseTask(self, user, p):
        task = self._find_task(p["taskID"])
        if task is None:
            return {"status": "Unknown task '%s'" % p["taskID"]}
        if task.get("lockedBy") != user:
            return {"status": "Task is not locked by %s" % user, "taskInfo": self._task(task)}
        task.pop("lockedBy", None)
        sent = p.get("variables") or {}
        values = {v["name"]: v["value"] for v in sent.get("array", [])}
        for variable in task.get("variables", []):
            if variable["name"] in values:
                variable["value"] = values[variable["name"]]
        if sent.get("note") is not None:
            for variable in task.get("variables", []):
                if variable["name"] == "COMMENT":
                    variable["value"] = sent["note"]
        info = self._task(task)
        if not p["isCancel"]:
            self.state.tasks.remove(task)
        return {"status": "OK", "taskInfo": info}
from .documents import install as _install_documents; _install_documents(Answers)  # noqa: E702
from .paneltasks import install as _install_panel_tasks; _install_panel_tasks(Answers)  # noqa: E702
from .documentfiles import install as _install_document_files; _install_document_files(Answers)  # noqa: E702
from .heldassets import install as _install_held_assets; _install_held_assets(Answers)  # noqa: E702
