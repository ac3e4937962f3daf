#pragma once
// Parsing JSON text from outside: malformed text, numbers beyond the double range and
// nesting deeper than the tool's limit are all one AppError naming the file, line and
// column, so no input can abort the tool or exhaust its stack.
#include <cstddef>
#include <string>

#include <nlohmann/json.hpp>

// Deeper values are refused before parsing: copying and printing a parsed value recurses
// once per level, and no scene or saved header needs more than a handful.
inline constexpr int kMaxJsonDepth = 100;

// Throws AppError "NAME:LINE:COLUMN: malformed JSON: ..." or "NAME:LINE:COLUMN: JSON nested
// deeper than 100 levels".
nlohmann::json ParseJsonText(const std::string& text, const std::string& name);
// The same, with the parser's callback deciding which values stay in the result (values
// it drops are freed as they complete, so a long array need not stand in memory whole).
nlohmann::json ParseJsonText(const std::string& text, const std::string& name, const nlohmann::json::parser_callback_t& keep);
