// Every message class and call function of ObjectRetrievalWS, for callers
// that use the whole service.
#pragma once

#include "logic/soap/ObjectRetrievalWSDetails.h"
#include "logic/soap/ObjectRetrievalWSMount.h"
#include "logic/soap/ObjectRetrievalWSPagePlans.h"
#include "logic/soap/ObjectRetrievalWSPlanStates.h"
#include "logic/soap/ObjectRetrievalWSRefs.h"
#include "logic/soap/ObjectRetrievalWSRequests.h"
#include "logic/soap/ObjectRetrievalWSSearch.h"
#include "logic/soap/ObjectRetrievalWSTableMount.h"
#include "logic/soap/ObjectRetrievalWSTables.h"
#include "logic/soap/ObjectRetrievalWSTypeAhead.h"
#include "logic/soap/ObjectRetrievalWSValues.h"
