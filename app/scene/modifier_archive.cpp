/*
 * Writes a modifier to a checksummed chunk file and restores it from there. Encoding nests the
 * header, the modifier stream and one chunk per instance in the archive chunk, then appends the
 * checksum. Parsing verifies and removes that checksum before it walks the chunks, and keeps the
 * raw bytes, because each later load walks them again with a fresh stream. RestoreArchivedModifier
 * runs the loads in the order they depend on each other: modifier stream, channel lists,
 * parameters, local data.
 */
#include "app/scene/modifier_archive.h"

#include <algorithm>
#include <functional>

#include "app/io/app_error.h"
#include "app/io/binary_file.h"
#include "app/io/crc32.h"
#include "app/io/json_text.h"
#include "app/scene/built_scene.h"
#include "app/scene/channel_lists.h"
#include "host/chunk_framing.h"
#include "host/isave.h"
#include "host/stream_file.h"
#include "host/wstr.h"
#include "model/kelvane.h"

using nlohmann::json;
namespace fs = std::filesystem;

namespace {
constexpr USHORT kArchiveChunk = 0x4B00;
constexpr USHORT kIdentityChunk = 0x4B01;
constexpr USHORT kHeaderChunk = 0x4B02;
constexpr USHORT kModifierChunk = 0x4B10;
constexpr USHORT kInstanceChunk = 0x4B20;
constexpr USHORT kInstanceNodeChunk = 0x4B21;
constexpr USHORT kLocalDataChunk = 0x4B22;
constexpr USHORT kChecksumChunk = 0x4BC6;
constexpr USHORT kContentChecksumChunk = 0x4BC5;  // files saved before the CRC covered its chunk's header
// Compared as a whole when parsing, so a change to any character makes existing files unreadable.
constexpr const wchar_t* kIdentity = L"kelvane modifier archive 1";

void WriteStringChunk(ISave& s, USHORT id, const std::wstring& text) {
  s.BeginChunk(id);
  s.WriteWString(text.c_str());
  s.EndChunk();
}

[[noreturn]] void Corrupt(const ModifierArchive& a, const std::string& what) {
  throw AppError(a.file.string() + ": not a valid kelvane archive: " + what);
}

// Opens the archive chunk of a fresh stream over the bytes and calls visit for each child.
template <typename Visit>
void WalkArchive(const ModifierArchive& a, Visit visit) {
  ILoad load(a.bytes.data(), a.bytes.size());
  if (load.OpenChunk() != IO_OK || load.CurChunkID() != kArchiveChunk) Corrupt(a, "no archive chunk");
  IOResult r;
  while ((r = load.OpenChunk()) == IO_OK) {
    // The visitor may leave a chunk partly read, but must close what it opened inside it.
    // Returning true ends the walk once this chunk is closed.
    const bool stop = visit(load);
    load.CloseChunk();
    if (stop) return;
  }
  // The loop also ends at the normal end of the chunks; only IO_ERROR means damage.
  if (r == IO_ERROR) Corrupt(a, "broken chunk framing");
}

// The last chunk of the file and its CRC-32, little-endian, as its last four bytes.
std::vector<uint8_t> ChecksumChunk(USHORT id, uint32_t crc) {
  // A stream of its own gives the chunk the host's framing. The header does not depend on crc, so
  // callers can build the chunk with 0 just to get its header bytes.
  ISave save;
  save.BeginChunk(id);
  const uint8_t le[4] = {static_cast<uint8_t>(crc), static_cast<uint8_t>(crc >> 8), static_cast<uint8_t>(crc >> 16),
                         static_cast<uint8_t>(crc >> 24)};
  ULONG written = 0;
  save.Write(le, sizeof le, &written);
  save.EndChunk();
  return save.Bytes();
}

// Checks the trailing checksum and drops it, so the walks below see the archive chunk
// alone. The chunk's header must be the writer's byte for byte (its length field carries a
// container bit that no framing check would miss), and the CRC-32 covers every byte before
// its own four: those of the checksum chunk's header too, or, in files saved before the
// checksum covered its header, the bytes before the chunk.
void StripChecksum(ModifierArchive& a) {
  static const std::vector<uint8_t> current = ChecksumChunk(kChecksumChunk, 0);
  static const std::vector<uint8_t> older = ChecksumChunk(kContentChecksumChunk, 0);
  const size_t trailerBytes = current.size();
  // Without this test the unsigned subtraction below would wrap for a short file.
  if (a.bytes.size() < trailerBytes) Corrupt(a, "too short to hold a checksum");
  const size_t content = a.bytes.size() - trailerBytes;
  const uint8_t* trailer = a.bytes.data() + content;
  const auto headerOf = [trailer](const std::vector<uint8_t>& form) {
    return std::equal(form.begin(), form.begin() + kChunkHeaderBytes, trailer);
  };
  // The two forms differ in how far the CRC reaches: up to the four CRC bytes for the current one,
  // up to the start of the chunk for the older one.
  size_t covered = 0;
  if (headerOf(current)) covered = content + kChunkHeaderBytes;
  else if (headerOf(older)) covered = content;
  else Corrupt(a, "no checksum at its end (damaged, cut short, or saved by an older kelvane)");
  const uint8_t* le = trailer + kChunkHeaderBytes;
  // The lowest byte comes first: 78 56 34 12 reads as 0x12345678.
  const uint32_t stored = le[0] | uint32_t{le[1]} << 8 | uint32_t{le[2]} << 16 | uint32_t{le[3]} << 24;
  if (stored != Crc32(std::span<const uint8_t>(a.bytes.data(), covered)))
    Corrupt(a, "the checksum does not match its content (the file is damaged)");
  a.bytes.resize(content);
}

// The header's JSON with every entry of its "parameters" array handed to `entry`, with its
// position, as it completes, and then dropped: a saved record may hold millions of
// assignments, which so stand in memory one at a time.
json HeaderWithout(const std::string& text, const std::function<void(const json&, size_t)>& entry) {
  bool inParameters = false;
  size_t index = 0;
  return ParseJsonText(text, "header", [&](int depth, json::parse_event_t event, json& parsed) {
    using E = json::parse_event_t;
    // Top-level keys arrive at depth 1, so a "parameters" key nested inside an entry leaves the
    // flag alone.
    if (depth == 1 && event == E::key) inParameters = parsed == "parameters";
    // An entry completes at depth 2, whether it is an object, an array or a plain value. Anything
    // deeper is kept, because it belongs to an entry still being built.
    if (!inParameters || depth != 2 || (event != E::object_end && event != E::array_end && event != E::value)) return true;
    entry(parsed, index++);
    // Returning false drops the entry, so "parameters" remains as an empty array that the caller
    // can still check for.
    return false;
  });
}

// Reads the instance chunk's node name, leaving the stream inside the instance chunk.
std::wstring InstanceNode(ILoad& load) {
  std::wstring name;
  // The name has to be the first child. If there is no child, or it is another kind of chunk, the
  // name comes back empty.
  if (load.OpenChunk() != IO_OK) return name;
  if (load.CurChunkID() == kInstanceNodeChunk) load.ReadWStringChunk(name);
  load.CloseChunk();
  return name;
}
}  // namespace

std::vector<uint8_t> EncodeModifierArchive(const BuiltScene& built, const json& parameterRecord) {
  ISave save;
  save.BeginChunk(kArchiveChunk);
  WriteStringChunk(save, kIdentityChunk, kIdentity);
  const json header = {
      {"channels", built.modifier->LDL.Count()}, {"channelNames", built.channelNames}, {"parameters", parameterRecord}};
  WriteStringChunk(save, kHeaderChunk, FromUtf8(header.dump()));
  save.BeginChunk(kModifierChunk);
  if (built.modifier->Save(&save) != IO_OK) throw AppError("cannot save the modifier: its stream reported an error");
  save.EndChunk();
  for (const ModifiedNode& m : built.modified) {
    ModContext* mc = built.ContextOf(m.node);
    // A node without a context gets no instance chunk; RestoreArchivedModifier skips such nodes as
    // well.
    if (!mc) continue;
    save.BeginChunk(kInstanceChunk);
    // The name goes before the data because the reader decides by name whether to load what
    // follows.
    WriteStringChunk(save, kInstanceNodeChunk, FromUtf8(m.name));
    save.BeginChunk(kLocalDataChunk);
    if (built.modifier->SaveLocalData(&save, mc->localData) != IO_OK)
      throw AppError("cannot save the reference data of '" + m.name + "'");
    save.EndChunk();
    save.EndChunk();
  }
  save.EndChunk();
  if (!save.Complete()) throw AppError("cannot save the modifier: its stream is incomplete");
  return WithArchiveChecksum(save.Bytes());
}

// The CRC covers its own chunk's header, so the header is appended first, the CRC is taken over
// content plus header, and only then are the four CRC bytes added. StripChecksum relies on the
// same coverage.
std::vector<uint8_t> WithArchiveChecksum(std::vector<uint8_t> content) {
  const std::vector<uint8_t> header = ChecksumChunk(kChecksumChunk, 0);
  content.insert(content.end(), header.begin(), header.begin() + kChunkHeaderBytes);
  const std::vector<uint8_t> trailer = ChecksumChunk(kChecksumChunk, Crc32(content));
  content.insert(content.end(), trailer.begin() + kChunkHeaderBytes, trailer.end());
  return content;
}

ModifierArchive ReadModifierArchive(const fs::path& path) {
  return ParseModifierArchive(ReadWholeFile(path, kMaxStreamFileBytes), path);
}

ModifierArchive ParseModifierArchive(std::vector<uint8_t> bytes, const fs::path& name) {
  ModifierArchive a;
  a.file = name;
  // Keep the bytes; each load walks a fresh stream over them.
  a.bytes = std::move(bytes);
  // This must come before the walk: nothing is interpreted until the CRC matches, and the walk
  // then ends at the archive chunk.
  StripChecksum(a);
  // The three required chunks may come in any order, and chunks with other ids are skipped. The
  // flags turn an absent one into an error after the walk.
  bool identified = false, headed = false, modifier = false;
  WalkArchive(a, [&](ILoad& load) {
    std::wstring text;
    switch (load.CurChunkID()) {
      case kIdentityChunk: identified = load.ReadWStringChunk(text) == IO_OK && text == kIdentity; break;
      case kHeaderChunk: {
        if (load.ReadWStringChunk(text) != IO_OK) Corrupt(a, "unreadable header");
        a.headerText = ToUtf8(text);
        // Frees the wide copy before the JSON is parsed, since the header can be very large.
        std::wstring().swap(text);
        json header;
        try {
          // The entries are not kept, so the reference objects are gathered during this pass.
          // Records that assign null are passed over.
          header = HeaderWithout(a.headerText, [&a](const json& record, size_t) {
            if (record.is_object() && record.contains("name") && record["name"] == "ReferenceObject" &&
                record.contains("value") && record["value"].is_string())
              a.referenceObjects.push_back(record["value"].get<std::string>());
          });
        } catch (const AppError& e) {
          // Parse errors are thrown again with the file's name in front.
          Corrupt(a, e.what());
        }
        if (!header.is_object() || !header.contains("channels") || !header["channels"].is_number_integer() ||
            !header.contains("parameters") || !header["parameters"].is_array())
          Corrupt(a, "malformed header");
        a.channelCount = header["channels"].get<int>();
        // A name that is not a string becomes an empty one, so the names after it keep their
        // channel index.
        if (header.contains("channelNames") && header["channelNames"].is_array())
          for (const json& n : header["channelNames"]) a.channelNames.push_back(n.is_string() ? n.get<std::string>() : "");
        headed = true;
        break;
      }
      // Only its presence is noted here; LoadArchivedModifier reads the stream.
      case kModifierChunk: modifier = true; break;
      case kInstanceChunk: a.instanceNodes.push_back(ToUtf8(InstanceNode(load))); break;
      default: break;
    }
    return false;
  });
  if (!identified) Corrupt(a, "missing or wrong identity");
  if (!headed) Corrupt(a, "missing header");
  if (!modifier) Corrupt(a, "missing modifier stream");
  return a;
}

void LoadArchivedModifier(const ModifierArchive& a, kelvane& mod) {
  // Starting from IO_ERROR makes an archive without a modifier chunk fail like a stream that
  // reports an error.
  IOResult result = IO_ERROR;
  WalkArchive(a, [&](ILoad& load) {
    if (load.CurChunkID() != kModifierChunk) return false;
    result = mod.Load(&load);
    return true;
  });
  if (result != IO_OK) Corrupt(a, "the modifier stream reported an error");
}

bool LoadArchivedLocalData(const ModifierArchive& a, const std::string& node, kelvane& mod, ModContext& mc) {
  bool found = false;
  WalkArchive(a, [&](ILoad& load) {
    // InstanceNode leaves the stream just past the name, so the next chunk opened should be the
    // local data. Another node's instance returns false and the walk goes on; the first match ends
    // it.
    if (load.CurChunkID() != kInstanceChunk || ToUtf8(InstanceNode(load)) != node) return false;
    if (load.OpenChunk() != IO_OK || load.CurChunkID() != kLocalDataChunk) Corrupt(a, "instance without local data");
    LocalModData* data = nullptr;
    const IOResult r = mod.LoadLocalData(&load, &data);
    load.CloseChunk();
    if (r != IO_OK) {
      // Load may have allocated data before it failed, and Corrupt does not return, so the data is
      // freed first.
      delete data;
      Corrupt(a, "the local data of '" + node + "' reported an error");
    }
    // The old data is deleted only after a successful load, so a failed one leaves the context as
    // it was.
    delete mc.localData;
    mc.localData = data;
    found = true;
    return true;
  });
  return found;
}

void RestoreArchivedModifier(const ModifierArchive& archive, BuiltScene& built) {
  LoadArchivedModifier(archive, *built.modifier);
  // The channel count is known once the modifier stream is loaded, and Replay checks each entry
  // against the list lengths, so the lists are sized between the two.
  SizeChannelLists(*built.modifier->pblock2, built.modifier->LDL.Count());
  // The index also counts the skipped TargetList records, so error messages give the position in
  // the saved array. Malformed records are passed on, so that Replay rejects them.
  HeaderWithout(archive.headerText, [&](const json& r, size_t index) {
    if (!r.is_object() || !r.contains("name") || r["name"] != "TargetList") built.params->Replay(r, index, archive.file.string());
  });
  // Set after the replay so that a recorded LockCaching value cannot override it.
  built.params->Set("LockCaching", 1, archive.file.string());
  built.channelNames = archive.channelNames;
  for (const ModifiedNode& m : built.modified) {
    ModContext* mc = built.ContextOf(m.node);
    if (mc && !LoadArchivedLocalData(archive, m.name, *built.modifier, *mc))
      throw AppError(archive.file.string() + ": no saved reference data for node '" + m.name + "'");
  }
}
