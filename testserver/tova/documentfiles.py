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


def _content(state, document):
    """The bytes of the upload the document's last successful write named, or None."""
    reference = document.get("filePath")
    upload = next((u for u in getattr(state, "uploads", []) if reference and u.get("reference") == reference), None)
    return upload["data"] if upload is not None else None


def install(answers_class):
    detail_of = answers_class.object_detail

    def object_detail(self, oid, selector, *args, **kwargs):
        detail = detail_of(self, oid, selector, *args, **kwargs)
        document = getattr(self.state, "documents", {}).get(oid or "")
        if document is None or detail.get("status") != "OK" or not _wanted(selector or {}, oid):
            return detail
        with self.state.lock:
            data = _content(self.state, document)
        if not data:
            return detail
        half = len(data) // 2
        detail["assets"] = [{
            "name": document["name"], "referenceType": ASSET_CONTENT, "refObjectID": oid,
            "relativePath": "documents/%s" % oid,
            "refObjectTypeID": "DTPDocument", "refObjectVersion": str(document["revision"]),
            "editDate": "", "width": 0.0, "height": 0.0,
            "content": [data[:half], data[half:]] if len(data) > 1 else [data],
        }]
        return detail

    answers_class.object_detail = object_detail
