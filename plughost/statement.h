// Statement texts the plug-ins send to ExecuteStatement and EvaluateFunction:
// Name or Name(arg;arg;...). An argument is a number, a quoted text ("..."),
// a table reference [Name] or a bare word (an area or variable name).
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace plughost {

struct StatementArg {
  enum Kind { kNumber, kText, kTable } kind = kText;
  double number = 0;
  std::string text;  // texts, bare words, and the name inside [ ]
};

struct Statement {
  std::string name;
  std::vector<StatementArg> args;
};

std::optional<Statement> ParseStatement(const std::string& text, std::string* error);

}  // namespace plughost
