/*
 * Parses a statement text into a method name and typed arguments. It splits the text inside the
 * outer parentheses at ';' and classifies each piece. Any failure returns no statement and, when
 * error is given, a message that quotes the raw text.
 */
#include "plughost/statement.h"

#include <cctype>
#include <cstdlib>

namespace plughost {

namespace {
std::string Trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t\r\n"), b = s.find_last_not_of(" \t\r\n");
  return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}
}  // namespace

std::optional<Statement> ParseStatement(const std::string& raw, std::string* error) {
  auto fail = [&](const char* why) -> std::optional<Statement> {
    if (error) *error = std::string("statement \"") + raw + "\": " + why;
    return std::nullopt;
  };
  std::string text = Trim(raw);
  Statement st;
  // The name is everything before the first '(', trimmed; with no '(' the whole text is the name
  // and there are no arguments.
  size_t open = text.find('(');
  st.name = Trim(text.substr(0, open));
  if (st.name.empty()) return fail("no method name");
  for (unsigned char c : st.name)
    if (c < 0x20 || c == ')' || c == ';' || c == '"' || c == '[' || c == ']')
      return fail("bad character in the name");
  if (open == std::string::npos) return st;
  // The text must end in ')', and the argument text is what lies between the first '(' and that
  // last character.
  if (text.back() != ')') return fail("missing \")\"");
  std::string inner = text.substr(open + 1, text.size() - open - 2);
  if (Trim(inner).empty()) return st;
  size_t i = 0;
  for (;;) {
    while (i < inner.size() && inner[i] == ' ') i++;
    StatementArg a;
    if (i < inner.size() && inner[i] == '"') {
      // Quoted text runs to the next quote with no escapes, so it may hold ';' or parentheses but
      // never a quote.
      size_t close = inner.find('"', i + 1);
      if (close == std::string::npos) return fail("unterminated text");
      a.text = inner.substr(i + 1, close - i - 1);
      i = close + 1;
    } else {
      size_t end = inner.find(';', i);
      if (end == std::string::npos) end = inner.size();
      std::string w = Trim(inner.substr(i, end - i));
      i = end;
      if (w.empty()) return fail("empty argument");
      // Parentheses or quotes inside a bare piece, as in F(G(1)), are rejected.
      if (w.find_first_of("()\"") != std::string::npos) return fail("nested expressions are not supported");
      if (w.front() == '[') {
        // A table reference needs at least one character between the brackets.
        if (w.back() != ']' || w.size() < 3) return fail("bad table reference");
        a.kind = StatementArg::kTable;
        a.text = w.substr(1, w.size() - 2);
      } else {
        char* endp = nullptr;
        double v = std::strtod(w.c_str(), &endp);
        // A piece is a number only if strtod consumes all of it and it starts with a digit, sign
        // or dot, so "inf" and "1x" stay bare words.
        if (endp && *endp == 0 &&
            (std::isdigit(static_cast<unsigned char>(w[0])) || w[0] == '-' || w[0] == '+' || w[0] == '.')) {
          a.kind = StatementArg::kNumber;
          a.number = v;
        } else {
          a.text = w;
        }
      }
    }
    st.args.push_back(a);
    while (i < inner.size() && inner[i] == ' ') i++;
    // After each argument only the end or a ';' may follow. A trailing ';' leads to an empty
    // argument, which fails.
    if (i == inner.size()) break;
    if (inner[i] != ';') return fail("\";\" expected between arguments");
    i++;
  }
  return st;
}

}  // namespace plughost
