/*
 * Runs the modifier on one incoming object and works out how long the result holds.
 * ModifyKelvaneObject picks a pipeline by the object's class, then gives the geometry channel the
 * interval from ComputeValidity. KelvaneLocalValidity answers from the same computation, so both
 * report the same dependencies outside editing.
 */
#include "eval/modify_object.h"

#include "eval/limited_pipeline.h"
#include "eval/pipeline_stages.h"
#include "host/node.h"
#include "host/poly_object.h"
#include "host/tri_object.h"
#include "model/kelvane.h"
#include "model/trace.h"
#include "params/param_ids.h"

namespace {
// Starts at FOREVER and only narrows: each parameter and target node can shorten the interval, so
// one animated input is enough to limit the whole result.
Interval ComputeValidity(const kelvane& mod, TimeValue t) {
  IParamBlock2* pblock2 = mod.pblock2;
  Interval valid = FOREVER;
  const int lists = pblock2->Count(param::WeightList);
  for (int i = 0; i < lists; ++i) {
    // The value read is thrown away; GetValue is called because it narrows valid to the span where
    // the parameter holds.
    float scratch = 0.0f;
    for (ParamID id :
         {param::WeightList, param::ProgressionCurve, param::ProgressionMaskOffset, param::ProgressionMaskMultiplier})
      pblock2->GetValue(id, t, scratch, valid, i);
  }
  for (int c = 0; c < mod.LDL.Count(); ++c) {
    kVaneLocalData* channel = mod.LDL[c];
    for (int k = 0; k < channel->ProgTargs.Count(); ++k) {
      vLocalMeshData* target = channel->ProgTargs[k];
      INode* node = target->targetNode;
      if (!node) continue;
      valid &= node->TMValidity(t);
      // With cacheMe at 0 the node's evaluated object and its transform interval count as well.
      // Other targets add only TMValidity, and their node is not evaluated here.
      if (target->cacheMe == 0) {
        const ObjectState& ws = node->EvalWorldState(t);
        if (ws.obj) valid &= ws.obj->ObjectValidity(t);
        valid &= ws.tmValid;
      }
    }
  }
  return valid;
}
}  // namespace

void ModifyKelvaneObject(kelvane& mod, TimeValue t, ModContext& mc, ObjectState* os, INode*) {
  IParamBlock2* pblock2 = mod.pblock2;
  const Tracer trace(pblock2->GetInt(param::DebugOn) == 1);
  mod.evaluatedFlag = 1;
  const int doVertLimit = pblock2->GetInt(param::DoVertLimit);
  mod.displayTransformsOn = pblock2->GetInt(param::DisplayReferenceTransforms);
  Object* obj = os->obj;
  if (obj && obj->IsSubClassOf(triObjectClassID)) {
    auto* tri = static_cast<TriObject*>(obj);
    // The vertex limit applies to triangle objects alone; a polygon object takes the same route
    // whatever doVertLimit holds.
    if (doVertLimit != 0) ModifyLimitedTriObject(mod, tri, t, mc);
    else ModifyTriObject(mod, tri, t, mc);
  } else if (obj && obj->IsSubClassOf(polyObjectClassID)) {
    ModifyPolyObject(mod, static_cast<PolyObject*>(obj), t, mc);
  }
  // Every other kind of object passes through unchanged, without a conversion.
  trace(L"Pre \n");
  if (obj) {
    // Both updates also run for objects no pipeline handled, so their geometry validity is
    // narrowed too.
    obj->UpdateValidity(TEXMAP_CHAN_NUM, obj->ChannelValidity(t, TOPO_CHAN_NUM));
    obj->UpdateValidity(GEOM_CHAN_NUM, ComputeValidity(mod, t));
  }
  mod.RefreshDataFeedback();
  trace(L"End mod \n");
}

Interval KelvaneLocalValidity(kelvane& mod, TimeValue t) {
  // Tested first, so no target node is evaluated while editing.
  if (mod.TestAFlag(A_MOD_BEING_EDITED)) return NEVER;
  return ComputeValidity(mod, t);
}
