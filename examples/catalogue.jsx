// Builds a catalogue from the TOVA server and writes its proofs, as a user's
// script would in quillon-host:
//
//   quillon-host --arg server=HOST:PORT --arg user=NAME --arg password=PASSWORD \
//                --arg out=FOLDER --arg examples=FOLDER examples/catalogue.jsx
//
// Logs in, loads the example preferences (their process folder lies under
// the output folder, which must exist), makes the document of the
// publication's planned first page, saves it to the server, paginates the
// product section into it (the products flow on below the planned module,
// page after page), opens the result from the server and writes, into the
// output folder, catalogue.indd, its PDF proof catalogue.pdf and a JPEG of its
// first page, page-1.jpg. Credentials come as script arguments only; nothing
// here or in the preferences holds a password.

var CONTEXT = 'CTX-EN';
var WORKSPACE = 'Main';
var VERSION = 'V-BASE';
var PLANNED_PAGE = 'PG-CATALOGUE-1';
var SECTION = 'SEC-SERIES';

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
var plugin = app.tovaLogicPlugin;

// Connections keep the password in its stored (base64) form.
if (!plugin.connectToDatabase(server, user, encodeBase64(utf8(password))))
    throw new Error('login to ' + server + ' as ' + user + ' failed');

var preferences = out + '/preferences.xml';
writeFile(preferences, readText(examples + '/catalogue-preferences.xml').replace(/@OUTPUT@/g, out), false);
plugin.loadPreferences(preferences);

// Page 1 from the plan, saved to the server as a new document of the section.
var planned = plugin.createDocumentFromPlan(CONTEXT, WORKSPACE, PLANNED_PAGE, 'Actual Page', VERSION);
if (!planned.saveToDatabase(CONTEXT, SECTION, 'PublicationSection', 3))
    throw new Error('saving the planned document to the server failed');
var documentID = /\bO="([^"]*)"/.exec(planned.tovaDocumentData);
if (!documentID || documentID[1] === '')
    throw new Error('the saved document has no server ID: ' + planned.tovaDocumentData);
documentID = documentID[1];
planned.close(SaveOptions.no);

// The section's products paginated into that document, which the server
// then holds. The reply names how far the section went (mountNth).
var reply = plugin.xmlAction('<autopage2 V="' + VERSION + '" processInternalID="catalogue" actualDocID="' +
                             documentID + '"><mount sectionID="' + SECTION + '"/></autopage2>');
var mounted = /<mount [^>]*mountNth="([0-9]+)"/.exec(reply);
if (reply.indexOf('<autopage2') !== 0 || !mounted)
    throw new Error('automatic pagination failed: ' + reply);

var catalogue = plugin.openDocumentFromTovaDb(CONTEXT, WORKSPACE, documentID, 'DTPDocument', 0);
catalogue.save(File(out + '/catalogue.indd'));
writeProof(out + '/catalogue.pdf', catalogue.xmlAction('<getProof/>'), '%PDF');
writeProof(out + '/page-1.jpg', catalogue.xmlAction('<getProof jpeg="1" pageIndex="0" zoom="100"/>'), '\xff\xd8');

'catalogue of ' + catalogue.pages.length + ' pages with ' + mounted[1] + ' products of the section (document ' +
    documentID + ')';
