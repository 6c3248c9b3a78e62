// Numbers of the test plug-in that the UI toolkit tests load.
#pragma once

#include "host/Object.h"

#include <cstdint>
#include <string>

namespace testui {

// Options a tree view of the plug-in keeps: set from its resource when made.
class ITestTreeOptions : public host::IPMUnknown {
public:
    static constexpr host::PMIID kDefaultIID{0xb0020};
    virtual bool ShowIcons() const = 0;
    virtual std::string Label() const = 0;
};

inline constexpr std::uint32_t kPlugInID = 0xb0000;
inline constexpr std::int32_t kDialogRsrc = 100;
inline constexpr std::int32_t kRowRsrc = 101;
inline constexpr std::int32_t kPanelRsrc = 200;

// Widgets of the dialog.
inline constexpr std::uint32_t kTreeID = 0xb0001;
inline constexpr std::uint32_t kPasswordID = 0xb0002;
inline constexpr std::uint32_t kCheckID = 0xb0003;  // checked, the dialog does not validate
inline constexpr std::uint32_t kDropDownID = 0xb0004;
inline constexpr std::uint32_t kCustomID = 0xb0005;  // draws a red square, answers tips
inline constexpr std::uint32_t kDelegateButtonID = 0xb0006;
inline constexpr std::uint32_t kRowTextID = 0xb0010;
// The panel: one node "All" with 1,000 children.
inline constexpr std::uint32_t kPanelID = 0xb0100;
inline constexpr std::uint32_t kBigTreeID = 0xb0101;
inline constexpr int kBigCount = 1000;

}  // namespace testui
