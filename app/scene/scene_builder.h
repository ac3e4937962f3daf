#pragma once
// Builds the host scene a scene file describes, as the host's user would: nodes from OBJ
// files with their animations, transforms and selections; the modifier on its nodes; the
// channels and targets through the published functions; the parameter block kept in step
// with the channel list; the parameters; then the raw published-function calls in order.
//
// With an archive (--load) the modifier, its parameters and its instances' reference data
// come from the archive instead: channels, targets, parameters and calls of the scene file
// are not applied, and only the nodes the modifier sits on (and node parameters name) are
// read.
#include "app/scene/built_scene.h"
#include "app/scene/modifier_archive.h"
#include "app/scene/scene_description.h"
#include "host/class_desc.h"

// Whether the scene holds the meshes of the nodes the scene names only as targets. A bake
// reads such a node once, when the modifier caches it, so it may leave the mesh in its file
// and build it whenever the node is converted; anyone reading those nodes' objects directly
// (a session that edits or lists nodes) needs them held.
enum class TargetMeshes { kHeld, kBuiltOnDemand };

// The modifier is created as the host creates it, through its class descriptor
// (modifierClass, or the library's own class 0 when null).
//
// Throws AppError for anything that does not fit: unknown names, a file that cannot be
// read, vertex counts that differ from the mesh the modifier sits on.
BuiltScene BuildScene(const SceneDescription& description, const ModifierArchive* archive = nullptr,
                      ClassDesc* modifierClass = nullptr, TargetMeshes targetMeshes = TargetMeshes::kHeld);

// A new modifier from the class descriptor's Create; AppError when it makes something else.
kelvane* CreateModifier(ClassDesc& modifierClass);
