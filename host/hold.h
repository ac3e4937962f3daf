#pragma once
// The undo system. A record is opened with Begin, collects restore objects while it is
// open, and is closed either with Accept, which keeps it under a label (the text the
// host's Undo menu shows), or with Cancel, which drops it. Undo restores the newest kept
// record, its objects newest first.
#include <memory>
#include <string>
#include <vector>

class RestoreObj {
 public:
  virtual ~RestoreObj() = default;
  virtual void Restore(int isUndo) = 0;
  virtual void Redo() = 0;
};

class Hold {
 public:
  // Opens a record; Begin inside an open record nests in it.
  void Begin();
  bool Holding() const { return depth_ > 0; }
  // Takes ownership; the object is dropped at once when no record is open.
  void Put(RestoreObj* rob);
  // Closes the record (the outermost Accept keeps it under label; null labels are empty).
  void Accept(const wchar_t* label);
  // Closes the record and drops what it collected.
  void Cancel();

  int NumRecords() const { return static_cast<int>(records_.size()); }
  // The label of kept record i, oldest first; empty for numbers outside the list.
  std::wstring RecordLabel(int i) const;
  // Restores and removes the newest record; false when there is none or one is open.
  bool Undo();
  void Clear();

 private:
  struct Record {
    std::wstring label;
    std::vector<std::unique_ptr<RestoreObj>> objects;
  };
  int depth_ = 0;
  Record open_;
  std::vector<Record> records_;
};

// The host's undo system, one per process.
extern Hold theHold;
