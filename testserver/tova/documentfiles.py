"""Written documents served back as their own content.

After a documentWrite that names an uploaded file, the document object
answers that file as its own asset when a request asks for all assets or for
the asset content reference type, as a server serves the documents it keeps:
a client can open (and paginate into) the document it wrote. Before any such
write a document has no content, as before.
"""

from .services import ASSET_CONTENT


def _wanted(selector, oid):
    return selector.get("getAllAsset") or any(
        sel.get("referenceType") == ASSET_CONTENT and sel.get("refObjectID") in (None, oid)
        for sel in selector.get("assetRefTypes", []))


def install(answers_class):
    write = answers_class.objw_documentWrite
    detail_of = answers_class.object_detail

    def objw_documentWrite(self, user, p):
        with self.state.lock:
            status = write(self, user, p)
            oid = (p.get("ObjectDetail_2") or {}).get("objectID") or ""
            document = self.state.documents.get(oid)
            if status == "OK" and document is not None and document.get("filePath"):
                upload = next((u for u in self.state.uploads if u.get("reference") == document["filePath"]), None)
                if upload is not None:
                    document["content"] = upload["data"]
            return status

    def object_detail(self, oid, selector, *args, **kwargs):
        detail = detail_of(self, oid, selector, *args, **kwargs)
        document = getattr(self.state, "documents", {}).get(oid or "")
        if document is None or not document.get("content") or detail.get("status") != "OK" \
                or not _wanted(selector or {}, oid):
            return detail
        data = document["content"]
        half = len(data) // 2
        detail["assets"] = [{
            "name": document["name"], "referenceType": ASSET_CONTENT, "refObjectID": oid,
            "relativePath": "documents/%s/%s" % (oid, document["name"]),
            "refObjectTypeID": "DTPDocument", "refObjectVersion": str(document["revision"]),
            "editDate": "", "width": 0.0, "height": 0.0,
            "content": [data[:half], data[half:]] if len(data) > 1 else [data],
        }]
        return detail

    answers_class.objw_documentWrite = objw_documentWrite
    answers_class.object_detail = object_detail
