"""Documents written through ObjectWriteWS as objects of the catalogue.

A document created by preDocumentWrite becomes a "DTPDocument" object below
its parent, so that it can be read back and found among the parent's
children, and a "DTPDocument" of the catalogue can be written like one
created here (revision 1 at first). The pages of a documentWrite are kept
for the tests: GET /__control/written lists them with the documents. The
configuration value "TestDocumentWriteStatus", when set, is the answer of
every documentWrite, which then writes nothing.
The client's default workspace "Main" is known besides the listed ones.
"""

DEFAULT_WORKSPACE = "Main"


def _register_catalogue_document(answers, oid):
    state = answers.state
    obj = answers.cat.objects.get(oid or "")
    if obj is not None and obj.get("type") == "DTPDocument" and oid not in state.documents:
        state.documents[oid] = {"parent": obj.get("parent") or "", "name": obj.get("name", ""),
                                "userType": obj.get("userType", ""), "revision": 1}


def _add_to_catalogue(answers, oid):
    cat = answers.cat
    if oid in cat.objects:
        return
    document = answers.state.documents[oid]
    # The object is named after the file, without its extension.
    name = document["name"][:-5] if document["name"].endswith(".indd") else document["name"]
    cat._add_object({"id": oid, "type": "DTPDocument", "parent": document["parent"], "name": name,
                     "userType": document["userType"]})
    parent = cat.objects.get(document["parent"])
    if parent is not None:
        parent["children"].append(oid)


def install(answers_class):
    known_workspace = answers_class._known_workspace

    # Clients read and save documents in the default workspace "Main".
    def _known_workspace(self, workspace_id):
        return workspace_id == DEFAULT_WORKSPACE or known_workspace(self, workspace_id)

    answers_class._known_workspace = _known_workspace
    pre_write = answers_class.objw_preDocumentWrite
    write = answers_class.objw_documentWrite

    def objw_preDocumentWrite(self, user, p):
        with self.state.lock:
            _register_catalogue_document(self, (p.get("ObjectDetail_2") or {}).get("objectID"))
            reply = pre_write(self, user, p)
            if reply.get("status") == "OK" and reply.get("objectID") in self.state.documents:
                _add_to_catalogue(self, reply["objectID"])
            return reply

    def objw_documentWrite(self, user, p):
        with self.state.lock:
            forced = next((v["value"] for v in self.cat.server["configValues"]
                           if v["name"] == "TestDocumentWriteStatus"), None)
            if forced:
                return forced
            detail = p.get("ObjectDetail_2") or {}
            status = write(self, user, p)
            document = self.state.documents.get(detail.get("objectID") or "")
            if status == "OK" and document is not None:
                document["pageRecords"] = [
                    {"versionObjectID": page.get("versionObjectID", ""),
                     "plannedPageObjectID": page.get("plannedPageObjectID", ""),
                     "items": [(item.get("item") or {}).get("objectID", "") for item in page.get("placedItems", [])],
                     "hasContent": bool(page.get("content"))}
                    for page in detail.get("pages", [])]
                document["attributes"] = [a.get("attribID", "") for a in detail.get("attributes", [])]
            return status

    answers_class.objw_preDocumentWrite = objw_preDocumentWrite
    answers_class.objw_documentWrite = objw_documentWrite
