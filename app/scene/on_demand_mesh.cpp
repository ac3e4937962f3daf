#include "app/scene/on_demand_mesh.h"

#include <memory>
#include <string>
#include <utility>

#include "app/io/app_error.h"
#include "app/io/obj_reader.h"
#include "app/scene/mesh_builder.h"
#include "app/scene/mesh_selection.h"
#include "host/tri_object.h"

namespace {
// The node's mesh as the scene builder makes it for a node it holds; null, with the reason in
// error, when the file cannot be read or has another vertex count now.
std::unique_ptr<TriObject> BuildFromFile(const std::filesystem::path& obj, const std::optional<SelectionDescription>& selection,
                                         int vertexCount, std::string& error) {
  std::unique_ptr<TriObject> tri(CreateNewTriObject());
  try {
    PolyMeshData data = ReadObjFile(obj);
    if (data.NumVerts() != vertexCount) {
      error = obj.string() + ": " + std::to_string(data.NumVerts()) + " vertices now, not " + std::to_string(vertexCount) +
              " as when the scene was read";
      return nullptr;
    }
    tri->GetMesh() = BuildTriMesh(std::move(data));
  } catch (const AppError& e) {
    error = e.what();  // the host's callers take a failed conversion; no exception reaches them
    return nullptr;
  }
  if (selection) SelectTri(tri->GetMesh(), *selection);
  return tri;
}
}  // namespace

OnDemandMeshObject::OnDemandMeshObject(std::filesystem::path obj, std::optional<SelectionDescription> selection, int vertexCount)
    : obj_(std::move(obj)), selection_(std::move(selection)), vertexCount_(vertexCount) {}

bool OnDemandMeshObject::CanConvertToType(Class_ID obtype) const {
  return obtype == triObjectClassID || obtype == defObjectClassID || obtype == mapObjectClassID || obtype == polyObjectClassID;
}

Object* OnDemandMeshObject::ConvertToType(TimeValue t, Class_ID obtype) {
  if (!CanConvertToType(obtype)) return nullptr;
  std::string error;
  std::unique_ptr<TriObject> tri = BuildFromFile(obj_, selection_, vertexCount_, error);
  if (!tri) {
    if (!*readError_) *readError_ = error;
    return nullptr;
  }
  for (int c = 0; c < NUM_OBJ_CHANS; ++c) tri->SetChannelValidity(c, ChannelValidity(t, c));
  Object* converted = tri->ConvertToType(t, obtype);
  if (converted == tri.get()) return tri.release();
  return converted;  // a new object of its own; the triangle mesh it came from goes
}
