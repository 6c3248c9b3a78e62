// The TLS client context that the SOAP calls share. Loading a CA store takes
// milliseconds, far more than a handshake on a near server, so the store is
// loaded once per process and again only when the CA file or the extra CA
// file changed (path, size, times of change, identity; content as well while
// a change is recent) or the "extraCAFile" setting names another file. Each call keeps its own SOAP context,
// connection and handshake, with peer verification and the host name check.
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
// Forgets the shared context: the next call loads the CA files again.
void forgetSharedTlsContext();
