/*
 * Parses one command declaration into a CommandDecl by moving a single cursor through the text:
 * first the name, then a parenthesised list of parameter kinds, each with an optional var or out
 * mark and an optional repeat count, then an optional ":" and a result kind. Any mismatch stops
 * the parse with a message. SlotCount, ParameterText and SameSlots then read only the parsed form:
 * they sum the repeats, write the list back without marks, or compare the expanded kind sequences.
 */
#include "plughost/decl.h"

#include <cctype>
#include <cstring>

namespace plughost {

namespace {
// std::strchr also matches the terminating NUL, so the test on c keeps '\0' from counting as a
// kind.
bool IsParamKind(char c) { return c && std::strchr("ILRSTBPDAV", c) != nullptr; }
bool IsResultKind(char c) { return c && std::strchr("ILRSTBP", c) != nullptr; }
}  // namespace

std::optional<CommandDecl> ParseDeclaration(const std::string& text, std::string* error) {
  // Every failure returns through this lambda, which puts the whole declaration text into *error;
  // error may be null.
  auto fail = [&](const std::string& why) -> std::optional<CommandDecl> {
    if (error) *error = "declaration \"" + text + "\": " + why;
    return std::nullopt;
  };
  CommandDecl d;
  size_t i = 0;
  while (i < text.size() && (std::isalnum(static_cast<unsigned char>(text[i])) || text[i] == '_')) i++;
  // The name is a run of letters, digits and underscores at the very start; an empty run fails
  // before anything else is read.
  if (i == 0) return fail("no command name");
  d.name = text.substr(0, i);
  if (i == text.size() || text[i] != '(') return fail("\"(\" expected after the name");
  i++;
  if (i < text.size() && text[i] == ')') {
    i++;
  } else {
    for (;;) {
      if (i >= text.size() || !IsParamKind(text[i])) return fail("parameter kind expected");
      ParamDecl p;
      p.kind = text[i++];
      // A parameter takes at most one mark: in "L*>" the '>' is left unread and the parse then
      // fails at the ";" or ")" check.
      if (i < text.size() && (text[i] == '*' || text[i] == '>')) {
        (text[i] == '*' ? p.isVar : p.isOut) = true;
        i++;
      }
      if (i < text.size() && text[i] == '{') {
        size_t close = text.find('}', i);
        if (close == std::string::npos) return fail("bad repeat count");
        // The '@' may be found beyond this parameter's '}'; it only counts when it lies before
        // close, otherwise the count runs up to close.
        const size_t at = text.find('@', i);
        const size_t end = at < close ? at : close;
        // The count must be 1 to 3 characters: "{255}" has end - i == 4 and passes, while "{}" and
        // "{1000}" fail.
        if (end == i + 1 || end - i > 4) return fail("bad repeat count");
        int n = 0;
        for (size_t k = i + 1; k < end; k++) {
          if (!std::isdigit(static_cast<unsigned char>(text[k]))) return fail("bad repeat count");
          n = n * 10 + (text[k] - '0');
        }
        // This rejects 0 and 256..999, which the digit check lets through.
        if (n < 1 || n > 255) return fail("repeat count out of 1..255");
        p.repeat = n;
        if (at < close) {
          // "{N@K}": parameter K (an earlier integer parameter, from 1) says
          // how many of the N out values come back.
          int k = 0;
          // close - at > 4 limits K to three digits; an empty K leaves k at 0, which the test
          // below rejects.
          for (size_t j = at + 1; j < close; j++) {
            if (!std::isdigit(static_cast<unsigned char>(text[j])) || close - at > 4)
              return fail("bad count parameter");
            k = k * 10 + (text[j] - '0');
          }
          // K counts from 1 over the parameters already pushed, so it can only name an earlier
          // one. In "L;L>{8@1}", K = 1 names the first L: a single, non-out integer, so it is
          // accepted.
          if (!p.isOut || k < 1 || k > static_cast<int>(d.params.size()) ||
              (d.params[size_t(k - 1)].kind != 'I' && d.params[size_t(k - 1)].kind != 'L') ||
              d.params[size_t(k - 1)].repeat != 1 || d.params[size_t(k - 1)].isOut)
            return fail("\"@\" must name an earlier integer parameter, after an out parameter");
          p.countParam = k;
        }
        // The cursor resumes just after '}', whether or not an '@' part was present.
        i = close + 1;
      }
      d.params.push_back(p);
      if (i < text.size() && text[i] == ';') {
        i++;
        continue;
      }
      if (i < text.size() && text[i] == ')') {
        i++;
        break;
      }
      return fail("\";\" or \")\" expected");
    }
  }
  // Whatever follows ")" must be exactly ":" plus one result kind at the end of the text, so
  // "F(L):" and "F(L):LL" both fail.
  if (i < text.size()) {
    if (text[i] != ':' || i + 2 != text.size() || !IsResultKind(text[i + 1]))
      return fail("result kind expected after \":\"");
    d.result = text[i + 1];
  }
  return d;
}

int SlotCount(const CommandDecl& d) {
  int n = 0;
  // Each parameter adds its repeat count: "L;V{255}" gives 1 + 255 = 256 slots.
  for (auto& p : d.params) n += p.repeat;
  return n;
}

std::string ParameterText(const CommandDecl& d) {
  std::string out;
  for (const ParamDecl& p : d.params) {
    if (!out.empty()) out += ';';
    // Only the kind and a repeat above 1 are written, so "I" followed by "L>{3}" comes back as
    // "I;L{3}".
    out += p.kind;
    if (p.repeat > 1) {  // appended piece by piece: GCC 12 warns falsely on "{" + ... in Release
      out += '{';
      out += std::to_string(p.repeat);
      out += '}';
    }
  }
  return out;
}

bool SameSlots(const CommandDecl& a, const CommandDecl& b) {
  auto flat = [](const CommandDecl& d) {
    std::string kinds;
    // Expanding the repeats makes "L{2}" and "L;L" flatten to the same "LL", so they count as the
    // same slots.
    for (const ParamDecl& p : d.params) kinds.append(size_t(p.repeat), p.kind);
    return kinds;
  };
  return flat(a) == flat(b);
}

}  // namespace plughost
