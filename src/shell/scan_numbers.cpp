// Reading the numbers of a command's arguments: a small sscanf for "%d",
// blanks and literal characters, with a range check on every number.
#include "shell/scan_numbers.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

const char* SkipBlanks(const char* s) {
  while (IsBlank(*s)) s++;
  return s;
}

enum class Number { OK, NONE, OUT_OF_RANGE };

// Blanks, an optional sign, then at least one digit; *s moves past the text read.
Number ReadNumber(const char** s, int32_t* value) {
  const char* p = SkipBlanks(*s);
  const bool negative = *p == '-';
  if (*p == '+' || *p == '-') p++;
  if (!IsDigit(*p)) return Number::NONE;
  // The magnitude stops growing once past the range, however many digits follow.
  constexpr int64_t LIMIT = int64_t{1} << 31;
  int64_t magnitude = 0;
  for (; IsDigit(*p); p++) {
    magnitude = magnitude * 10 + (*p - '0');
    if (magnitude > LIMIT) magnitude = LIMIT + 1;
  }
  *s = p;
  if (magnitude > (negative ? LIMIT : LIMIT - 1)) return Number::OUT_OF_RANGE;
  *value = static_cast<int32_t>(negative ? -magnitude : magnitude);
  return Number::OK;
}

}  // namespace

int ScanNumbers(const char* text, const char* format, int32_t* values, int maxCount) {
  int stored = 0;
  const char* s = text;
  for (const char* f = format; *f != '\0'; f++) {
    if (f[0] == '%' && f[1] == 'd') {
      f++;
      if (stored == maxCount) break;
      const Number r = ReadNumber(&s, &values[stored]);
      if (r == Number::OUT_OF_RANGE) return SCAN_OUT_OF_RANGE;
      if (r == Number::NONE) break;
      stored++;
    } else if (IsBlank(*f)) {
      s = SkipBlanks(s);
    } else {
      if (*s != *f) break;
      s++;
    }
  }
  return stored;
}
