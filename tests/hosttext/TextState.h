// What a document's text answers, written out one item a line, so that a
// live document can be checked against a copy of it saved and opened again:
// the copy is read from the file alone and shares no cache, index or kept
// composition with the live one. Read the live document first: saving it
// resets some of what it keeps.
#pragma once

#include "host/Documents.h"
#include "host/text/Text.h"

#include <string>
#include <vector>

namespace hosttest {

using namespace host;

// A copy of the document saved to `path` and opened again; the caller
// closes it. The null reference when either step failed.
UIDRef ReopenedCopy(IDataBase* db, const std::string& path);

// What reading a story composes nothing of: its text, runs, anchored items,
// elements, tables and cells.
std::vector<std::string> StoryStructure(IDataBase* db, UID story);
// Everything its composition answers: each line with its matrix, the
// composed end and overset, what each column and frame shows, where inline
// frames stand, and its tables' parts, rows and cell lines.
std::vector<std::string> StoryComposition(IDataBase* db, UID story);
std::string DescribeLine(const WaxLine& line);
std::string DescribeMatrix(const PMMatrix& m);

// The first entry where two descriptions differ, with both; empty when
// they agree.
std::string FirstDifference(const std::vector<std::string>& live, const std::vector<std::string>& copy);

}  // namespace hosttest
