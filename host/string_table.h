#pragma once
// String-table resources of a library: numbered wide strings, looked up by entry.
#include <map>
#include <string>

class StringTable {
 public:
  void Add(int id, std::wstring text) { entries_[id] = std::move(text); }
  // The entry's text, or nullptr when it does not exist.
  const wchar_t* Find(int id) const {
    auto it = entries_.find(id);
    return it == entries_.end() ? nullptr : it->second.c_str();
  }

 private:
  std::map<int, std::wstring> entries_;
};
