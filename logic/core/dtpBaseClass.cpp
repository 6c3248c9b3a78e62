#include "logic/core/dtpBaseClass.h"

dtpBaseClass::~dtpBaseClass() = default;
