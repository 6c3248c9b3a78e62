// Connections kept open between SOAP calls. Each call still has its own gSOAP
// context; only the open socket (and over HTTPS the verified TLS connection)
// goes from one call's context to the next call to the same peer. A kept
// connection serves one call at a time, is keyed by everything that decides
// the peer and its checks (scheme, host, port, proxy and proxy login, the TLS
// context built from the CA files as they are now), and is closed when idle
// for a few seconds or at the process end. Credentials travel in every
// request's body, so a kept connection carries no login from one call to
// another.
#pragma once

#include <cstddef>

struct soap;

// What this side set on a connection's socket, kept with the connection so
// that no later call sets it again.
struct dtpSocketSettings {
    // The socket these are about; -1 for none.
    int socket = -1;
    // Whether receiveTimeout and blocking below are known.
    bool receiveKnown = false;
    // The receive time-out in force on it (gSOAP's units: seconds, or
    // microseconds when negative).
    int receiveTimeout = 0;
    // Made blocking with that time-out set: a receive waits in the receive itself.
    bool blocking = false;
    bool closeOnExec = false;
    // Quick acknowledgement is on for the reply being received.
    bool quickAck = false;
};

// The peer a kept connection leads to, as a call asks for it: the pool's own
// entry of everything that decides the peer, and over HTTPS the number of the
// TLS context the call's checks are made under. Made once per peer; a call
// to the same peer as the last one on its thread only compares.
struct dtpKeptPeer {
    const void* fEntry = nullptr;
    // Tells a reused entry from the one this handle was given.
    unsigned long long fSerial = 0;
    unsigned long long fTlsGeneration = 0;
    bool fTLS = false;
    explicit operator bool() const { return fEntry != nullptr; }
};

// The peer of the context for this endpoint (the context prepared for the
// call; the endpoint rewritten); none when its connection may not be kept
// (TLS without the shared context).
dtpKeptPeer keptConnectionKey(struct soap* context, const char* endpoint, bool useTLS);
// Gives the context an idle kept connection to that peer; true when it did,
// and then settings (when given) tell what is set on its socket.
bool takeKeptConnection(struct soap* context, const dtpKeptPeer& peer, dtpSocketSettings* settings = nullptr);
// After the call: keeps the context's connection for the peer when the
// reply was read whole without an error and left the connection open; the
// context then no longer holds it. False when it stays with the context.
// Settings about another socket than the context's are not taken.
bool keepConnection(struct soap* context, const dtpKeptPeer& peer, const dtpSocketSettings* settings = nullptr);
// Idle connections kept now.
std::size_t keptConnectionCount();
// Closes every idle kept connection.
void closeKeptConnections();
