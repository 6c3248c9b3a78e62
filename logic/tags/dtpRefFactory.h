// Turns the tag the iterator stands on into an object of its class, or into
// nothing (an unknown name, or a tag the item's update options leave alone).
#pragma once

#include <memory>
#include <vector>

class dtpTagTextItem;
class dtpRef;
class dtpTOVATextIterator;

// hasValue is set when a resolved tag is left alone by the update options.
// A value whose text the item does not cover is made, marked as lying
// outside the item's frame.
void createRefHandler(std::unique_ptr<dtpRef>& result, dtpTagTextItem* item, dtpTOVATextIterator* iterator,
                      bool& hasValue, dtpRef* parent);

// The tags the item's walk stands inside at the iterator's tag, each made
// only as the parent of the next (the outermost first) and of the tag
// there: the innermost, owning the others; null when there are none.
std::unique_ptr<dtpRef> createContextRefs(dtpTOVATextIterator& iterator);
