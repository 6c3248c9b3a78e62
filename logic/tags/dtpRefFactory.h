// Turns the tag the iterator stands on into an object of its class, or into
// nothing (an unknown name, or a tag the item's update options leave alone).
#pragma once

#include <memory>

class dtpTagTextItem;
class dtpRef;
class dtpTOVATextIterator;

// hasValue is set when a resolved tag is left alone by the update options.
void createRefHandler(std::unique_ptr<dtpRef>& result, dtpTagTextItem* item, dtpTOVATextIterator* iterator,
                      bool& hasValue, dtpRef* parent);
