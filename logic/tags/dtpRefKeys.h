// The tag names and the keys of the tags, as they stand in stories.
#pragma once

#include <string>

namespace dtpRefKeys {

inline const std::wstring kTextRef = L"TOVAREF";
inline const std::wstring kCondRef = L"TOVACOND";
inline const std::wstring kRepeatRef = L"TOVAREPEAT";
// The TOVAOBJ class wraps this name in "</" and ">" to know the literal end tag, and cuts that
// many characters, ten here, from the end of a literal copy.
inline const std::wstring kRepeatObjectRef = L"TOVAOBJ";
inline const std::wstring kTableRef = L"TOVATABLE";
inline const std::wstring kGroupRef = L"TOVAGROUP";
inline const std::wstring kGroupAttributeRef = L"TOVAAGOBJ";

// Common keys.
inline const std::wstring kDefaultText = L"TF";
inline const std::wstring kDeleteBefore = L"DB";
inline const std::wstring kDeleteAfter = L"DA";
inline const std::wstring kDeletedText = L"DELT";
// Version keys.
inline const std::wstring kContext = L"C";
inline const std::wstring kWorkspace = L"W";
inline const std::wstring kVersionObject = L"VO";
inline const std::wstring kVersionContext = L"VC";
// Object and values.
inline const std::wstring kObjectID = L"O";
inline const std::wstring kObjectType = L"OT";
inline const std::wstring kAttribute = L"A";
inline const std::wstring kSeparator = L"RS";
inline const std::wstring kPlacedValue = L"PV";
// Feeds the pseudo-children attribute that selects which objects a repeat fetches.
inline const std::wstring kNodeFilter = L"NF";
inline const std::wstring kAllRequired = L"RA";
inline const std::wstring kGroup = L"AG";
// Paragraph styles of repeated copies.
inline const std::wstring kFirstStyle = L"L1S";
// Counting from one, copies 3, 5 and so on take this style, as does the first copy when L1S gives
// none.
inline const std::wstring kOddStyle = L"OLS";
inline const std::wstring kEvenStyle = L"ELS";
// Used when the last copy has an odd position; left empty, OLS applies instead.
inline const std::wstring kLastOddStyle = L"LLOS";
inline const std::wstring kLastEvenStyle = L"LLES";

}  // namespace dtpRefKeys
