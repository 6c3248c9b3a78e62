// A frame's split marker (interface 0xa7901): neither plug-in implements it;
// the page item helper tells it of splits and of the frame's deletion when
// an item offers it. It is the frame extension interface under the name the
// page item helper uses.
#pragma once

#include "logic/indesign/plugin/inTOVAExtensionInterfaces.h"

using IinTOVASplitMarker = IinTOVAFrameExtension;
