// Builds a catalogue from the TOVA server and writes its proofs, as a user's
// script would in quillon-host:
//
//   quillon-host --arg server=HOST:PORT --arg user=NAME --arg password=PASSWORD \
//                --arg out=FOLDER --arg examples=FOLDER --arg assets=FOLDER \
//                --arg products=N examples/catalogue.jsx
//
// Loads the example preferences (their process folder, with the log, lies
// under the output folder, which must exist; their shared asset folder is the
// server's asset store, the assets argument), logs in, makes the document of the
// publication's planned first page, saves it to the server and paginates the
// product section (N products) into it. One call fills one part, so the
// script goes on part by part, each into a new document of the section, as
// the replies say, until every product is placed. Then it writes, into the
// output folder, the first part as catalogue.indd, a JPEG of page 1
// (page-1.jpg) and a PDF proof of every part as the server holds it
// (catalogue-part-P.pdf, P its first page; scripts/catalogue joins them into
// catalogue.pdf). Credentials come as script arguments only; nothing here or
// in the preferences holds a password.

var CONTEXT = 'CTX-EN';
var WORKSPACE = 'Main';
var VERSION = 'V-BASE';
var PLANNED_PAGE = 'PG-CATALOGUE-1';
var NEXT_PAGE = 'PG-CATALOGUE-NEXT';
var SECTION = 'SEC-SERIES';
var JPEG_ZOOM = 200;  // percent of the page's size at 72 dots an inch

function argument(name) {
    if (!app.scriptArgs.isDefined(name) || app.scriptArgs.getValue(name) === '')
        throw new Error('the script argument "' + name + '" is missing');
    return app.scriptArgs.getValue(name);
}

var BASE64 = 'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/';

// Base64 of a text of byte values (0 to 255).
function encodeBase64(bytes) {
    var out = '';
    for (var i = 0; i < bytes.length; i += 3) {
        var a = bytes.charCodeAt(i), b = bytes.charCodeAt(i + 1), c = bytes.charCodeAt(i + 2);
        var n = (a << 16) | ((b || 0) << 8) | (c || 0);
        out += BASE64.charAt((n >> 18) & 63) + BASE64.charAt((n >> 12) & 63) +
               (i + 1 < bytes.length ? BASE64.charAt((n >> 6) & 63) : '=') +
               (i + 2 < bytes.length ? BASE64.charAt(n & 63) : '=');
    }
    return out;
}

// The bytes of a base64 text, one character per byte; null when it is none.
function decodeBase64(text) {
    text = text.replace(/[\r\n]/g, '');
    if (text.length === 0 || text.length % 4 !== 0 || /[^A-Za-z0-9+\/=]/.test(text))
        return null;
    var out = [];
    for (var i = 0; i < text.length; i += 4) {
        var n = 0, pad = 0;
        for (var j = 0; j < 4; ++j) {
            var ch = text.charAt(i + j);
            if (ch === '=') { ++pad; n <<= 6; } else { n = (n << 6) | BASE64.indexOf(ch); }
        }
        out.push(String.fromCharCode((n >> 16) & 255));
        if (pad < 2) out.push(String.fromCharCode((n >> 8) & 255));
        if (pad < 1) out.push(String.fromCharCode(n & 255));
    }
    return out.join('');
}

// UTF-8 bytes of a text, one character per byte.
function utf8(text) {
    return unescape(encodeURIComponent(text));
}

function readText(path) {
    var file = File(path);
    if (!file.exists || !file.open('r'))
        throw new Error('cannot read ' + path);
    var text = file.read();
    file.close();
    return text;
}

function writeFile(path, text, binary) {
    var file = File(path);
    if (binary)
        file.encoding = 'BINARY';
    if (!file.open('w'))
        throw new Error('cannot write ' + path);
    file.write(text);
    file.close();
}

// A proof reply is base64; anything else is the failure's text.
function writeProof(path, reply, magic) {
    var bytes = decodeBase64(reply);
    if (bytes === null || bytes.substr(0, magic.length) !== magic)
        throw new Error('no proof for ' + path + ': ' + reply.substr(0, 200));
    writeFile(path, bytes, true);
}

var server = argument('server');
var user = argument('user');
var password = argument('password');
var out = argument('out');
var examples = argument('examples');
var assets = argument('assets');
var products = parseInt(argument('products'), 10);
if (!(products > 0))
    throw new Error('the script argument "products" is not a positive number');
var plugin = app.tovaLogicPlugin;

// The preferences first: their process folder holds the log, so the login's
// lines land there too.
var preferences = out + '/preferences.xml';
var text = readText(examples + '/catalogue-preferences.xml').replace(/@OUTPUT@/g, out).replace(/@ASSETS@/g, assets);
writeFile(preferences, text, false);
plugin.loadPreferences(preferences);

// Connections keep the password in its stored (base64) form.
if (!plugin.connectToDatabase(server, user, encodeBase64(utf8(password))))
    throw new Error('login to ' + server + ' as ' + user + ' failed');

// A document of the planned page, saved to the server as a new document of
// the section, numbered from the given page; answers its server ID.
function newPartDocument(plannedPage, firstPage) {
    var document = plugin.createDocumentFromPlan(CONTEXT, WORKSPACE, plannedPage, 'Actual Page', VERSION);
    if (firstPage !== null) {
        document.sections.item(0).continueNumbering = false;
        document.sections.item(0).pageNumberStart = firstPage;
    }
    if (!document.saveToDatabase(CONTEXT, SECTION, 'PublicationSection', 3))
        throw new Error('saving the document of page ' + (firstPage || 1) + ' to the server failed');
    var id = /\bO="([^"]*)"/.exec(document.tovaDocumentData);
    if (!id || id[1] === '')
        throw new Error('the saved document has no server ID: ' + document.tovaDocumentData);
    document.close(SaveOptions.no);
    return id[1];
}

function attribute(reply, name) {
    var found = new RegExp('\\b' + name + '="([0-9]+)"').exec(reply);
    return found ? parseInt(found[1], 10) : 0;
}

// The section's products paginated part by part. One call fills one part of
// the document it is given (the section's minimum pages at least); its reply
// names where the next call goes on: the next page number (firstPage) and
// the next product (mountNth, left out while 0). Page 1 is the planned page,
// each further part a document of the empty planned page, renumbered.
var parts = [];
var firstPage = 1, next = 0;
while (next < products) {
    var documentID = parts.length === 0 ? newPartDocument(PLANNED_PAGE, null) : newPartDocument(NEXT_PAGE, firstPage);
    var reply = plugin.xmlAction('<autopage2 V="' + VERSION + '" processInternalID="catalogue" actualDocID="' +
                                 documentID + '" firstPage="' + firstPage + '"><mount sectionID="' + SECTION +
                                 '" mountNth="' + next + '"/></autopage2>');
    if (reply.indexOf('<autopage2') !== 0 || !/<mount [^>]*sectionID=/.test(reply))
        throw new Error('automatic pagination failed: ' + reply);
    var mounted = attribute(/<mount [^>]*>/.exec(reply)[0], 'mountNth');
    if (mounted <= next)
        throw new Error('automatic pagination placed nothing from product ' + (next + 1) + ' on: ' + reply);
    parts.push({id: documentID, firstPage: firstPage});
    next = mounted;
    firstPage = attribute(reply.substr(0, reply.indexOf('>')), 'firstPage');
}

// Each part as the server holds it: the first one saved as the catalogue
// document, a PDF proof of every part (catalogue-part-N.pdf, N its first
// page; scripts/catalogue joins them into catalogue.pdf) and a JPEG of page 1.
var pages = 0;
for (var i = 0; i < parts.length; ++i) {
    var part = plugin.openDocumentFromTovaDb(CONTEXT, WORKSPACE, parts[i].id, 'DTPDocument', 0);
    pages += part.pages.length;
    if (i === 0) {
        part.save(File(out + '/catalogue.indd'));
        // The whole page at twice its size: 144 dots an inch, read at ease.
        writeProof(out + '/page-1.jpg', part.xmlAction('<getProof jpeg="1" pageIndex="0" zoom="' + JPEG_ZOOM + '"/>'),
                   '\xff\xd8');
    }
    writeProof(out + '/catalogue-part-' + parts[i].firstPage + '.pdf', part.xmlAction('<getProof/>'), '%PDF');
}

'catalogue of ' + pages + ' pages in ' + parts.length + (parts.length === 1 ? ' part' : ' parts') + ' with the ' +
    next + ' products of the section';
