// Internal header: not installed.
#pragma once

#include <string>
#include <string_view>

namespace render {

// Single ZPL II fields, positioned in dots. Data goes into a field so that
// no byte of it can be taken for a command: a value holding '^', '~' or a
// control character is written under ^FH with those bytes (and '_', the hex
// indicator) as "_XX".
class ZplCommands {
public:
  // "^FD...^FS", or "^FH_^FD...^FS" when the data needs escaping. Inside a
  // field block '\' is the block's own escape and is doubled.
  static std::string FieldData(std::string_view data, bool fieldBlock = false);
  // One line of UTF-8 text (under ^CI28) in the printer's scalable font,
  // `height` dots high, justified 'L', 'R' or 'C' in a block of `width`
  // dots whose top left is (x, y).
  static std::string Text(int x, int y, int width, int height, char justify, std::string_view text);
  // A black box outline `thickness` dots wide; a thickness of the box's
  // height draws a line.
  static std::string Box(int x, int y, int width, int height, int thickness);
};

}  // namespace render
