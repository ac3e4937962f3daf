// Stages 5 and 6: the morph blur and the write-back of the accumulated offsets.
#include <algorithm>
#include <array>

#include "eval/inverse_frame_offsets.h"
#include "eval/object_space_passes.h"
#include "eval/pipeline_stages.h"
#include "host/mn_mesh.h"
#include "host/parallel.h"
#include "host/tri_object.h"
#include "paint/mask_blur.h"
#include "paint/paint_mask_colours.h"
#include "params/param_ids.h"

namespace {

// A limited view blurs over the edges of the whole incoming mesh, with every vertex it does
// not cover counting as unmoved: the listed vertices get what the full pipeline would give
// them if the morph acted on them alone. It costs a pass over the whole mesh.
void BlurListed(TriEvaluation& ev, int axis, int steps, float multiplier) {
  const VertexView& view = ev.view;
  Tab<float> component;
  component.SetCount(view.FullCount());
  component.Fill(0.0f);
  for (int k = 0; k < ev.N; ++k)
    if (!view.Repeats(k)) component[view.Vertex(k)] = ev.offsets[k][axis];
  BlurScalarsTri(ev.mod, *ev.incoming, component, steps, multiplier);
  const Tab<float>& blurred = ev.mod.blurResult;
  for (int k = 0; k < ev.N; ++k)
    if (view.Vertex(k) < blurred.Count()) ev.offsets[k][axis] = blurred[view.Vertex(k)];
}

}  // namespace

void MorphBlurStage(TriEvaluation& ev) {
  ev.trace(L"about to set values\n");
  IParamBlock2& pb = *ev.mod.pblock2;
  ev.morphUVDominance = pb.GetInt(param::MorphUVDominance);
  // No channel ran: there is nothing to blur, and a blur of zero offsets stays zero.
  if (pb.GetInt(param::DoMorphBlur) == 0 || !ev.accumulating) return;
  const int steps = pb.GetInt(param::MorphBlurSteps);
  const float multiplier = pb.GetFloat(param::MorphBlurMult);
  Tab<float> component;
  component.SetCount(ev.N);
  for (int axis = 0; axis < 3; ++axis) {
    if (ev.view.Limited()) {
      BlurListed(ev, axis, steps, multiplier);
      continue;
    }
    for (int k = 0; k < ev.N; ++k) component[k] = ev.offsets[k][axis];
    if (ev.poly) BlurScalarsPoly(ev.mod, *ev.poly, component, steps, multiplier);
    else BlurScalarsTri(ev.mod, *ev.incoming, component, steps, multiplier);
    const Tab<float>& blurred = ev.mod.blurResult;
    const int n = std::min(ev.N, blurred.Count());
    for (int k = 0; k < n; ++k) ev.offsets[k][axis] = blurred[k];
  }
}

namespace {

// The offsets of a run of entries carried out of their frames at once, so that the frames
// can be inverted several at a time; small enough to live on the stack of each worker.
constexpr int kCarriedBlock = 256;
using CarriedBlock = std::array<Point3, kCarriedBlock>;

// The polygon mesh's vertices move; the positions before and after are kept for display,
// also where no offset reaches (no channel ran, or a shorter stack table).
void WriteBackPoly(TriEvaluation& ev, const Tab<Matrix3>& stack) {
  MNMesh& mm = *ev.poly;
  kelvane& m = ev.mod;
  m.positionsBefore.SetCount(ev.N);
  m.positionsAfter.SetCount(ev.N);
  const int shown = std::min(ev.N, mm.VNum());
  const int moved = std::min({shown, ev.OffsetCount(), ev.stackIsIdentity ? ev.N : stack.Count()});
  MNVert* verts = mm.v.data();  // taken once, before the threads write
  ParallelFor(0, shown, [&](int lo, int hi) {
    CarriedBlock carried;
    for (int start = lo; start < hi; start += kCarriedBlock) {
      const int count = std::min(kCarriedBlock, hi - start);
      const int carriedCount = ev.stackIsIdentity ? 0 : std::clamp(moved - start, 0, count);
      if (carriedCount > 0)
        CarryThroughInverseFrames(ev.offsets.data() + start, stack.data() + start, carriedCount, carried.data());
      for (int i = 0; i < count; ++i) {
        const int k = start + i;
        Point3& p = verts[k].p;
        m.positionsBefore[k] = p;
        const Point3 d = k < moved ? ev.offsets[k] : Point3(0, 0, 0);
        if (LengthSquared(d) != 0.0f) p += ev.stackIsIdentity ? d : carried[i];
        m.positionsAfter[k] = p;
      }
    }
  });
}

// The triangle pipeline keeps the positions for display only while the frame display is
// on, outside the write-back loop; entry k is the view's vertex k, like the frames.
void RecordTriPositions(TriEvaluation& ev, Tab<Point3>& positions) {
  const int n = ev.view.Limited() ? ev.N : std::min(ev.N, ev.incoming->getNumVerts());
  positions.SetCount(ev.N);
  for (int k = 0; k < n; ++k) positions[k] = ev.incoming->verts[ev.view.Vertex(k)];
}

// Entries [0, n) move the triangle mesh's vertices by their offsets carried out of the stack
// frames. A repeated entry of a limited view never writes, so each vertex moves once.
void MoveTriVertices(TriEvaluation& ev, const Tab<Matrix3>& stack, int n) {
  if (n <= 0) return;                         // nothing moves: the positions stay a copy of the base's
  Point3* verts = ev.incoming->verts.data();  // taken once, before the threads write
  if (ev.stackIsIdentity && !ev.view.Limited()) {
    ParallelFor(0, n, [&](int lo, int hi) { AddMovingOffsets(ev.offsets.data(), lo, hi, verts); });
    return;
  }
  if (ev.stackIsIdentity) {
    ParallelForEach(0, n, [&](int k) {
      const Point3& d = ev.offsets[k];
      if (!ev.view.Repeats(k) && LengthSquared(d) != 0.0f) verts[ev.view.Vertex(k)] += d;
    });
    return;
  }
  ParallelFor(0, n, [&](int lo, int hi) {
    CarriedBlock carried;
    for (int start = lo; start < hi; start += kCarriedBlock) {
      const int count = std::min(kCarriedBlock, hi - start);
      CarryThroughInverseFrames(ev.offsets.data() + start, stack.data() + start, count, carried.data());
      for (int i = 0; i < count; ++i) {
        const int k = start + i;
        if (!ev.view.Repeats(k) && LengthSquared(ev.offsets[k]) != 0.0f) verts[ev.view.Vertex(k)] += carried[i];
      }
    }
  });
}

}  // namespace

void WriteBackStage(TriEvaluation& ev) {
  const Tab<Matrix3>& stack = ev.morphUVDominance == 0 ? ev.stackU : ev.StackV();
  if (ev.poly) {
    WriteBackPoly(ev, stack);
  } else {
    const bool record = ev.mod.displayTransformsOn == 1;
    if (record) RecordTriPositions(ev, ev.mod.positionsBefore);
    const Mesh& mesh = *ev.incoming;
    // A limited view's entries all lie inside the mesh, however many there are.
    const int meshEntries = ev.view.Limited() ? ev.N : mesh.getNumVerts();
    const int n = std::min({ev.N, meshEntries, ev.OffsetCount(), ev.stackIsIdentity ? ev.N : stack.Count()});
    MoveTriVertices(ev, stack, n);
    if (record) RecordTriPositions(ev, ev.mod.positionsAfter);
  }
  if (ev.poly) ShowPaintMask(ev.mod, *ev.poly, ev.t);
  else ShowPaintMask(ev.mod, *ev.incoming, ev.t);
  ev.trace(L"ended mod\n");
}
