// The host utilities and report sinks that the host-independent code reaches,
// gathered for the host binding's sources. They are declared where their
// lowest caller sits: the sinks with the log, the application data with
// their record; this binding implements what only the host can do
// (inTOVAPlatformServices).
#pragma once

#include "logic/core/dtpLogSinks.h"
#include "logic/data/dtpTOVAAppDataHolder.h"
