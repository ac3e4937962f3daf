#pragma once
// A node's triangle mesh that the scene does not hold. The object keeps where the mesh comes
// from (its OBJ file and selection) and builds a triangle-mesh object from them each time it
// is converted; the caller deletes that object when done, as with any conversion. A target
// node is read when the modifier caches it and rarely again, so holding its mesh for a whole
// bake would cost several times what the cache itself costs.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/scene/scene_description.h"
#include "host/object.h"

inline constexpr Class_ID onDemandMeshClassID{0x4b760001, 0x0001};

class OnDemandMeshObject : public Object {
 public:
  OnDemandMeshObject(std::filesystem::path obj, std::optional<SelectionDescription> selection, int vertexCount);

  Class_ID ClassID() const override { return onDemandMeshClassID; }
  // What a triangle-mesh object converts to: itself and a polygon mesh.
  bool CanConvertToType(Class_ID obtype) const override;
  // A new object built from the file, or nullptr when the file no longer reads as a mesh
  // of the vertex count the scene was built with; ReadError then says why.
  Object* ConvertToType(TimeValue t, Class_ID obtype) override;
  Object* CloneObject() const override { return new OnDemandMeshObject(*this); }

  // The first conversion that failed, e.g. "cannot read a.obj: No such file or directory".
  // The modifier only learns that the target did not convert and leaves it out, so whoever
  // owns the scene asks here to fail instead of writing a result without it. Clones share it.
  const std::optional<std::string>& ReadError() const { return *readError_; }

 private:
  std::filesystem::path obj_;
  std::optional<SelectionDescription> selection_;
  int vertexCount_;
  std::shared_ptr<std::optional<std::string>> readError_ = std::make_shared<std::optional<std::string>>();
};
