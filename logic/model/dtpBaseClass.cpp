/*
 * Defines the destructor out of line, in this one translation unit.
 */
#include "logic/model/dtpBaseClass.h"

dtpBaseClass::~dtpBaseClass() = default;
