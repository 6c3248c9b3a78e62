// Playback of the user actions of a recording: documents created from a
// flat plan, and drops onto a document. The document slot carries the
// document one drop opened on to the following drops.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

class dtpDocument;

// Replays the action of the instruction file (in the record folder) under
// its record number; an instruction that cannot be read replays nothing.
void replayRecordedAction(const std::string& fileName, std::int32_t number, std::unique_ptr<dtpDocument>& slot);
void replayCreateDocFromPlan(const std::string& parametersFile);
void replayDocumentAction(const std::string& parametersFile, std::unique_ptr<dtpDocument>& slot);
