#pragma once
// The modifier: its channel list, reference numbering of the target nodes, the caches it
// keeps between evaluations and the state of the operations that run without an instance.
#include <cstdint>
#include <memory>
#include <vector>

#include "host/dialog_window.h"
#include "host/function_publishing.h"
#include "host/matrix3.h"
#include "host/modifier.h"
#include "host/painter.h"
#include "host/param_block.h"
#include "host/point3.h"
#include "host/tab.h"
#include "model/k_vane_local_data.h"
#include "model/owned_list.h"
#include "model/v_local_mesh_data.h"

inline constexpr Class_ID KELVANE_CLASS_ID{0x7E4D7747, 0xBA5FB623};

struct BlurEdge {
  int32_t a = 0, b = 0;
  bool operator==(const BlurEdge&) const = default;
};

class kelvane : public Modifier {
 public:
  int32_t numTargetRefs = 0;
  Tab<int32_t> targetRefCounts;
  IParamBlock2* pblock2 = nullptr;  // host reference 0, owned
  int32_t fullVertexCount = 0;
  OwnedList<kVaneLocalData> LDL;
  int32_t displayTransformsOn = 0;
  Tab<Matrix3> referenceFramesShown;
  Tab<Matrix3> currentFramesShown;
  Tab<Point3> positionsBefore, positionsAfter;
  Tab<int32_t> vertLimitArray;
  Tab<int32_t> facecToCalcSurfaceFor;
  int32_t limitToStackSelectionRequested = 0;
  Tab<double> edgeWeightA1, edgeWeightA2, edgeWeightB2, edgeWeightB1;
  // Paint state. The painter is the host's and outlives the modifier; it holds the
  // modifier as its canvas by reference, so it forgets the modifier when it goes.
  PainterInterface* painter = nullptr;
  Tab<INode*> paintNodes;
  int32_t paintChannelIndex = -1, paintTargetIndex = -1;
  int32_t displayChannelIndex = -1, displayTargetIndex = -1;
  int32_t paintTempDisplay = 0;
  int32_t paintingActive = 0;
  TimeValue paintTime = 0;
  Tab<float> paintBuffer;
  // n values of 1.0: the paint mask of every target not yet painted, one storage for all of
  // them (painting a mask takes a copy of its own first).
  SharedTab<float> UnpaintedMask(int n);
  // n values of one weight: the selection weights of every record whose mesh has no partial
  // selection, one storage for all of them (a write takes a copy of its own first). The
  // table of 1.0 is the unpainted masks' too.
  SharedTab<float> UniformWeights(int n, float value);
  // Blur state: the edge list is present when blurValence is not empty.
  Tab<int32_t> blurValence;
  Tab<BlurEdge> blurEdges;
  Tab<float> blurResult;
  std::unique_ptr<vLocalMeshData> modifierReferenceCopy;
  HWND rolloutWindow = nullptr;  // the open rollout, nullptr while none is open
  int32_t evaluatedFlag = 0;
  // The published interface "KelvaneOps", made on first request (script/).
  std::unique_ptr<FPMixinInterface> publishedInterface;
  // The painter canvas, made on first request (paint/).
  std::unique_ptr<IPainterCanvasInterface_V5> paintCanvas;

 private:
  // At most one table per value, of the count last asked for.
  std::vector<SharedTab<float>> uniformTables_;

 public:
  // Builds the parameter block from its description (params/) as host reference 0.
  kelvane();
  ~kelvane() override;
  kelvane(const kelvane&) = delete;
  kelvane& operator=(const kelvane&) = delete;

  Class_ID ClassID() const override { return KELVANE_CLASS_ID; }
  const wchar_t* GetClassName() const;

  // References: 0 is the parameter block, then every target in channel order.
  int NumRefs() override { return numTargetRefs + 1; }
  ReferenceTarget* GetReference(int i) override;
  void SetReference(int i, ReferenceTarget* rtarg) override;
  int TargetReferenceIndex(int channel, int position) const;
  // Rebuilds targetRefCounts and numTargetRefs from the lists; returns the channel count.
  int RecountTargetReferences();
  // Reference notifications reach the script user interface and the rollout (plugin/).
  // This and the other methods marked with a layer forward to that layer's function through
  // the installed KelvaneBehaviour (model/kelvane_behaviour.h).
  RefResult NotifyRefChanged(const Interval& changeInt, ReferenceTarget* hTarget, PartID& partID, RefMessage message,
                             bool propagate) override;

  int NumSubs() override { return 1; }
  Animatable* SubAnim(int i) override;
  const wchar_t* SubAnimName(int i) const;
  int NumParamBlocks() const { return 1; }
  IParamBlock2* GetParamBlock(int i) const { return i == 0 ? pblock2 : nullptr; }
  IParamBlock2* GetParamBlockByID(BlockID id) override;

  // Interfaces by number (the painter canvas, paint/) and by id (the published interface,
  // script/).
  void* GetInterface(unsigned long id) override;
  FPMixinInterface* GetInterface(Interface_ID id) override;

  // Editing in the command panel opens and closes the rollout (plugin/).
  void BeginEditParams(IObjParam* ip, unsigned long flags, Animatable* prev) override;
  void EndEditParams(IObjParam* ip, unsigned long flags, Animatable* next) override;
  // The rollout's Data Feedback counters; nothing while no rollout is open (plugin/).
  void RefreshDataFeedback();

  ReferenceTarget* Clone(RemapDir& remap) override;

  // Evaluation (eval/).
  void ModifyObject(TimeValue t, ModContext& mc, ObjectState* os, INode* node) override;
  Interval LocalValidity(TimeValue t) override;
  // What the evaluation reads and changes of the object.
  ChannelMask ChannelsUsed() override;
  ChannelMask ChannelsChanged() override;
  Class_ID InputType() override;

  // Viewport display (display/): the frames and vectors the last evaluation recorded, drawn
  // in the node's object space; the box it reports is empty, so the aids never enlarge the
  // object's bounds.
  int Display(TimeValue t, INode* inode, ViewExp* vpt, int flags, ModContext* mc) override;
  void GetWorldBoundBox(TimeValue t, INode* inode, ViewExp* vpt, Box3& box, ModContext* mc) override;

  // Scene persistence (model/modifier_persistence.cpp). Load keeps what it read before an
  // error and leaves the counts consistent with the lists; LoadLocalData hands the caller a
  // new record in *pld (the caller owns it) and copies it into modifierReferenceCopy.
  IOResult Save(ISave* isave) override;
  IOResult Load(ILoad* iload) override;
  IOResult SaveLocalData(ISave* isave, LocalModData* ld) override;
  IOResult LoadLocalData(ILoad* iload, LocalModData** pld) override;

  // The target at 1-based channel and target numbers, or nullptr when out of range.
  vLocalMeshData* TargetAt(int whichChannel, int whichTarget) const;
  kVaneLocalData* ChannelAt(int whichChannel) const;
};
