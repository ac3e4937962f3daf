#pragma once
// Statements for the script user interface: formatted, then run through the host's script
// execution. The outcome is ignored everywhere.

// Formats a statement (printf conventions, wide) and runs it with quiet errors on.
void RunFeedback(const wchar_t* format, ...);
// Runs a fixed statement with the given quiet flag.
void RunStatement(const wchar_t* statement, bool quiet);

// The feedback forms of the evaluation.
void FeedbackType3(const wchar_t* message);  // kvstruct.updateFeedback "%s" type:3
void FeedbackError(const wchar_t* message);  // kvstruct.updateFeedback "%s" type:#error
