#include "apps/labelfile/LabelSummary.h"

#include <array>
#include <sstream>
#include <vector>

#include "designer/model/CStrings.h"

namespace lumerak {

namespace {

const char* TypeName(std::int32_t code) {
  static constexpr std::array<const char*, 8> names = {"field",    "table",  "label", "date",
                                                       "checkbox", "option", "combo", "barcode"};
  return code >= 0 && code < static_cast<std::int32_t>(names.size()) ? names[code] : "?";
}

bool IsWide(char32_t c) {
  return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0x303E) ||
         (c >= 0x3041 && c <= 0x33FF) || (c >= 0x3400 && c <= 0x4DBF) ||
         (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xA000 && c <= 0xA4CF) ||
         (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
         (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
}

bool IsZeroWidth(char32_t c) {
  return (c >= 0x0300 && c <= 0x036F) || (c >= 0x200B && c <= 0x200F) ||
         (c >= 0xFE00 && c <= 0xFE0F);
}

std::string Pad(const std::string& text, std::size_t width) {
  const std::size_t w = DisplayWidth(text);
  return w >= width ? text : text + std::string(width - w, ' ');
}

std::string JoinScales(tfcanvas::CStrings& scales) {
  std::string out;
  for (std::int32_t i = 0; i < scales.Count(); ++i) out += (i ? ", " : "") + scales.Item(i);
  return out;
}

std::string FontText(automation::Font& font) {
  std::string text = font.Name() + " " + font.Size().toString();
  if (font.Bold()) text += " bold";
  if (font.Italic()) text += " italic";
  return text;
}

// Control characters would break the table's lines.
std::string Cell(const std::string& text) {
  std::string out;
  for (char c : text) out += (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) ? ' ' : c;
  return out;
}

}  // namespace

std::size_t DisplayWidth(const std::string& utf8) {
  std::size_t width = 0;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    const int len = b < 0x80           ? 1
                    : (b >> 5) == 0x6  ? 2
                    : (b >> 4) == 0xE  ? 3
                    : (b >> 3) == 0x1E ? 4
                                       : 1;
    char32_t c = len == 1 ? b : (b & (0x7F >> len));
    for (int k = 1; k < len && i + k < utf8.size(); ++k)
      c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    i += len;
    width += IsZeroWidth(c) ? 0 : IsWide(c) ? 2 : 1;
  }
  return width;
}

std::string LabelSummary(tfcanvas::CEntityLabel& label) {
  std::ostringstream out;
  out << "Page:     " << label.BillWidth() << " x " << label.BillHeight() << " pixels\n";
  out << "Columns:  " << label.ColScales()->Count()
      << " borders: " << JoinScales(*label.ColScales()) << "\n";
  out << "Rows:     " << label.RowScales()->Count()
      << " borders: " << JoinScales(*label.RowScales()) << "\n";
  const automation::CollectionPtr items = label.BillElements();
  out << "Elements: " << items->Count() << "\n";
  if (items->Count() == 0) return out.str();

  std::vector<std::vector<std::string>> rows;
  rows.push_back({"#", "Name", "Type", "Left", "Top", "Width", "Height", "Align", "Border", "Font",
                  "Value", "DataSource"});
  for (std::int32_t i = 1; i <= items->Count(); ++i) {
    auto e = label.BillElement(i);
    rows.push_back({std::to_string(i), Cell(e->Name()), TypeName(e->TypeCode()),
                    std::to_string(e->Left()), std::to_string(e->Top()), std::to_string(e->Width()),
                    std::to_string(e->Height()), std::to_string(e->Align()),
                    std::to_string(e->Border()), Cell(FontText(*e->Font())), Cell(e->value()),
                    Cell(e->DataSource())});
  }
  std::vector<std::size_t> widths(rows.front().size(), 0);
  for (const auto& row : rows)
    for (std::size_t c = 0; c < row.size(); ++c)
      widths[c] = std::max(widths[c], DisplayWidth(row[c]));
  for (const auto& row : rows) {
    std::string line;
    for (std::size_t c = 0; c < row.size(); ++c) line += (c ? "  " : "") + Pad(row[c], widths[c]);
    while (!line.empty() && line.back() == ' ') line.pop_back();
    out << line << "\n";
  }
  return out.str();
}

}  // namespace lumerak
