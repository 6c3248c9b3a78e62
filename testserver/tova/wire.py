"""Strict reading of SOAP requests and writing of answers and faults.

Requests are checked against the message classes in schema.py: a deviation
raises WireFault with a text that names the element, attribute or value, so a
client test sees exactly what its writer got wrong.
"""

import base64
import math
import re
import xml.etree.ElementTree as ET

from . import schema

SOAP_ENV = "http://schemas.xmlsoap.org/soap/envelope/"
SOAP_ENC = "http://schemas.xmlsoap.org/soap/encoding/"
XSI = "http://www.w3.org/2001/XMLSchema-instance"
XSD = "http://www.w3.org/2001/XMLSchema"

_INT = re.compile(r"^[+-]?[0-9]+$")
_DOUBLE = re.compile(r"^[+-]?([0-9]+\.?[0-9]*|\.[0-9]+)([eE][+-]?[0-9]+)?$")
# Characters XML 1.0 cannot carry, not even as a character reference.
_BAD_CHARS = re.compile("[\x00-\x08\x0b\x0c\x0e-\x1f]")


class WireFault(Exception):
    """A request that breaks the wire rules; answered as a client fault."""

    def __init__(self, text, code="SOAP-ENV:Client"):
        super().__init__(text)
        self.text = text
        self.code = code


# ---------------------------------------------------------------- reading

def _local(tag):
    return tag.split("}", 1)[1] if tag.startswith("{") else tag


def _ns(tag):
    return tag[1:].split("}", 1)[0] if tag.startswith("{") else ""


_XSI_TYPE = "{%s}type" % XSI
_XSI_NIL = "{%s}nil" % XSI
_ENCODING_STYLE = "{%s}encodingStyle" % SOAP_ENV
_ENC_PREFIX = "{%s}" % SOAP_ENC


def _check_attrs_clean(elem, where):
    for name in elem.attrib:
        if name == _XSI_TYPE:
            raise WireFault("%s: xsi:type is not allowed" % where)
        if name == _ENCODING_STYLE:
            raise WireFault("%s: encodingStyle is not allowed (literal style)" % where)
        if name in ("href", "id", "ref"):
            raise WireFault("%s: '%s' references are not allowed" % (where, name))
        if name.startswith(_ENC_PREFIX):
            raise WireFault("%s: SOAP encoding attribute '%s' is not allowed" % (where, _local(name)))


def _is_nil(elem):
    nil = elem.attrib.get(_XSI_NIL)
    return nil in ("true", "1")


def _text_of(elem, where):
    if len(elem):
        raise WireFault("%s: a value element must not have child elements" % where)
    return elem.text or ""


def _base_kind(kind):
    """The value kind of an optional one ("ostr" -> "str")."""
    return kind[1:] if kind.startswith("o") and kind != "obj" else kind


def convert_scalar(kind, text, where):
    base = _BASE_KINDS.get(kind) or _base_kind(kind)
    if base == "str":
        return text
    if base in ("int", "long"):
        if not _INT.match(text):
            raise WireFault("%s: '%s' is not a decimal integer" % (where, text))
        value = int(text)
        bits = 32 if base == "int" else 64
        if not -(1 << (bits - 1)) <= value < (1 << (bits - 1)):
            raise WireFault("%s: %s is outside the %d-bit range" % (where, text, bits))
        return value
    if base == "double":
        if text in ("INF", "+INF"):
            return math.inf
        if text == "-INF":
            return -math.inf
        if text == "NaN":
            return math.nan
        if not _DOUBLE.match(text):
            raise WireFault("%s: '%s' is not a number" % (where, text))
        return float(text)
    if base == "bool":
        if text == "true":
            return True
        if text == "false":
            return False
        raise WireFault("%s: boolean '%s' must be written as true or false" % (where, text))
    raise AssertionError(kind)


_BASE_KINDS = {kind: _base_kind(kind) for kind in
               ("str", "int", "long", "double", "bool", "ostr", "oint", "olong", "odouble", "obool")}
_LIST_VALUE_KINDS = {"strlist": "str", "intlist": "int", "doublelist": "double"}


def _value_kind(kind):
    """The scalar kind of a list kind ("strlist" -> "str")."""
    return _LIST_VALUE_KINDS.get(kind)


_SCALAR_REQUIRED = frozenset(("str", "int", "long", "double", "bool"))


class _Layout:
    """What reading and writing need of one message class, worked out once."""

    def __init__(self, class_name):
        members = schema.members(class_name)
        self.attrs = {name: kind for name, form, kind in members if form == "a"}
        self.required_attrs = [name for name, kind in self.attrs.items() if kind in _SCALAR_REQUIRED]
        elements = [(name, kind) for name, form, kind in members if form == "e"]
        self.elements = elements
        self.order = {name: i for i, (name, _) in enumerate(elements)}
        self.kinds = dict(elements)
        self.is_list = {name: kind.startswith("list:") or kind.endswith("list") for name, kind in elements}
        self.required_elements = [name for name, kind in elements
                                  if kind in _SCALAR_REQUIRED or kind.startswith("nil:")]
        self.known = frozenset(name for name, _, _ in members)
        # Reading: the elements that hold a plain text, read without the general path.
        self.plain_text = frozenset(name for name, kind in elements if kind in ("str", "ostr"))
        # Writing: attributes with their value kind and default; elements in
        # order with how each is written and what stands for an absent one.
        self.write_attrs = [(name, _base_kind(kind), _DEFAULTS.get(kind)) for name, kind in self.attrs.items()]
        self.write_elements = []
        for name, kind in elements:
            mode, arg = _member_writer(kind)
            if mode == "value":
                absent = _DEFAULTS.get(kind)  # None: an optional value, left out
                self.write_elements.append((name, kind, _WRITE_VALUE, _base_kind(kind), absent, absent is None))
            elif mode in ("obj:", "list:"):
                self.write_elements.append((name, kind, _WRITE_OBJECT if mode == "obj:" else _WRITE_OBJECTS, arg,
                                            None, True))
            else:
                self.write_elements.append((name, kind, _WRITE_OTHER, arg, None, False))


_WRITE_VALUE, _WRITE_OBJECT, _WRITE_OBJECTS, _WRITE_OTHER = range(4)
_LAYOUTS = {}


def _layout(class_name):
    layout = _LAYOUTS.get(class_name)
    if layout is None:
        layout = _LAYOUTS[class_name] = _Layout(class_name)
    return layout


def read_class(elem, class_name, where):
    """Reads one class element into a dict, checking it against the schema."""
    _check_attrs_clean(elem, where)
    layout = _layout(class_name)
    result = {}
    attrs = layout.attrs
    for name, text in elem.attrib.items():
        if name == _XSI_NIL:
            continue
        if name.startswith("{"):
            raise WireFault("%s: unexpected qualified attribute '%s'" % (where, name))
        if name not in attrs:
            raise WireFault("%s: unknown attribute '%s' for %s" % (where, name, class_name))
        result[name] = convert_scalar(attrs[name], text, "%s/@%s" % (where, name))
    for name in layout.required_attrs:
        if name not in result:
            raise WireFault("%s: missing required attribute '%s'" % (where, name))

    order = layout.order
    kinds = layout.kinds
    is_list_of = layout.is_list
    plain_text = layout.plain_text
    if elem.text and elem.text.strip():
        raise WireFault("%s: unexpected text content in %s" % (where, class_name))
    position = -1
    counts = {}
    for child in elem:
        tag = child.tag
        if not isinstance(tag, str):
            continue
        if tag.startswith("{"):
            raise WireFault("%s: element '%s' must be unqualified" % (where, _local(tag)))
        if tag not in kinds:
            raise WireFault("%s: unknown element '%s' in %s" % (where, tag, class_name))
        if order[tag] < position:
            raise WireFault("%s: element '%s' is out of order in %s" % (where, tag, class_name))
        position = order[tag]
        kind = kinds[tag]
        count = counts[tag] = counts.get(tag, 0) + 1
        is_list = is_list_of[tag]
        if not is_list and count > 1:
            raise WireFault("%s: element '%s' occurs twice" % (where, tag))
        if tag in plain_text and not child.attrib and not len(child):
            # A text without attributes or children: nothing the general path would refuse.
            value = child.text or ""
        else:
            sub = "%s/%s[%d]" % (where, tag, count) if is_list else "%s/%s" % (where, tag)
            value = read_member(child, kind, sub)
        if is_list:
            result.setdefault(tag, []).append(value)
        else:
            result[tag] = value
        if child.tail and child.tail.strip():
            raise WireFault("%s: unexpected text after '%s'" % (where, tag))
    for name in layout.required_elements:
        if name not in result:
            raise WireFault("%s: missing required element '%s'" % (where, name))
    return result


def _member_reader(kind):
    """(class name or None, nil allowed, scalar kind) of a member kind."""
    if kind.startswith(("obj:", "nil:", "list:")):
        return kind.split(":", 1)[1], kind.startswith("nil:"), None
    return None, False, _value_kind(kind) or kind


_MEMBER_READERS = {}


def read_member(elem, kind, where):
    reader = _MEMBER_READERS.get(kind)
    if reader is None:
        reader = _MEMBER_READERS[kind] = _member_reader(kind)
    class_name, nil_allowed, scalar = reader
    if class_name is not None:
        if _is_nil(elem):
            # Clients write nil only for required pointers left null.
            if nil_allowed:
                _check_attrs_clean(elem, where)
                return None
            raise WireFault("%s: nil is written only for required pointers" % where)
        return read_class(elem, class_name, where)
    _check_attrs_clean(elem, where)
    if _is_nil(elem):
        raise WireFault("%s: a value element must not be nil" % where)
    if elem.attrib:
        raise WireFault("%s: unexpected attributes on a value element" % where)
    text = _text_of(elem, where)
    if kind == "b64list":
        try:
            return base64.b64decode(text.strip(), validate=True)
        except ValueError:
            raise WireFault("%s: invalid base64 content" % where)
    return convert_scalar(scalar, text, where)


def parse_request(body, service):
    """Reads the request envelope sent to /IntegrationAPI/<service>.

    Returns (prefix, operation, params) with params in a dict by name."""
    if service not in schema.SERVICES:
        raise WireFault("unknown service '%s'" % service)
    prefix, uri = schema.SERVICES[service]
    if b"<!DOCTYPE" in body or b"<!ENTITY" in body:
        raise WireFault("a SOAP message must not contain a document type declaration")
    try:
        root = ET.fromstring(body)
    except ET.ParseError as error:
        raise WireFault("malformed XML: %s" % error)
    if root.tag != "{%s}Envelope" % SOAP_ENV:
        if _local(root.tag) == "Envelope":
            raise WireFault("envelope namespace '%s' is not SOAP 1.1" % _ns(root.tag), "SOAP-ENV:VersionMismatch")
        raise WireFault("the root element is '%s', not a SOAP envelope" % _local(root.tag))
    _check_attrs_clean(root, "Envelope")
    body_elem = None
    for child in root:
        if child.tag == "{%s}Header" % SOAP_ENV:
            raise WireFault("requests carry no SOAP header")
        if child.tag == "{%s}Body" % SOAP_ENV:
            body_elem = child
        else:
            raise WireFault("unexpected element '%s' in the envelope" % _local(child.tag))
    if body_elem is None:
        raise WireFault("the envelope has no Body")
    _check_attrs_clean(body_elem, "Body")
    requests = [c for c in body_elem if isinstance(c.tag, str)]
    if len(requests) != 1:
        raise WireFault("the Body must hold exactly one request element, it holds %d" % len(requests))
    request = requests[0]
    operation = _local(request.tag)
    namespace = _ns(request.tag)
    if namespace != uri:
        raise WireFault("request '%s' is in namespace '%s', but /IntegrationAPI/%s expects '%s'"
                        % (operation, namespace, service, uri))
    if operation not in schema.OPERATIONS[prefix]:
        raise WireFault("unknown operation '%s' of %s" % (operation, service))
    _check_attrs_clean(request, operation)
    if request.attrib:
        raise WireFault("%s:%s: unexpected attributes %s" % (prefix, operation, sorted(request.attrib)))
    declared = schema.OPERATIONS[prefix][operation]["params"]
    names = [name for name, _ in declared]
    where = "%s:%s" % (prefix, operation)
    params = {}
    index = 0
    for child in request:
        if not isinstance(child.tag, str):
            continue
        tag = child.tag
        if tag.startswith("{"):
            raise WireFault("%s: parameter '%s' must be unqualified" % (where, _local(tag)))
        if tag not in names:
            expected = names[index] if index < len(names) else "nothing more"
            raise WireFault("%s: unknown parameter '%s' (expected '%s')" % (where, tag, expected))
        position = names.index(tag)
        if position < index:
            raise WireFault("%s: parameter '%s' is out of order (parameters: %s)" % (where, tag, ", ".join(names)))
        for skipped in range(index, position):
            _require_omittable(declared[skipped], where, tag)
        kind = declared[position][1]
        try:
            params[tag] = read_member(child, kind, "%s/%s" % (where, tag))
        except RecursionError:
            raise WireFault("%s/%s: elements are nested too deeply" % (where, tag))
        index = position + 1
    for skipped in range(index, len(names)):
        _require_omittable(declared[skipped], where, None)
    return prefix, operation, params


def _require_omittable(param, where, before):
    name, kind = param
    if not kind.startswith("obj:"):
        if before:
            raise WireFault("%s: parameter '%s' is missing before '%s'" % (where, name, before))
        raise WireFault("%s: parameter '%s' is missing" % (where, name))


# ---------------------------------------------------------------- writing

# Texts without any of these pass unchanged: most of what is written.
_TEXT_SPECIAL = re.compile("[&<>\x00-\x08\x0b\x0c\x0e-\x1f]")
_ATTR_SPECIAL = re.compile("[&<\"\t\n\r\x00-\x08\x0b\x0c\x0e-\x1f]")


def escape_text(text):
    if not _TEXT_SPECIAL.search(text):
        return text
    _check_chars(text)
    return text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")


def escape_attr(text):
    if not _ATTR_SPECIAL.search(text):
        return text
    _check_chars(text)
    return (text.replace("&", "&amp;").replace("<", "&lt;").replace('"', "&quot;")
            .replace("\t", "&#x9;").replace("\n", "&#xA;").replace("\r", "&#xD;"))


def _check_chars(text):
    if _BAD_CHARS.search(text):
        raise ValueError("text holds a control character XML cannot carry: %r" % text)


def format_scalar(kind, value):
    base = _BASE_KINDS.get(kind) or (kind[1:] if kind.startswith("o") else kind)
    if base == "str":
        if not isinstance(value, str):
            raise TypeError("expected text, got %r" % (value,))
        return value
    if base in ("int", "long"):
        if isinstance(value, bool) or not isinstance(value, int):
            raise TypeError("expected an integer, got %r" % (value,))
        return str(value)
    if base == "double":
        value = float(value)
        if math.isnan(value):
            return "NaN"
        if math.isinf(value):
            return "INF" if value > 0 else "-INF"
        return repr(value)
    if base == "bool":
        if not isinstance(value, bool):
            raise TypeError("expected a boolean, got %r" % (value,))
        return "true" if value else "false"
    raise AssertionError(kind)


_DEFAULTS = {"str": "", "int": 0, "long": 0, "double": 0.0, "bool": False}


def write_class(out, tag, class_name, value):
    """Appends class_name's element for the dict value to the list out."""
    layout = _layout(class_name)
    known = layout.known
    for name in value:
        if name not in known:
            unknown = set(value) - known
            raise KeyError("%s has no member(s) %s" % (class_name, sorted(unknown)))
    attrs = []
    for name, base, default in layout.write_attrs:
        item = value.get(name)
        if item is None:
            if default is None:
                continue
            item = default
        if base == "str" and type(item) is str:
            text = item
        else:
            text = format_scalar(base, item)
        attrs.append(' %s="%s"' % (name, escape_attr(text)))
    start = len(out)
    out.append(None)  # the start tag, once it is known whether children follow
    for name, kind, how, arg, default, skip_absent in layout.write_elements:
        item = value.get(name)
        if item is None:
            if skip_absent:
                continue
            if how == _WRITE_VALUE:
                item = default
        if how == _WRITE_VALUE:
            text = item if arg == "str" and type(item) is str else format_scalar(arg, item)
            out.append("<%s>%s</%s>" % (name, escape_text(text), name))
        elif how == _WRITE_OBJECT:
            write_class(out, name, arg, item)
        elif how == _WRITE_OBJECTS:
            for entry in item:
                write_class(out, name, arg, entry)
        else:
            write_member(out, name, kind, item)
    if len(out) > start + 1:
        out[start] = "<%s%s>" % (tag, "".join(attrs))
        out.append("</%s>" % tag)
    else:
        out[start] = "<%s%s/>" % (tag, "".join(attrs))


def _member_writer(kind):
    """(mode, class name or value kind) of a member kind."""
    for mode in ("list:", "obj:", "nil:"):
        if kind.startswith(mode):
            return mode, kind[len(mode):]
    if kind == "b64list":
        return kind, None
    if kind.endswith("list"):
        return "values", _value_kind(kind)
    return "value", kind


_MEMBER_WRITERS = {}


def write_member(out, name, kind, item):
    writer = _MEMBER_WRITERS.get(kind)
    if writer is None:
        writer = _MEMBER_WRITERS[kind] = _member_writer(kind)
    mode, arg = writer
    if mode == "list:":
        for entry in item or []:
            write_class(out, name, arg, entry)
    elif mode == "obj:":
        if item is not None:
            write_class(out, name, arg, item)
    elif mode == "nil:":
        if item is None:
            out.append('<%s xsi:nil="true"/>' % name)
        else:
            write_class(out, name, arg, item)
    elif mode == "b64list":
        for entry in item or []:
            out.append("<%s>%s</%s>" % (name, base64.b64encode(entry).decode("ascii"), name))
    elif mode == "values":
        for entry in item or []:
            out.append("<%s>%s</%s>" % (name, escape_text(format_scalar(arg, entry)), name))
    else:
        if item is None:
            if kind in _DEFAULTS:
                item = _DEFAULTS[kind]
            else:
                return
        out.append("<%s>%s</%s>" % (name, escape_text(format_scalar(kind, item)), name))


def _make_envelope_start():
    decls = ['xmlns:SOAP-ENV="%s"' % SOAP_ENV, 'xmlns:SOAP-ENC="%s"' % SOAP_ENC,
             'xmlns:xsi="%s"' % XSI, 'xmlns:xsd="%s"' % XSD]
    for prefix, uri in schema.SERVICES.values():
        decls.append('xmlns:%s="%s"' % (prefix, uri))
    return '<?xml version="1.0" encoding="UTF-8"?>\n<SOAP-ENV:Envelope %s><SOAP-ENV:Body>' % " ".join(decls)


_ENVELOPE_START = _make_envelope_start()


def _envelope_start():
    return _ENVELOPE_START


_ENVELOPE_END = "</SOAP-ENV:Body></SOAP-ENV:Envelope>\n"


def write_response(prefix, operation, result):
    """The answer envelope of one operation; result None leaves it empty."""
    result_class = schema.OPERATIONS[prefix][operation]["result"]
    out = [_envelope_start(), "<%s:%sResponse>" % (prefix, operation)]
    if result is not None:
        if result_class == "str":
            out.append("<%s>%s</%s>" % (schema.RESULT_ELEMENT, escape_text(result), schema.RESULT_ELEMENT))
        else:
            write_class(out, schema.RESULT_ELEMENT, result_class, result)
    out.append("</%s:%sResponse>" % (prefix, operation))
    out.append(_ENVELOPE_END)
    return "".join(out).encode("utf-8")


def write_fault(code, text, detail=None):
    out = [_envelope_start(), "<SOAP-ENV:Fault><faultcode>%s</faultcode><faultstring>%s</faultstring>"
           % (code, escape_text(text))]
    if detail is not None:
        out.append("<detail><error>%s</error></detail>" % escape_text(detail))
    out.append("</SOAP-ENV:Fault>")
    out.append(_ENVELOPE_END)
    return "".join(out).encode("utf-8")
