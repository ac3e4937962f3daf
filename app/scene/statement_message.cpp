/*
 * Reads script statements with a small tokenizer, reduces them to one ScriptMessage and prints
 * such a message as a line. Scanner cuts the text into tokens, ParseCalls groups these into calls
 * at each semicolon, and MessageFromStatement picks the calls it knows by their lower-cased
 * callee. Text without a known call is kept, trimmed, under severity "script".
 */
#include "app/scene/statement_message.h"

#include <cwctype>
#include <map>
#include <vector>

#include "host/wstr.h"

namespace {
// One call of a statement: the callee, its positional and its keyword arguments. String
// literals keep their unescaped text.
struct Call {
  std::wstring callee;
  std::vector<std::wstring> positional;
  std::map<std::wstring, std::wstring> keywords;
};

class Scanner {
 public:
  // Keeps a reference, so the text must outlive the scanner.
  explicit Scanner(const std::wstring& s) : s_(s) {}
  bool AtEnd() {
    SkipSpace();
    return pos_ >= s_.size();
  }
  bool AtSeparator() {
    SkipSpace();
    return pos_ < s_.size() && s_[pos_] == L';';
  }
  void Skip() { ++pos_; }
  // A string literal with backslash escapes, or a bare word up to a space, ';' or ':'.
  std::wstring Token(bool* wasString = nullptr) {
    SkipSpace();
    std::wstring out;
    if (pos_ < s_.size() && s_[pos_] == L'"') {
      if (wasString) *wasString = true;
      for (++pos_; pos_ < s_.size() && s_[pos_] != L'"'; ++pos_) {
        if (s_[pos_] == L'\\' && pos_ + 1 < s_.size()) {
          ++pos_;
          // An escaped n becomes a line break; any other escaped character stands for itself, so
          // an escaped quote does not end the string.
          out += s_[pos_] == L'n' ? L'\n' : s_[pos_];
        } else {
          out += s_[pos_];
        }
      }
      if (pos_ < s_.size()) ++pos_;  // closing quote
      return out;
    }
    if (wasString) *wasString = false;
    // A colon or semicolon at this point gives an empty token and leaves the position unmoved, so
    // a caller that loops has to step on by itself.
    while (pos_ < s_.size() && !std::iswspace(s_[pos_]) && s_[pos_] != L';' && s_[pos_] != L':' && s_[pos_] != L'"')
      out += s_[pos_++];
    return out;
  }
  // Skips no space first: the colon has to touch the word before it, while its value may follow
  // after spaces.
  bool TakeColon() {
    if (pos_ < s_.size() && s_[pos_] == L':') {
      ++pos_;
      return true;
    }
    return false;
  }

 private:
  void SkipSpace() {
    while (pos_ < s_.size() && std::iswspace(s_[pos_])) ++pos_;
  }
  const std::wstring& s_;
  size_t pos_ = 0;
};

std::vector<Call> ParseCalls(const std::wstring& text) {
  std::vector<Call> calls;
  Scanner sc(text);
  while (!sc.AtEnd()) {
    if (sc.AtSeparator()) {
      sc.Skip();
      continue;
    }
    Call call;
    call.callee = sc.Token();
    if (call.callee.empty()) {
      sc.Skip();
      continue;
    }  // stray character
    while (!sc.AtEnd() && !sc.AtSeparator()) {
      bool isString = false;
      std::wstring word = sc.Token(&isString);
      if (!isString && sc.TakeColon()) {
        call.keywords[word] = sc.Token();
      } else if (!isString && word.size() > 6 && word.compare(0, 6, L"target") == 0 &&
                 word.find_first_not_of(L"-0123456789", 6) == std::wstring::npos) {
        // target2 is stored as keyword target with value 2; a bare target is too short for the
        // test above and stays positional.
        call.keywords[L"target"] = word.substr(6);  // the "target%d" form without a colon
      } else if (!word.empty() || isString) {
        // An empty literal still counts, so the arguments after it keep their positions.
        call.positional.push_back(word);
      } else {
        sc.Skip();
      }
    }
    calls.push_back(std::move(call));
  }
  return calls;
}

int ToIndex(const std::wstring& s) {
  // At most nine characters, so the number fits an int. A lone minus passes the character test,
  // makes stoi throw and also gives -1.
  if (s.empty() || s.size() > 9 || s.find_first_not_of(L"-0123456789") != std::wstring::npos) return -1;
  try {
    return std::stoi(s);
  } catch (...) {
    return -1;
  }
}

std::string Lower(std::wstring s) {
  for (wchar_t& c : s) c = static_cast<wchar_t>(std::towlower(c));
  return ToUtf8(s);
}

std::string Trimmed(const std::wstring& s) {
  const size_t b = s.find_first_not_of(L" \t\r\n"), e = s.find_last_not_of(L" \t\r\n");
  return b == std::wstring::npos ? "" : ToUtf8(s.substr(b, e - b + 1));
}

std::string Severity(const std::wstring& type) {
  if (type == L"1") return "warning";
  return "error";  // #error, and 3 for the reference problems that stop the evaluation
}

std::string Colour(const Call& c) {
  if (c.positional.size() < 2) return "";
  std::wstring colour = c.positional[1];
  if (!colour.empty() && colour[0] == L'#') colour.erase(0, 1);
  return ToUtf8(colour);
}
}  // namespace

// A feedback or message box fills the message only while nothing before it was understood; a
// colour call sets the colour in either case. From kvstruct.updateFeedback "Bad mesh" channel:0
// type:1; kvstruct.setChannelColor 0 #red come severity warning, channel 0, text Bad mesh and
// colour red, which FormatScriptMessage prints as "warning: channel 0: Bad mesh (channel marked
// red)".
ScriptMessage MessageFromStatement(const std::wstring& statement) {
  ScriptMessage m;
  bool understood = false;
  for (const Call& c : ParseCalls(statement)) {
    const std::string callee = Lower(c.callee);
    if (callee == "kvstruct.updatefeedback" && !understood) {
      understood = true;
      m.text = c.positional.empty() ? "" : ToUtf8(c.positional[0]);
      const auto type = c.keywords.find(L"type");
      m.severity = Severity(type == c.keywords.end() ? L"#error" : type->second);
      if (auto it = c.keywords.find(L"channel"); it != c.keywords.end()) m.channel = ToIndex(it->second);
      if (auto it = c.keywords.find(L"target"); it != c.keywords.end()) m.target = ToIndex(it->second);
    } else if (callee == "kvstruct.setchannelcolor") {
      m.channelColour = Colour(c);
      // With nothing understood before it, the colour call becomes a warning of its own, without
      // text, and names the channel.
      if (!understood) {
        understood = true;
        m.severity = "warning";
        m.channel = c.positional.empty() ? -1 : ToIndex(c.positional[0]);
      }
    } else if (callee == "messagebox" && !understood) {
      understood = true;
      m.severity = "message";
      const std::string text = c.positional.empty() ? "" : ToUtf8(c.positional[0]);
      const auto title = c.keywords.find(L"title");
      m.text = title == c.keywords.end() ? text : ToUtf8(title->second) + ": " + text;
    }
  }
  if (!understood) {
    m = ScriptMessage();
    m.severity = "script";
    m.text = Trimmed(statement);
  }
  return m;
}

std::string FormatScriptMessage(const ScriptMessage& m, const std::string& channelName) {
  std::string line = m.severity + ": ";
  // A target is printed only together with its channel.
  if (m.channel >= 0) {
    line += "channel " + std::to_string(m.channel);
    if (!channelName.empty()) line += " (" + channelName + ")";
    if (m.target >= 0) line += ", target " + std::to_string(m.target);
    line += ": ";
  }
  if (m.text.empty() && !m.channelColour.empty()) line += "marked " + m.channelColour;
  else line += m.text;
  if (!m.text.empty() && !m.channelColour.empty()) line += " (channel marked " + m.channelColour + ")";
  return line;
}
