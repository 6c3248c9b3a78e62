// The update check of the catalogue's parts as a user makes it after the
// job: each part opened from the server, asked what changed there
// ("checkDBUpdate" with the full tables), and with the update argument "1"
// updated from the server and asked again.
//
//   quillon-host --arg server=HOST:PORT --arg password=STORED --arg preferences=FILE
//                --arg parts=DOC-1,DOC-2 --arg update=0|1 update-check.jsx
//
// The completion value: "=====" and each answer, one after the other.

var plugin = app.tovaLogicPlugin;
plugin.loadPreferences(app.scriptArgs.getValue('preferences'));
if (!plugin.connectToDatabase(app.scriptArgs.getValue('server'), 'demo', app.scriptArgs.getValue('password')))
    throw new Error('login failed');
var parts = app.scriptArgs.getValue('parts').split(',');
var update = app.scriptArgs.getValue('update') === '1';
var out = ['====='];
for (var i = 0; i < parts.length; ++i) {
    var part = plugin.openDocumentFromTovaDb('CTX-EN', 'Main', parts[i], 'DTPDocument', 0);
    out.push(part.xmlAction('<checkDBUpdate outputFullTable="1"/>'));
    if (update) {
        out.push(part.xmlAction('<updateOptions allAttr="1" allTable="1"/>'));
        out.push(part.xmlAction('<checkDBUpdate outputFullTable="1"/>'));
    }
    part.close(SaveOptions.no);
}
out.join('\n');
