// Objects that stand for a stretch of story text, as the UI selects it
// when a question is about them: an element marked in text answers its
// range (0xB64F); an item a story owns (an inline) answers that it is owned
// (0xB62E) and how many text units it takes, and its owned-item interface
// (0x282) tells where.
#pragma once

#include "host/Object.h"

#include <cstdint>

namespace host {

inline constexpr PMIID kTextRangeIID{0xB64F};
class ITextRange : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kTextRangeIID;
    // The story; null when the object does not lie in text.
    virtual UIDRef GetStoryRef() const = 0;
    virtual std::int32_t GetStart() const = 0;
    virtual std::int32_t GetSpan() const = 0;
};

inline constexpr PMIID kOwnedObjectIID{0xB62E};
class IOwnedObject : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kOwnedObjectIID;
    // Text units the object takes in its owner's story.
    virtual std::int32_t GetLength() const = 0;
};

}  // namespace host
