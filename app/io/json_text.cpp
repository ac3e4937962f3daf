#include "app/io/json_text.h"

#include <algorithm>

#include "app/io/app_error.h"

using nlohmann::json;

namespace {
// "NAME:LINE:COLUMN" of the byte at offset (1-based line and column).
std::string Place(const std::string& text, size_t offset, const std::string& name) {
  const size_t stop = std::min(offset, text.size());
  size_t line = 1, column = 1;
  for (size_t i = 0; i < stop; ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return name + ":" + std::to_string(line) + ":" + std::to_string(column);
}

// The offset of the first bracket that opens a level past the limit, or npos. Brackets
// inside strings do not count; malformed text is left to the parser.
size_t TooDeep(const std::string& text) {
  int depth = 0;
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\') ++i;
      else if (c == '"') inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > kMaxJsonDepth) return i;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return std::string::npos;
}

// The parser's own words, without its "[json.exception...] parse error at line..." prefix.
std::string Detail(const json::exception& e) {
  std::string what = e.what();
  const size_t id = what.find("] ");
  if (id != std::string::npos) what.erase(0, id + 2);
  const size_t column = what.find("column");
  const size_t detail = column == std::string::npos ? std::string::npos : what.find(": ", column);
  return detail == std::string::npos ? what : what.substr(detail + 2);
}
}  // namespace

json ParseJsonText(const std::string& text, const std::string& name) {
  const size_t deep = TooDeep(text);
  if (deep != std::string::npos)
    throw AppError(Place(text, deep, name) + ": JSON nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
  try {
    return json::parse(text);
  } catch (const json::parse_error& e) {
    throw AppError(Place(text, e.byte == 0 ? 0 : e.byte - 1, name) + ": malformed JSON: " + Detail(e));
  } catch (const json::exception& e) {
    // A number outside the double range ("number overflow parsing '1e400'"); the parser
    // does not say where, so point at the first place the number is written.
    const std::string what = Detail(e);
    const size_t quote = what.find('\'');
    const std::string token = quote == std::string::npos ? "" : what.substr(quote + 1, what.rfind('\'') - quote - 1);
    const size_t at = token.empty() ? 0 : text.find(token);
    throw AppError(Place(text, at == std::string::npos ? 0 : at, name) + ": malformed JSON: " + what);
  }
}
