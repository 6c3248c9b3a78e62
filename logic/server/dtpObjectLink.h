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
// value appends nothing. A blank in the value becomes "+"; "&", "#", "%" and
// "+" are written as %XX, so that a value cannot end early or change; all
// else stays.
void appendLinkParameter(std::string& link, const char* key, const std::wstring& value);

// The client's socket, "/var/tmp/orvik-TovaRemoteURLConnection"; a link goes
// there only when the socket belongs to this user. A test may set its own
// (empty: the default again), or name it in $QUILLON_OBJECT_LINK_SOCKET for a
// loaded plug-in.
std::string getObjectLinkSocketPath();
void setObjectLinkSocketPath(const std::string& path);
