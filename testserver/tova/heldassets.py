"""Documents a client already holds in their current version come without content.

getObjectList may list the documents the client holds (arrayOfAssetDetail_3,
each by object ID and version); getMountSettings likewise (arrayOfAssetDetail)
for the template documents of its mount informations. An asset of the answer that the client holds
in the same version comes without its content and without a download, as a
server answers a client whose copy is current: the client opens its own copy
again instead of a second download.
"""


def _held(params, name="arrayOfAssetDetail_3"):
    listed = (params.get(name) or {}).get("value", [])
    return {(asset.get("refObjectID"), asset.get("refObjectVersion")) for asset in listed}


def _strip(asset, held):
    if asset and (asset.get("refObjectID"), asset.get("refObjectVersion")) in held:
        for key in ("content", "needsDownload", "size", "sizeString"):
            asset.pop(key, None)


def install(answers_class):
    get_object_list = answers_class.obj_getObjectList

    def obj_getObjectList(self, user, params):
        answer = get_object_list(self, user, params)
        held = _held(params)
        if not held:
            return answer
        for detail in answer.get("value", []):
            for asset in detail.get("assets") or []:
                _strip(asset, held)
        return answer

    answers_class.obj_getObjectList = obj_getObjectList

    get_mount_settings = answers_class.obj_getMountSettings

    def obj_getMountSettings(self, user, params):
        answer = get_mount_settings(self, user, params)
        held = _held(params, "arrayOfAssetDetail")
        for info in (answer.get("value") or []) if held else []:
            _strip(info.get("mountObject"), held)
        return answer

    answers_class.obj_getMountSettings = obj_getMountSettings
