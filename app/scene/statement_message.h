#pragma once
// Turns the script statements the modifier runs (feedback, channel colours, message boxes)
// into messages a terminal user can read.
//
// Statement forms understood, any of them joined by ";":
//   kvstruct.updateFeedback "TEXT" [channel:N] [target:N | targetN] type:(#error|1|3)
//   kvstruct.setChannelColor N #colour
//   Messagebox "TEXT" title:"TITLE"
// Everything else (list refreshes, opening the script interface, ending a paint session)
// addresses the script interface itself and becomes a message of severity "script".
#include <string>

struct ScriptMessage {
  std::string severity;       // "error", "warning", "message" or "script"
  std::string text;           // the feedback text, a message box's "TITLE: TEXT", or the statement
  int channel = -1;           // 0-based channel position, -1 when the statement names none
  int target = -1;            // 0-based target position in the channel's enabled list, or -1
  std::string channelColour;  // set when the statement also marks the channel ("red")

  bool operator==(const ScriptMessage&) const = default;
};

// Severity of the feedback type: #error and 3 (the reference problems, which stop the
// evaluation) are errors, 1 is a warning.
ScriptMessage MessageFromStatement(const std::wstring& statement);

// One line without a trailing newline, e.g.
//   "error: channel 0 (bulge), target 1: No target node to cache, skipping"
// channelName gives the declared name of a channel position, or "" when there is none.
std::string FormatScriptMessage(const ScriptMessage& m, const std::string& channelName = "");
