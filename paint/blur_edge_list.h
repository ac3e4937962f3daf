#pragma once
// Builders of the modifier's blur edge list (blurValence, blurEdges): the edges that
// smoothing walks and, per vertex, the divisor of its neighbour sum. Each builder replaces
// the whole list.
#include "host/mesh.h"
#include "host/mn_mesh.h"
#include "host/node.h"
#include "model/kelvane.h"

// Every edge of the polygon mesh, in its edge order; valence = edges at the vertex. Traces
// "BuildBlurEdgeList poly\n" always. A mesh whose edges are not filled in is read through a
// filled-in copy.
void BuildBlurEdgeListPoly(kelvane& mod, const MNMesh& mesh);
// The same, without the trace line.
void FillBlurEdgeListFromPoly(kelvane& mod, const MNMesh& mesh);

// The edges of the triangle mesh that no face hides, in adjacent-edge-list order; valence
// counts +2 per entry and -1 per hidden face edge at the vertex, then halved (truncated),
// so it is the number of visible edges where the two faces of an edge agree on hiding it.
// Traces "BuildBlurEdgeList mesh\n" always.
void BuildBlurEdgeListTri(kelvane& mod, const Mesh& mesh);

// Evaluates the node at the current time; a triangle or polygon mesh is first run through
// the matching builder, then the object's polygon-mesh form (converted if need be, the copy
// released) fills the list without a trace, and that is the list kept. Traces
// "BuildBlurEdgeList from node...\n" always. A null node or an object without a polygon
// form leaves the list as the first builder (if any) left it.
void BuildBlurEdgeListFromNode(kelvane& mod, INode* node);
