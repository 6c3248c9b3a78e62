"""Makes the drill's table of technical data in a catalogue copy a long list:
a header and one row per article of the series, no row with a height of its
own, so the client measures every row. Also writes changed-rows.json beside
it: the body of the control request that changes one cell in the middle, as
another user's edit on the server.

    long-table.py DIR ROWS
"""

import copy
import json
import sys


def main(folder, count):
    path = folder + "/tables.json"
    with open(path, encoding="utf-8") as handle:
        data = json.load(handle)
    rows = [{"type": 1, "cells": [{"content": "Article"}, {"content": "Code and price"}]}]
    for number in range(1, count + 1):
        rows.append({"cells": [{"content": "Series article %d" % number},
                               {"content": "SA-%05d  %d.%02d" % (number, 5 + number * 7 % 400, number * 13 % 100)}]})
    table = data["tables"]["T-DRILL-SPECS"]
    table["rows"] = rows
    with open(path, "w", encoding="utf-8") as handle:
        json.dump(data, handle, indent=1)
    changed = copy.deepcopy(rows)
    changed[1 + count // 2]["cells"][1]["content"] = "changed"
    with open(folder + "/changed-rows.json", "w", encoding="utf-8") as handle:
        json.dump({"tables": {"T-DRILL-SPECS": changed}}, handle)


if __name__ == "__main__":
    main(sys.argv[1], int(sys.argv[2]))
