// The update check of the catalogue's parts as a user makes it after the
// job: each part opened from the server (or one saved part opened from its
// file), asked what changed there ("checkDBUpdate" with the full tables),
// and with an update argument updated from the server and asked again:
// "1" updates attributes and tables, "tables" tries the tables' content.
//
//   quillon-host --arg server=HOST:PORT --arg password=STORED --arg preferences=FILE
//                (--arg parts=DOC-1,DOC-2 | --arg document=FILE) --arg update=0|1|tables
//                [--arg saveAs=FILE] update-check.jsx
//
// With saveAs the (last) document is saved to that file.
// The completion value: "=====" and each answer, one after the other.

var plugin = app.tovaLogicPlugin;
plugin.loadPreferences(app.scriptArgs.getValue('preferences'));
if (!plugin.connectToDatabase(app.scriptArgs.getValue('server'), 'demo', app.scriptArgs.getValue('password')))
    throw new Error('login failed');
var updates = {'1': '<updateOptions allAttr="1" allTable="1"/>',
               'tables': '<updateOptions allTable="1" tryTableContent="1"/>'};
var update = updates[app.scriptArgs.getValue('update')];
var open = [];
if (app.scriptArgs.isDefined('document')) {
    open.push(function () { return app.open(File(app.scriptArgs.getValue('document'))); });
} else {
    var parts = app.scriptArgs.getValue('parts').split(',');
    for (var p = 0; p < parts.length; ++p)
        open.push((function (id) {
            return function () { return plugin.openDocumentFromTovaDb('CTX-EN', 'Main', id, 'DTPDocument', 0); };
        })(parts[p]));
}
var out = ['====='];
for (var i = 0; i < open.length; ++i) {
    var part = open[i]();
    out.push(part.xmlAction('<checkDBUpdate outputFullTable="1"/>'));
    if (update) {
        out.push(part.xmlAction(update));
        out.push(part.xmlAction('<checkDBUpdate outputFullTable="1"/>'));
    }
    if (app.scriptArgs.isDefined('saveAs'))
        part.save(File(app.scriptArgs.getValue('saveAs')));
    part.close(SaveOptions.no);
}
out.join('\n');
