#pragma once
// The vertices one evaluation works on: every vertex of the incoming mesh (entry k of every
// per-vertex table belongs to vertex k), or the listed vertices of a vertex limit array in
// list order, repeats included (entry k belongs to vertex limit[k], and whole-mesh sources
// are read at that vertex).
#include <cstdint>
#include <utility>
#include <vector>

#include "host/tab.h"

class VertexView {
 public:
  // Every vertex.
  VertexView() = default;
  // The listed vertices of a mesh of fullCount vertices; every entry must lie inside it.
  VertexView(const Tab<int32_t>& limit, int fullCount);

  bool Limited() const { return limited_; }
  // Entries of a limited view; the vertex count of the whole mesh it lists from.
  int Count() const { return limit_.Count(); }
  int FullCount() const { return fullCount_; }
  const Tab<int32_t>& Limit() const { return limit_; }

  int Vertex(int k) const { return limited_ ? limit_[k] : k; }
  // A later position of a vertex listed more than once: its offset is computed like any
  // other but never written, so each listed vertex moves once.
  bool Repeats(int k) const { return limited_ && repeats_[static_cast<size_t>(k)]; }

  // The entries of a whole-mesh table this view covers: entry k = whole[Vertex(k)]; the
  // table itself for every vertex. whole must reach every listed vertex.
  template <typename T>
  Tab<T> Gather(const Tab<T>& whole) const {
    if (!limited_) return whole;
    Tab<T> out;
    out.SetCount(limit_.Count());
    for (int k = 0; k < limit_.Count(); ++k) out[k] = whole[limit_[k]];
    return out;
  }
  template <typename T>
  Tab<T> Gather(Tab<T>&& whole) const {
    if (!limited_) return std::move(whole);
    return Gather(static_cast<const Tab<T>&>(whole));
  }

 private:
  bool limited_ = false;
  Tab<int32_t> limit_;  // a copy: the modifier's array cannot change under the evaluation
  int fullCount_ = 0;
  std::vector<bool> repeats_;
};
