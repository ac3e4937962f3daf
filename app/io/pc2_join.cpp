/*
 * Joins PC2 parts into one cache in two passes. The first opens the parts in order and checks each
 * against the first part (vertex count, rate) and its predecessor (frames), so a mismatch throws
 * before the output is touched. The second writes one header with the summed sample count, then
 * copies the samples through a single buffer. The output is committed last, after the final sample
 * was written.
 */
#include "app/io/pc2_join.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "app/io/app_error.h"
#include "app/io/output_set.h"
#include "app/io/pc2_file.h"
#include "app/io/pc2_sample_file.h"

namespace fs = std::filesystem;

namespace {
// %g drops trailing zeros, so 12.0 prints as 12 and 12.5 as 12.5.
std::string FrameText(double frame) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", frame);
  return text;
}

// A part's last sample lies numSamples - 1 steps after its start: start 1, rate 0.5 and 5 samples
// end at frame 3.
double LastFrame(const PC2Header& h) { return h.startFrame + static_cast<double>(h.numSamples - 1) * h.sampleRate; }

std::string PartFrames(const PC2SampleFile& part) {
  const PC2Header& h = part.Header();
  return part.Name() + " (frames " + FrameText(h.startFrame) + " to " + FrameText(LastFrame(h)) + ")";
}

// Frames a hair apart from the expected one still follow on: a start frame is a float32.
bool SameFrame(double a, double b, double rate) { return std::fabs(a - b) <= 1e-4 * std::max(1.0, std::fabs(rate)); }

// The next part must hold the first part's vertex count and rate and start right after the previous part.
void CheckFollows(const PC2SampleFile& first, const PC2SampleFile& previous, const PC2SampleFile& next) {
  const PC2Header &f = first.Header(), &p = previous.Header(), &n = next.Header();
  if (n.numPoints != f.numPoints)
    throw AppError("cannot join " + next.Name() + ": it holds " + std::to_string(n.numPoints) + " vertices where " +
                   first.Name() + " holds " + std::to_string(f.numPoints));
  // The rates are compared exactly, since the joined header can hold one rate for the whole file.
  if (n.sampleRate != f.sampleRate)
    throw AppError("cannot join " + next.Name() + ": its sample rate is " + FrameText(n.sampleRate) + " where " + first.Name() +
                   "'s is " + FrameText(f.sampleRate));
  const double expected = LastFrame(p) + p.sampleRate;
  if (SameFrame(n.startFrame, expected, p.sampleRate)) return;
  const std::string parts = PartFrames(previous) + " and " + PartFrames(next);
  const double lastMissing = n.startFrame - p.sampleRate;
  // With rate 1 and frame 11 expected, a start at 12 reports frame 11 missing and a start at 15
  // reports frames 11 to 14. A start at 11.5 skips no whole step, so it falls through to the
  // message below.
  if (n.startFrame > expected && (lastMissing > expected || SameFrame(lastMissing, expected, p.sampleRate))) {
    const std::string missing = SameFrame(lastMissing, expected, p.sampleRate)
                                    ? "frame " + FrameText(expected) + " is missing"
                                    : "frames " + FrameText(expected) + " to " + FrameText(lastMissing) + " are missing";
    throw AppError("cannot join: a gap between " + parts + ": " + missing);
  }
  if (n.startFrame > expected)
    throw AppError("cannot join: " + parts + " do not follow on; the part after " + previous.Name() + " must start at frame " +
                   FrameText(expected));
  throw AppError("cannot join: " + parts + " overlap from frame " + FrameText(n.startFrame) + " to " +
                 FrameText(std::min(LastFrame(p), LastFrame(n))) + "; the part after " + previous.Name() +
                 " must start at frame " + FrameText(expected));
}
}  // namespace

void JoinPC2Files(const std::vector<fs::path>& parts, const fs::path& output) {
  if (parts.empty()) throw AppError("nothing to join: no PC2 parts given");
  // The reader can be neither copied nor moved, so the vector holds pointers. The files stay open
  // from their check until their samples are copied.
  std::vector<std::unique_ptr<PC2SampleFile>> files;
  for (const fs::path& part : parts) {
    files.push_back(std::make_unique<PC2SampleFile>(part));
    if (files.size() > 1) CheckFollows(*files.front(), *files[files.size() - 2], *files.back());
  }
  PointCacheData whole;
  whole.numPoints = files.front()->Header().numPoints;
  whole.startFrame = files.front()->Header().startFrame;
  whole.sampleRate = files.front()->Header().sampleRate;
  // Summed in 64 bits, because counts that each fit an int32 may together exceed it.
  int64_t samples = 0;
  for (const auto& file : files) samples += file->Header().numSamples;
  if (samples > INT32_MAX)
    throw AppError("cannot join: the parts hold " + std::to_string(samples) + " samples, more than a PC2 file can count");
  whole.numSamples = static_cast<int32_t>(samples);

  OutputSet outputs(parts);
  outputs.Claim(output);
  CreateOutputFolder(output);
  OutputFile& out = outputs.Open(output);
  // The header comes first and needs just the counts and rates; whole.points stays empty.
  out.Write(EncodePC2Header(whole));
  std::vector<uint8_t> sample;
  for (const auto& file : files)
    for (int s = 0; s < file->Header().numSamples; ++s) {
      // ReadBytes rather than Read, so that non-finite points are copied as they stand and not
      // turned into the origin.
      if (!file->ReadBytes(s, sample)) throw AppError("cannot read " + file->Name() + ": the file changed while it was read");
      out.Write(sample);
    }
  outputs.Commit();
}
