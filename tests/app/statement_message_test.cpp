/*
 * Turns script statements into lines a user can read, and checks the helpers that present such
 * messages. MessageFromStatement splits a statement into severity, channel, target and text, and
 * FormatScriptMessage joins these into one line. MessageLog then folds repeated lines into one
 * with a count, and DidYouMean proposes known names for a mistyped one.
 */
#include <gtest/gtest.h>

#include "app/bake/message_log.h"
#include "app/scene/nearest_names.h"
#include "app/scene/statement_message.h"

namespace {

TEST(StatementMessage, FeedbackFormsBecomeReadableLines) {
  struct Case {
    const wchar_t* statement;
    const char* line;
  };
  // The type may be a name or a number: #error and 3 give an error, 1 a warning. `target2` without
  // a colon still counts as target 2. A colour change after a feedback call becomes a suffix on
  // its line, while one standing alone makes its own warning. Other statements pass through as
  // "script:" without their trailing newline.
  const Case cases[] = {
      {L"kvstruct.updateFeedback \"Stack Mesh Mapping Channel Invalid\" type:#error",
       "error: Stack Mesh Mapping Channel Invalid"},
      {L"kvstruct.updateFeedback \"Reference Mesh Vert count doesn't match, recache reference\" type:3",
       "error: Reference Mesh Vert count doesn't match, recache reference"},
      {L"kvstruct.updateFeedback \"Pointcache could not preload\" channel:2 type:1",
       "warning: channel 2: Pointcache could not preload"},
      {L"kvstruct.updateFeedback \"Neither target node nor its cache exists, skipping\" channel:0 target:1 type:#error",
       "error: channel 0, target 1: Neither target node nor its cache exists, skipping"},
      {L"kvstruct.updateFeedback \"No target node to cache, skipping\" channel:3 target2 type:#error",
       "error: channel 3, target 2: No target node to cache, skipping"},
      {L"kvstruct.updateFeedback \"Cached target vert count does not match, main=8 cache=0\" channel:1 type:1 ; "
       L"kvstruct.setChannelColor 1 #red;",
       "warning: channel 1: Cached target vert count does not match, main=8 cache=0 (channel marked red)"},
      {L"kvstruct.updateFeedback \"Pointcache vert count does not match, Point cache count:4 vs 8\" channel:0 "
       L"type:#error ; kvstruct.setChannelColor 0 #red;",
       "error: channel 0: Pointcache vert count does not match, Point cache count:4 vs 8 (channel marked red)"},
      {L"kvstruct.setChannelColor 4 #red", "warning: channel 4: marked red"},
      {L"Messagebox \"Shared caches cannot be unloaded\" title:\"Do Preload On\"",
       "message: Do Preload On: Shared caches cannot be unloaded"},
      {L"KelvanerMain.populatelist clear:true\n", "script: KelvanerMain.populatelist clear:true"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatScriptMessage(MessageFromStatement(c.statement)), c.line);
}

TEST(StatementMessage, ChannelNameJoinsTheChannelNumber) {
  const ScriptMessage m = MessageFromStatement(L"kvstruct.updateFeedback \"x\" channel:0 target:2 type:#error");
  EXPECT_EQ(m.channel, 0);
  EXPECT_EQ(m.target, 2);
  EXPECT_EQ(FormatScriptMessage(m, "bulge"), "error: channel 0 (bulge), target 2: x");
}

TEST(StatementMessage, EscapedQuotesAndMalformedTextStayReadable) {
  // After the C++ escapes, the statement holds backslash-quote pairs; these must neither end the
  // string nor leave their backslashes in the text.
  EXPECT_EQ(MessageFromStatement(L"kvstruct.updateFeedback \"a \\\"b\\\" c\" type:1").text, "a \"b\" c");
  // An unterminated string or a stray separator never reads past the text.
  EXPECT_EQ(MessageFromStatement(L"kvstruct.updateFeedback \"open").text, "open");
  EXPECT_EQ(MessageFromStatement(L";;:").severity, "script");
}

TEST(MessageLog, RepeatedLinesShowOnceWithTheirCount) {
  MessageLog log;
  for (int i = 0; i < 24; ++i) log.Add("warning: channel 0: x");
  log.Add("error: y");
  // Total counts the calls to Add, 24 + 1, while Lines holds one entry for each distinct text.
  EXPECT_EQ(log.Total(), 25);
  EXPECT_EQ(log.Lines(), (std::vector<std::string>{"kelvane: warning: channel 0: x (24 times)", "kelvane: error: y"}));
}

// MorphTipe is one letter from MorphType and three from MorphMode, and both are offered. The
// result starts with a space, or is empty when nothing is close, so it can be appended to a
// message as it is.
TEST(NearestNames, SuggestsCloseNamesOnly) {
  const std::vector<std::string> names = {"WeightList", "MorphType", "MorphMode", "EnabledList"};
  EXPECT_EQ(DidYouMean("Weightlist", names), " (did you mean WeightList?)");
  EXPECT_EQ(DidYouMean("MorphTipe", names), " (did you mean MorphType or MorphMode?)");
  EXPECT_EQ(DidYouMean("Unrelated", names), "");
}

}  // namespace
