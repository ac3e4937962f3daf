#pragma once
// The passes of the frame rebuild over whole arrays of faces and vertices. Each pass is
// compiled three times: for the baseline x86-64 processor, for x86-64-v3 (AVX2) and for
// x86-64-v4 (AVX-512). The first call picks the widest build the processor can run. Every
// build rounds each operation as the source writes it (no fused multiply-add, no
// reassociation), so they all give the same bytes.
#include <cstdint>
#include <vector>

#include "host/dpoint3.h"
#include "host/matrix3.h"
#include "host/mesh.h"
#include "host/tab.h"

struct VertexCorners;

// The builds of the passes, each for a wider instruction set than the one before.
enum class FramePassesBuild { kBaseline, kV3, kV4 };
// The widest build this processor can run.
FramePassesBuild WidestFramePassesBuild();
// The build the passes run: the processor's widest, or the limit if that is narrower.
FramePassesBuild FramePassesBuildInUse();
// Runs the passes no wider than `build`; kV4 (the default) leaves the choice to the
// processor. For comparing the builds.
void LimitFramePasses(FramePassesBuild build);

// What the edge blend reads of one face: the normal and the two unit edges ê1 and ê2, all in
// double, and the corner angles. The edges are unit already and are not normalised again
// (doing so moved them by a rounding at most and cost two roots and six divisions a face).
struct BlendFace {
  DPoint3 normal, unit1, unit2;
  float angle[3];  // set only when corner angles were asked for
};

// One edge blend over the entries of vc: entry e gathers the corners vc lists for it, in
// face order, corner L reading the record of face L / 3 and weight slots a1[L], a2[L],
// b2[L], b1[L]. Face f of vc is mesh face faceIndex[f] (face f when faceIndex is null).
struct VertexBlend {
  const VertexCorners& vc;
  const int32_t* faceIndex;
  double* a1;
  double* a2;
  double* b2;
  double* b1;
  bool refill;      // compute the weights and store them, instead of reading them
  bool weighted;    // normals weighted by the corner angles
  bool square;      // square the frame (Orthogonalize exactly 1)
  bool hostSquare;  // square it with the host's Orthogonalize of the raw rows, not BuildTangentFrame
};
// Writes the inverse frame of entry e into both tables, sized to vc's entries beforehand.
// Each face's record is a function of the mesh alone, so the faces may be measured anew
// wherever it pays: the blend measures each block's faces just before the block reads them,
// while they are still in the cache, unless one block's faces spread too far apart or the
// blocks jump about the faces so much that they would measure many faces more than once.
void BlendVertexFrames(const Mesh& mesh, const VertexBlend& blend, Tab<Matrix3>& uTable, Tab<Matrix3>& vTable);

// How the blend measures its faces: as it chooses for the mesh, every face into one table
// first, or block by block into each thread's ring whatever the mesh. For comparing the two.
enum class FaceRecordPath { kChosen, kWholeTable, kWindows };
void ForceFaceRecordPath(FaceRecordPath path);
