#pragma once
// A saved modifier: one file, framed with the host's chunk streams, holding the modifier's
// own stream, each instance's local-data stream (its reference record) and the parameter
// block's assignments, which the host would save with the scene as the modifier's
// reference. Loading it lets a bake run from the cached shapes without reading the targets.
//
// Chunks (all top level inside 0x4B00):
//   0x4B00 archive
//     0x4B01 wide string "kelvane modifier archive 1"
//     0x4B02 wide string, JSON {"channels": n, "channelNames": [...], "parameters": [...]}
//     0x4B10 the modifier stream (kelvane::Save)
//     0x4B20 one per instance: 0x4B21 wide string node name, 0x4B22 local data stream
//   0x4BC6 four bytes: CRC-32 (app/io/crc32.h), little-endian, of every byte before these four
//          (the archive chunk and this chunk's own header, length field included)
//
// A file whose checksum is missing or does not match, or whose checksum chunk's header is
// not the writer's byte for byte, is refused before anything in it is read. Files saved
// before the checksum covered its own header end with chunk 0x4BC5 instead, whose CRC-32
// covers the bytes before it; they load with the same header check.
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/iload.h"

class kelvane;
class ModContext;
struct BuiltScene;

struct ModifierArchive {
  std::filesystem::path file;
  std::vector<uint8_t> bytes;
  int channelCount = 0;
  std::vector<std::string> channelNames;
  std::string headerText;                     // the header's JSON; its parameter record is read as it replays
  std::vector<std::string> referenceObjects;  // the nodes the record assigns to ReferenceObject
  std::vector<std::string> instanceNodes;     // nodes with saved local data, in file order
};

// The file's bytes for the modifier of a baked scene with every instance's local data.
// Throws AppError when the stream cannot be built.
std::vector<uint8_t> EncodeModifierArchive(const BuiltScene& built, const nlohmann::json& parameterRecord);

// The content followed by the checksum chunk over it: the last step of writing an archive.
std::vector<uint8_t> WithArchiveChecksum(std::vector<uint8_t> content);

// Reads and checks the archive's framing and header. Throws AppError for a missing file or
// anything that is not a well-formed archive.
ModifierArchive ReadModifierArchive(const std::filesystem::path& path);
// The same from the file's bytes; `name` prefixes the messages.
ModifierArchive ParseModifierArchive(std::vector<uint8_t> bytes, const std::filesystem::path& name);
// Loads the modifier stream into mod. Throws AppError when the stream reports an error.
void LoadArchivedModifier(const ModifierArchive& archive, kelvane& mod);
// Loads the saved local data of `node` into the context (replacing what it held); false
// when the archive has none for that node.
bool LoadArchivedLocalData(const ModifierArchive& archive, const std::string& node, kelvane& mod, ModContext& mc);
// Restores a built scene's fresh modifier from the archive: its stream, the parameter
// assignments (one list entry per saved channel; TargetList, which only mirrors target
// nodes for the script side, left out), LockCaching 1 so the saved shapes drive every
// evaluation, the channel names, and the reference data of every node it sits on. Throws
// AppError when the archive lacks a node's reference data.
void RestoreArchivedModifier(const ModifierArchive& archive, BuiltScene& built);
