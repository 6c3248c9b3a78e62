// Interfaces that another plug-in may add to the host's objects: the table
// extension on a table model, the frame extension on a text frame. Nothing
// here implements them; each use asks the object again, and an object
// without the interface is simply skipped. Their answers are not used.
#pragma once

#include "host/Object.h"

#include <string>

class IinTOVATableExtension : public host::IPMUnknown {
public:
    static constexpr host::PMIID kDefaultIID{0xa7900};
    // A table was inserted into a story.
    virtual void setPageItemIDData(host::UID table) = 0;
    // A server cell is about to be written or updated.
    virtual void setCellData(std::int32_t row, std::int32_t column, const std::wstring& text, std::int32_t rowSpan,
                             std::int32_t columnSpan, const std::wstring& ts, const std::wstring& bg,
                             const std::wstring& ra, const std::wstring& rb, const std::wstring& rl,
                             const std::wstring& rr, const std::wstring& vj, bool placeable, const std::wstring& pf,
                             const std::wstring& ro, const std::wstring& sd) = 0;
    // The table was updated as a whole.
    virtual void insertText() = 0;
};

// One interface for its one ID: the page item helper knows it as the
// frame's split marker (IinTOVASplitMarker), the text helpers as the frame
// extension; two declarations of one ID would call each other's operations.
class IinTOVAFrameExtension : public host::IPMUnknown {
public:
    static constexpr host::PMIID kDefaultIID{0xa7901};
    // A split part was made; the frame's new top.
    virtual void setTop(double top) = 0;
    // The frame is about to be fitted to its text.
    virtual void beforeFit(std::int32_t flags) = 0;
    // Whether the frame is split, and its fit-height flag.
    virtual void setSplitState(bool split, bool fitHeight) = 0;
    // The frame is about to be deleted.
    virtual void itemDeleted() = 0;
};

// The calls as the helpers make them: nothing happens without the interface.
namespace inTOVAExtensions {
struct CellData {
    std::int32_t row = 0, column = 0, rowSpan = 1, columnSpan = 1;
    std::wstring text, ts, bg, ra, rb, rl, rr, vj, pf, ro, sd;
    bool placeable = false;
};
void tableInserted(const host::UIDRef& tableModel);
void cellWillChange(const host::UIDRef& tableModel, const CellData& cell);
void tableUpdated(const host::UIDRef& tableModel);
void splitPartMade(const host::UIDRef& frame, double top);
void beforeFit(const host::UIDRef& frame, std::int32_t flags);
}  // namespace inTOVAExtensions
