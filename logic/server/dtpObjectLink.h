// Links that ask the local desktop client to open a server object in its
// editor: a "tova://" link written to the client's local socket.
#pragma once

#include <string>

class dtpTOVAObjectRef;
class dtpContextID;
class dtpWorkspaceID;
class dtpTOVAPageItemDataHolder;

// True when a client accepted the link; false for an empty reference or when
// no client listens.
bool sendObjectLinkToClient(const dtpTOVAObjectRef& object, const dtpContextID& context,
                            const dtpWorkspaceID& workspace);
// The same for the object a page item shows, in its context and workspace.
bool sendObjectLinkToClient(const dtpTOVAPageItemDataHolder& holder);
// The link text (UTF-8) for an object, as sendObjectLinkToClient writes it.
std::string buildObjectLink(const dtpTOVAObjectRef& object, const dtpContextID& context,
                            const dtpWorkspaceID& workspace);
// Appends key and value ("&" first unless the link ends in "?"); an empty
// value appends nothing. Values are form-encoded: blank as "+", every other
// byte outside the unreserved set as %XX.
void appendLinkParameter(std::string& link, const char* key, const std::wstring& value);

// The client's socket: in the user's runtime folder ($XDG_RUNTIME_DIR, else
// $TMPDIR), else in /tmp with the user's ID in its name. A test may set its own
// (empty: the default again).
std::string getObjectLinkSocketPath();
void setObjectLinkSocketPath(const std::string& path);
