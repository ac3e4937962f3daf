#pragma once
// The command panel's modify page: it edits one object at a time. Edit ends the editing
// of the current object (its EndEditParams, told which object comes next) and begins the
// new one's (BeginEditParams, told which came before), both with the core interface.
// Close the page before the edited object is deleted.
class Animatable;

class CommandPanel {
 public:
  void Edit(Animatable* obj);
  // Ends the current editing; the page is empty afterwards.
  void Close() { Edit(nullptr); }
  Animatable* Editing() const { return editing_; }

 private:
  Animatable* editing_ = nullptr;
};

// The host's command panel, one per process.
CommandPanel& TheCommandPanel();
