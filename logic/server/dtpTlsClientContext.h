// The TLS client context that the SOAP calls share. Loading a CA store takes
// milliseconds, far more than a handshake on a near server, so the store is
// loaded once per process and again only when the CA file or the extra CA
// file changed (path, size, times of change, identity; content as well while
// a change is recent) or the "extraCAFile" setting names another file. Each call keeps its own SOAP context;
// every new connection has its handshake with peer verification and the host
// name check, and is kept for later calls only under the context it was made with.
#pragma once

#include <string>

struct soap;

// Gives the context a reference to the shared TLS context when it was built
// from the CA file and extra CA file as they are now; false when it has to be
// built first (or again).
bool useSharedTlsContext(struct soap* context, const std::string& caFile);
// Keeps the context's freshly built TLS context for the calls to come, as
// made from the CA files as they were before it was built.
void shareTlsContext(struct soap* context, const std::string& caFile);
// The number of the shared context when the context uses it, 0 otherwise; a
// new number for every context built from changed CA files.
unsigned long long sharedTlsGeneration(const struct soap* context);
// The number of the shared context as it is now; 0 when there is none.
unsigned long long currentTlsGeneration();
// Forgets the shared context: the next call loads the CA files again.
void forgetSharedTlsContext();
