/*
 * Shows a paint mask as vertex colours on a triangle or polygon mesh. Both ShowPaintMask overloads
 * first ask PaintMaskShown, then prepare one colour per vertex, and ColourByMask fills these from
 * the display target's mask. A mask of another length is not used.
 */
#include "paint/paint_mask_colours.h"

#include <algorithm>

#include "params/param_ids.h"

namespace {
float Unit(float v) { return std::clamp(v, 0.0f, 1.0f); }

// The mask to colour by, when it has one value per vertex.
const Tab<float>* FittingMask(const kelvane& mod, int vertexCount) {
  const vLocalMeshData* target = mod.TargetAt(mod.displayChannelIndex, mod.displayTargetIndex);
  return target && target->paintMask.Count() == vertexCount ? &target->paintMask.tab() : nullptr;
}

void ColourByMask(const kelvane& mod, Point3* colours, int vertexCount) {
  const Tab<float>* mask = FittingMask(mod, vertexCount);
  if (!mask || !colours) return;
  const bool ramp = mod.pblock2->GetInt(param::ColorPaintDisplay) == 1;
  for (int k = 0; k < vertexCount; ++k) colours[k] = PaintMaskColour((*mask)[k], ramp);
}
}  // namespace

// Without the ramp the value becomes a grey, unclamped. With it, 0 gives (0, 0, 0.5), 0.5 gives
// (1, 0, 0), 0.75 gives (1, 0.5, 0) and 1 gives (1, 1, 0): dark blue through red to yellow.
Point3 PaintMaskColour(float v, bool ramp) {
  if (!ramp) return {v, v, v};
  return {Unit(2.0f * v), Unit(2.0f * v - 1.0f), Unit(0.5f - v)};
}

bool PaintMaskShown(const kelvane& mod, TimeValue t) {
  // The temporary display wins over both the painting state and the DisplayPaint parameter.
  if (mod.paintTempDisplay == 1) return true;
  if (mod.paintingActive != 1 || !mod.pblock2) return false;
  // Starts at 1, so a failed read shows the mask.
  int displayPaint = 1;
  Interval valid = FOREVER;
  mod.pblock2->GetValue(param::DisplayPaint, t, displayPaint, valid);
  return displayPaint == 1;
}

void ShowPaintMask(kelvane& mod, Mesh& mesh, TimeValue t) {
  if (!PaintMaskShown(mod, t)) return;
  const int nv = mesh.getNumVerts(), nf = mesh.getNumFaces();
  mesh.setNumVertCol(nv);
  mesh.setNumVCFaces(nf);
  Point3* colours = mesh.vertCol();
  // White is what remains when no mask fits.
  for (int k = 0; k < nv; ++k) colours[k] = Point3(1.0f, 1.0f, 1.0f);
  TVFace* colourFaces = mesh.vcFace();
  // Colour faces reuse the mesh's vertex indices, so colour k belongs to vertex k, as ColourByMask
  // assumes.
  for (int f = 0; f < nf; ++f) colourFaces[f].setTVerts(mesh.faces[f].v[0], mesh.faces[f].v[1], mesh.faces[f].v[2]);
  ColourByMask(mod, colours, nv);
}

void ShowPaintMask(kelvane& mod, MNMesh& mesh, TimeValue t) {
  if (!PaintMaskShown(mod, t)) return;
  if (mesh.MNum() == 0) mesh.SetMapNum(1);
  // ColourByMask writes one entry per mesh vertex, so map 0 must be active with exactly that many
  // vertices first.
  if (!mesh.MapActive(0) || mesh.M(0)->VNum() != mesh.VNum()) mesh.InitMap(0);
  ColourByMask(mod, mesh.M(0)->v.data(), mesh.VNum());
}
