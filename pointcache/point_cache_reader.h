#pragma once
// Reading a target's point-cache file (pc2FileName) and sampling it at a playback
// position in 0..1: 0 is the first sample, 1 the last. The header's start frame and sample
// rate never pick a sample. Two modes: preloaded (the whole block in memory, four
// interpolation types) and per-sample (two seeks and 12-byte reads per vertex, linear).
//
// A file is usable when it holds the 32-byte header, positive point and sample counts and
// the whole N × S × 12-byte block (trailing bytes are ignored; the signature and version
// are not checked). Sizes are always checked against the file's real length before
// anything is allocated. A point with a NaN or infinite coordinate reads as (0, 0, 0), and
// no sample function returns a non-finite point.
#include "host/point3.h"
#include "model/v_local_mesh_data.h"

// Values of PC2InterpolationType; any other value samples without interpolation.
inline constexpr int kPC2Linear = 0;
inline constexpr int kPC2Hermite = 1;
inline constexpr int kPC2Bezier = 2;
inline constexpr int kPC2Cubic = 3;

// Reads the header into pc2NumPoints, pc2StartFrame, pc2SampleRate (the file's value, even
// when 0 or not finite: it is never used) and pc2NumSamples, and returns pc2NumPoints.
// -1 when the file cannot be opened; the target's samples are then released and the fields
// kept. A file that opens but is not usable sets all four fields to 0 and returns 0, so the
// caller's point-count check rejects it.
int ReadPC2Header(vLocalMeshData& target);

// Reads the header and the whole sample block in one read and stores them, with
// pc2SampleRate = 1.0; returns 1. -1 when the file cannot be opened (samples released) or
// is not usable, or the read or allocation fails; then nothing but that release changes.
int PreloadPC2(vLocalMeshData& target);

// Opens pc2File for per-sample reading unless it is open; 1 when it is open afterwards,
// else -1.
int OpenPC2(vLocalMeshData& target);
void ClosePC2(vLocalMeshData& target);

// Per-sample reading, linear between the two neighbouring samples. (0, 0, 0) when pc2File
// is closed, vertex is outside 0..pc2NumPoints-1 or pc2NumSamples < 1; a sample whose read
// fails (the file is shorter than its header) counts as (0, 0, 0).
Point3 SamplePC2File(vLocalMeshData& target, float position, int vertex);

// Sampling from the preloaded buffer with an interpolation type (kPC2Linear...). (0, 0, 0)
// when there is no buffer, vertex is outside 0..pc2NumPoints-1, or the buffer holds fewer
// than pc2NumPoints × pc2NumSamples points (a buffer adopted from another target). Hermite
// and Bezier need three samples and fall back to linear with two; every type returns the
// only sample of a one-sample cache. A result that overflows to a non-finite value is
// replaced by the lower sample P(F).
Point3 SamplePC2Preloaded(const vLocalMeshData& target, float position, int vertex, int interpolationType);

// Drops this target's hold on the preloaded buffer; other targets sharing it keep it.
// pc2ShareCount is the caller's bookkeeping and is not changed here.
void ReleasePC2Samples(vLocalMeshData& target);
