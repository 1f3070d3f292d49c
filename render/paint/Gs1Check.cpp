#include "render/paint/Gs1Check.h"

#include <algorithm>

namespace render {

char Gs1CheckDigit(std::string_view digits) {
  int sum = 0;
  bool three = true;  // the digit next to the check digit weighs 3
  for (auto it = digits.rbegin(); it != digits.rend(); ++it, three = !three)
    sum += (*it - '0') * (three ? 3 : 1);
  return static_cast<char>('0' + (10 - sum % 10) % 10);
}

std::string Gs1CheckDigitFault(std::string_view data) {
  if (data.empty()) return {};
  const char open = data.front();
  const char close = open == '(' ? ')' : ']';
  std::size_t at = 0;
  while (at < data.size() && data[at] == open) {
    const std::size_t end = data.find(close, at + 1);
    if (end == std::string_view::npos) return {};  // zint names the fault
    const std::string_view ai = data.substr(at + 1, end - at - 1);
    std::size_t next = data.find(open, end + 1);
    if (next == std::string_view::npos) next = data.size();
    const std::string_view value = data.substr(end + 1, next - end - 1);
    // The fixed length of a checked value; other lengths are zint's to refuse.
    const std::size_t length = ai == "00"                                     ? 18
                               : ai == "01" || ai == "02"                     ? 14
                               : ai.size() == 3 && ai >= "410" && ai <= "417" ? 13
                                                                              : 0;
    if (length != 0 && value.size() == length &&
        std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; })) {
      const char expected = Gs1CheckDigit(value.substr(0, value.size() - 1));
      if (value.back() != expected)
        return "AI (" + std::string(ai) + "): the check digit is " + value.back() + ", not " +
               expected;
    }
    at = next;
  }
  return {};
}

}  // namespace render
