// Shared by the graphics sources: the handlers that the one graphics command
// runs by class, and the link helpers the import needs. Not for plug-ins.
#pragma once

#include "host/graphics/Images.h"

namespace host::graphics {

// The command being run: its database, item list (in and out) and data.
struct GCtx {
    ICommand& cmd;
    IDataBase* db;
    UIDList& items;
    const GraphicsCmdSpec& spec;
};
bool Fail(ErrorCode code, const char* why);

bool DoImport(GCtx& c);
bool DoPlaceInFrame(GCtx& c);
bool DoRemoveFromHierarchy(GCtx& c);
bool DoSendToBack(GCtx& c);
bool DoSetStroke(GCtx& c);
bool DoRelink(GCtx& c);
bool DoUpdateLink(GCtx& c);
bool DoAddAdornment(GCtx& c);
bool DoRemoveAdornment(GCtx& c);
bool DoAddPDFPreset(GCtx& c);

// Links: a new link (and its resource) from an item to a file URI, made
// inside the running command; the file's image data read anew into an image.
UID NewLink(IDataBase* db, UID item, const std::string& uri);
// The same with the file's modification time already known.
UID NewLink(IDataBase* db, UID item, const std::string& uri, std::int64_t stamp);
bool LoadImageInfo(const IDFile& file, ImageInfo& info, ErrorCode& code, std::string& error);
// Sets an image's data and sizes its inner bounds to the pixels at the
// file's resolution, keeping its centre.
void ApplyImageInfo(IDataBase* db, UID image, const ImageInfo& info);

// Reads a whole file up to a cap; false when it is missing or larger. With
// `stamp`, also the file's modification time as it was read.
bool ReadCapped(const IDFile& file, std::vector<std::uint8_t>& bytes, std::int64_t cap,
                std::int64_t* stamp = nullptr);

}  // namespace host::graphics
