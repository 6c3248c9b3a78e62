// Caption pieces the two update trees and the write-back results share.
#pragma once

#include <string>

class dtpFrameUpdateKey;

namespace dtpUpdateCaptions {

// Context, workspace, object ID and object type, each after its label; the
// separator goes between the four parts.
std::wstring describeKey(const dtpFrameUpdateKey& key, const std::wstring& separator);

}  // namespace dtpUpdateCaptions
