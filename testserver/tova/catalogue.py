"""The sample catalogue: data files loaded into plain dicts.

Objects are normalised on load (children lists, attribute values as dicts);
the series entries of objects.json expand into many generated products so
that a catalogue of a few hundred products can be paginated.
"""

import copy
import json
import os
import pickle

from . import images


class CatalogueError(Exception):
    pass


def _load(folder, name):
    path = os.path.join(folder, name)
    try:
        with open(path, encoding="utf-8") as handle:
            return json.load(handle)
    except FileNotFoundError:
        raise CatalogueError("catalogue file missing: %s" % path)
    except json.JSONDecodeError as error:
        raise CatalogueError("catalogue file %s is not valid JSON: %s" % (path, error))


def normalise_value(value):
    """An attribute value as {"values": [...], "terms": [...], "assets": [...], "paraStyle": ...}."""
    if isinstance(value, str):
        return {"values": [value]}
    if isinstance(value, list):
        return {"values": list(value)}
    if isinstance(value, dict):
        result = {"values": list(value.get("values", []))}
        for key in ("terms", "assets", "paraStyle"):
            if key in value:
                result[key] = copy.deepcopy(value[key])
        return result
    raise CatalogueError("unsupported attribute value %r" % (value,))


def folder_stamp(folder):
    """What the catalogue's files are now: every file below the folder with
    its size, time of change and identity."""
    stamp = []
    for root, dirs, files in os.walk(folder):
        dirs.sort()
        for name in sorted(files):
            path = os.path.join(root, name)
            try:
                status = os.stat(path)
            except OSError:
                continue
            stamp.append((path, status.st_size, status.st_mtime_ns, status.st_ctime_ns, status.st_ino))
    return tuple(stamp)


class PristineCatalogue:
    """Fresh catalogues of one folder: read and checked once, then copied from
    that first reading (much faster than parsing, expanding and checking again)
    while none of the folder's files changed; a changed file is read again."""

    def __init__(self, folder):
        self.folder = folder
        self._stamp = None
        self._copy = None
        # How often the files were read: what was made of an earlier reading
        # (answers kept for it) holds only while this stays.
        self.readings = 0

    def fresh(self):
        stamp = folder_stamp(self.folder)
        if self._copy is not None and stamp == self._stamp:
            return pickle.loads(self._copy)
        catalogue = Catalogue(self.folder)
        self._copy = pickle.dumps(catalogue, protocol=pickle.HIGHEST_PROTOCOL)
        self._stamp = stamp
        self.readings += 1
        return catalogue


class Catalogue:
    def __init__(self, folder):
        self.folder = os.path.abspath(folder)
        self.users = {u["userName"]: u["password"] for u in _load(self.folder, "users.json")["users"]}
        self.server = _load(self.folder, "server.json")
        self.contexts = _load(self.folder, "contexts.json")["contexts"]
        self.workspaces = _load(self.folder, "workspaces.json")["workspaces"]
        self.versions = {v["versionID"]: v for v in _load(self.folder, "versions.json")["versions"]}
        conversions = _load(self.folder, "conversions.json")
        self.conversions = conversions["conversions"]
        self.conversion_formats = conversions["formats"]
        self.table_types = _load(self.folder, "tabletypes.json")["groups"]
        types = _load(self.folder, "objecttypes.json")
        self.user_types = types["userTypes"]
        self.standard_icons = types["standardIcons"]
        attributes = _load(self.folder, "attributes.json")
        self.attributes = attributes["attributes"]
        self.groups = attributes["groups"]
        self.transformations = attributes["transformations"]
        self.reference_types = attributes["referenceTypes"]
        self.ref_attributes = attributes["refAttributes"]
        # The group a request with an empty group ID reads.
        self.root_group = attributes.get("rootGroup", "")
        self.assets = _load(self.folder, "assets.json")["assets"]
        tables = _load(self.folder, "tables.json")
        self.tables = tables["tables"]
        self.mount = _load(self.folder, "mount.json")
        self.tasks = _load(self.folder, "tasks.json")["tasks"]
        self._asset_bytes = {}
        self._icon_bytes = {}
        objects = _load(self.folder, "objects.json")
        self.objects = {}
        self.order = []
        for entry in objects["objects"]:
            self._add_object(copy.deepcopy(entry))
        for series in objects.get("series", []):
            self._add_series(series, tables.get("seriesTable"))
        self._link_children()
        self._check()

    # -------------------------------------------------------------- loading

    def _add_object(self, entry):
        if entry["id"] in self.objects:
            raise CatalogueError("object %s is defined twice" % entry["id"])
        entry["attributes"] = {k: normalise_value(v) for k, v in entry.get("attributes", {}).items()}
        entry["versions"] = {ver: {k: normalise_value(v) for k, v in over.items()}
                             for ver, over in entry.get("versions", {}).items()}
        entry.setdefault("assets", [])
        entry.setdefault("references", [])
        entry.setdefault("tables", [])
        entry["children"] = []
        self.objects[entry["id"]] = entry
        self.order.append(entry["id"])

    def _add_series(self, series, table_template):
        parents = series["parents"]
        assets = series.get("assets", [])
        table_every = series.get("tableEvery", 0)
        for i in range(series["count"]):
            number = series.get("start", 1) + i
            oid = series["idFormat"] % number
            sku = "SA-%05d" % number
            weight = "%.1f kg" % (0.5 + (number % 37) / 4)
            entry = {
                "id": oid, "type": "Product", "parent": parents[i % len(parents)],
                "name": series["nameFormat"] % number, "userType": "UT-PRODUCT",
                "attributes": {
                    "A-NAME": series["nameFormat"] % number,
                    "A-SKU": sku,
                    "A-PRICE": "%d.%02d" % (5 + number * 7 % 400, number * 13 % 100),
                    "A-WEIGHT": weight,
                    "A-DESC": "Generated article %d for pagination. " % number * (1 + number % 4),
                },
                "defaultTemplate": "AS-TEMPLATE-PRODUCT",
            }
            if assets:
                asset = assets[i % len(assets)]
                entry["assets"] = [["RT-MAINIMAGE", asset]]
                entry["attributes"]["A-IMAGE"] = {"assets": [["RT-MAINIMAGE", asset]]}
            if table_every and table_template and i % table_every == 0:
                table_id = "T-%s" % oid
                table = json.loads(json.dumps(table_template).replace("{sku}", sku).replace("{weight}", weight))
                self.tables[table_id] = table
                entry["tables"] = [table_id]
            self._add_object(entry)

    def _link_children(self):
        for oid in self.order:
            parent = self.objects[oid].get("parent")
            if parent:
                if parent not in self.objects:
                    raise CatalogueError("object %s names the unknown parent %s" % (oid, parent))
                self.objects[parent]["children"].append(oid)
        # A publication lists its versions before its other children.
        for obj in self.objects.values():
            obj["children"].sort(key=lambda child: self.objects[child]["type"] != "Version")

    def _check(self):
        for oid, obj in self.objects.items():
            for _, asset in obj["assets"]:
                self._need_asset(asset, oid)
            if obj.get("defaultTemplate"):
                self._need_asset(obj["defaultTemplate"], oid)
            for _, target in obj["references"]:
                if target not in self.objects:
                    raise CatalogueError("object %s references the unknown object %s" % (oid, target))
            for table in obj["tables"]:
                if table not in self.tables:
                    raise CatalogueError("object %s names the unknown table %s" % (oid, table))
            for value in obj["attributes"].values():
                for _, asset in value.get("assets", []):
                    self._need_asset(asset, oid)
        for asset in self.assets:
            self.asset_bytes(asset)

    def _need_asset(self, asset, where):
        if asset not in self.assets:
            raise CatalogueError("%s names the unknown asset %s" % (where, asset))

    # -------------------------------------------------------------- files

    def _file(self, name):
        # Names come from the catalogue files only, never from a request.
        path = os.path.join(self.folder, "assets", name)
        with open(path, "rb") as handle:
            return handle.read()

    def asset_bytes(self, asset_id):
        if asset_id not in self._asset_bytes:
            try:
                self._asset_bytes[asset_id] = self._file(self.assets[asset_id]["file"])
            except OSError as error:
                raise CatalogueError("asset %s: %s" % (asset_id, error))
        return self._asset_bytes[asset_id]

    def asset_size(self, asset_id):
        return images.size_of(self.asset_bytes(asset_id))

    def icon_bytes(self, name):
        if name not in self._icon_bytes:
            self._icon_bytes[name] = self._file(name)
        return self._icon_bytes[name]

    # -------------------------------------------------------------- lookups

    def path_to(self, oid):
        """The object IDs from the root down to oid."""
        path = []
        while oid:
            path.append(oid)
            oid = self.objects[oid].get("parent")
        return list(reversed(path))

    def descendants(self, oid):
        out = []
        stack = list(reversed(self.objects[oid]["children"]))
        while stack:
            current = stack.pop()
            out.append(current)
            stack.extend(reversed(self.objects[current]["children"]))
        return out

    def value_of(self, oid, attrib_id, version=None):
        obj = self.objects[oid]
        if version and attrib_id in obj["versions"].get(version, {}):
            return obj["versions"][version][attrib_id]
        return obj["attributes"].get(attrib_id)
