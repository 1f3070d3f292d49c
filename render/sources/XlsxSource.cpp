#include "render/sources/XlsxSource.h"

#include <libxml/parser.h>
#include <algorithm>
#include <charconv>
#include <pugixml.hpp>

#include "render/RenderError.h"
#include "render/sources/CellText.h"
#include "render/sources/ZipArchive.h"

namespace render {
namespace {

// Sheets have at most 16,384 columns (XFD), a cell at most 32,767
// characters; more than 1 MiB in one is no label's data.
constexpr std::size_t kMaxColumns = 16384;
constexpr std::size_t kMaxCellBytes = std::size_t{1} << 20;

pugi::xml_document ParsePart(const ZipArchive& zip, const std::string& part,
                             const std::string& name, bool optional = false) {
  const std::string bytes = zip.Read(part, optional);
  pugi::xml_document doc;
  if (bytes.empty()) return doc;
  const pugi::xml_parse_result parsed = doc.load_buffer(bytes.data(), bytes.size());
  if (!parsed)
    throw RenderError(RenderError::kInvalidData, name,
                      "the part " + part + " is not well-formed XML (" + parsed.description() +
                          " at byte " + std::to_string(parsed.offset) + ")");
  return doc;
}

// Element names without their namespace prefix: writers may use any.
std::string_view Local(const char* name) {
  std::string_view n(name);
  const auto colon = n.find(':');
  return colon == std::string_view::npos ? n : n.substr(colon + 1);
}

pugi::xml_node Child(pugi::xml_node node, std::string_view local) {
  for (pugi::xml_node c : node.children())
    if (Local(c.name()) == local) return c;
  return {};
}

// The text of a string item: its <t>, or the runs' <t>s, leaving out the
// phonetic guides (<rPh>) that ruby text carries.
void AppendText(pugi::xml_node node, std::string& out) {
  for (pugi::xml_node c : node.children()) {
    const std::string_view local = Local(c.name());
    if (local == "t")
      out += c.text().get();
    else if (local == "r")
      AppendText(c, out);
  }
}

// The column of a reference such as "AB12", from 0; -1 when it has none.
long ColumnOf(std::string_view ref) {
  long column = 0;
  std::size_t i = 0;
  for (; i < ref.size() && ref[i] >= 'A' && ref[i] <= 'Z'; ++i) {
    column = column * 26 + (ref[i] - 'A' + 1);
    if (column > static_cast<long>(kMaxColumns)) return -2;
  }
  return i == 0 ? -1 : column - 1;
}

long RowOf(std::string_view ref) {
  std::size_t i = 0;
  while (i < ref.size() && ref[i] >= 'A' && ref[i] <= 'Z') ++i;
  long row = 0;
  const auto [end, ec] = std::from_chars(ref.data() + i, ref.data() + ref.size(), row);
  return ec == std::errc() && end == ref.data() + ref.size() ? row : -1;
}

// An integer as a sheet shows one in the General format: up to 15 digits,
// no leading zero.
bool IsPlainInteger(std::string_view text) {
  if (!text.empty() && text.front() == '-') text.remove_prefix(1);
  if (text.empty() || text.size() > 15 || (text.size() > 1 && text.front() == '0')) return false;
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string ColumnName(std::size_t column) {
  std::string name;
  for (std::size_t c = column + 1; c > 0; c = (c - 1) / 26)
    name.insert(name.begin(), static_cast<char>('A' + (c - 1) % 26));
  return name;
}

// Whether a number format code shows a date or time: y, m, d, h or s
// outside quoted text, escapes and [colour] brackets ([h] counts).
XlsxSource::Format FormatOfCode(std::string_view code) {
  XlsxSource::Format format;
  bool quoted = false;
  for (std::size_t i = 0; i < code.size(); ++i) {
    const char c = code[i];
    if (quoted) {
      quoted = c != '"';
      continue;
    }
    if (c == '"') {
      quoted = true;
    } else if (c == '\\' || c == '_' || c == '*') {
      ++i;
    } else if (c == '[') {
      const auto end = code.find(']', i);
      const std::string_view inside =
          code.substr(i + 1, end == std::string_view::npos ? 0 : end - i - 1);
      if (!inside.empty() && (inside[0] == 'h' || inside[0] == 'm' || inside[0] == 's'))
        format.date = true;
      if (end == std::string_view::npos) break;
      i = end;
    } else if (c == ';') {
      break;  // the first section decides
    } else if (std::string_view("yYmMdDhHsS").find(c) != std::string_view::npos) {
      format.date = true;
    } else if (c == '.' && format.decimals < 0) {
      int zeros = 0;
      while (i + 1 < code.size() &&
             (code[i + 1] == '0' || code[i + 1] == '#' || code[i + 1] == '?')) {
        ++i;
        ++zeros;
      }
      format.decimals = zeros;
    }
  }
  if (format.date) format.decimals = -1;
  return format;
}

XlsxSource::Format BuiltInFormat(long id) {
  XlsxSource::Format format;
  if ((id >= 14 && id <= 22) || (id >= 45 && id <= 47) || (id >= 27 && id <= 36) ||
      (id >= 50 && id <= 58))
    format.date = true;
  else if (id == 2 || id == 4 || id == 8 || id == 10 || id == 11 || id == 40 || id == 44)
    format.decimals = 2;
  else if (id == 1 || id == 3 || id == 9 || id == 37 || id == 38)
    format.decimals = 0;
  return format;
}

// Parts named from the workbook's relationships are relative to xl/, or
// absolute within the package.
std::string PartPath(std::string_view target) {
  if (target.starts_with('/')) return std::string(target.substr(1));
  std::string path = "xl/" + std::string(target);
  // "../" is rare but allowed.
  while (true) {
    const auto up = path.find("/../");
    if (up == std::string::npos) break;
    const auto start = path.rfind('/', up == 0 ? 0 : up - 1);
    path.erase(start == std::string::npos ? 0 : start + 1,
               up + 4 - (start == std::string::npos ? 0 : start + 1));
  }
  return path;
}

// The header row's merged ranges stand after the rows, at the sheet's end:
// the raw text is searched for them before the rows are read.
std::vector<std::pair<long, long>> MergedRows(const ZipArchive& zip, const std::string& part) {
  std::vector<std::pair<long, long>> rows;
  std::string carry;
  zip.Stream(part, [&](std::string_view chunk) {
    std::string text = carry + std::string(chunk);
    std::size_t at = 0, done = 0;
    while ((at = text.find("mergeCell ", at)) != std::string::npos) {
      const auto close = text.find('>', at);
      if (close == std::string::npos) break;
      const std::string_view tag(text.data() + at, close - at);
      const auto ref = tag.find("ref=\"");
      if (ref != std::string_view::npos) {
        const auto end = tag.find('"', ref + 5);
        const std::string_view range =
            tag.substr(ref + 5, end == std::string_view::npos ? 0 : end - ref - 5);
        const auto colon = range.find(':');
        const long first = RowOf(range.substr(0, colon));
        const long last = colon == std::string_view::npos ? first : RowOf(range.substr(colon + 1));
        if (first > 0 && last >= first) rows.emplace_back(first, last);
      }
      at = done = close + 1;
    }
    // Keep what may be the start of a tag cut by the chunk's end.
    carry = text.substr(std::max(done, text.size() - std::min<std::size_t>(text.size(), 512)));
    return true;
  });
  return rows;
}

}  // namespace

XlsxSource::XlsxSource(const std::string& path, const std::string& sheet, std::string name)
    : name_(std::move(name)), zip_(std::make_unique<ZipArchive>(path, name_)) {
  if (!zip_->Has("xl/workbook.xml"))
    throw RenderError(RenderError::kInvalidData, name_,
                      "the file is a zip archive but no XLSX workbook");
  const pugi::xml_document workbook = ParsePart(*zip_, "xl/workbook.xml", name_);
  const pugi::xml_node book = workbook.first_child();
  const pugi::xml_node properties = Child(book, "workbookPr");
  const std::string_view date1904 = properties.attribute("date1904").value();
  from1904_ = date1904 == "1" || date1904 == "true";

  std::string relation;
  std::string names;
  for (pugi::xml_node s : Child(book, "sheets").children()) {
    if (Local(s.name()) != "sheet") continue;
    const std::string sheetName = s.attribute("name").value();
    names += (names.empty() ? "" : ", ") + sheetName;
    if (relation.empty() && (sheet.empty() || sheetName == sheet)) {
      for (pugi::xml_attribute a : s.attributes())
        if (Local(a.name()) == "id") relation = a.value();
    }
  }
  if (relation.empty())
    throw RenderError(name_ + (sheet.empty()
                                   ? ": the workbook has no sheet"
                                   : ": no sheet named " + sheet + " (sheets: " + names + ")"));
  const pugi::xml_document rels = ParsePart(*zip_, "xl/_rels/workbook.xml.rels", name_);
  for (pugi::xml_node r : rels.first_child().children())
    if (std::string_view(r.attribute("Id").value()) == relation)
      sheetPart_ = PartPath(r.attribute("Target").value());
  if (sheetPart_.empty() || !zip_->Has(sheetPart_))
    throw RenderError(RenderError::kInvalidData, name_,
                      "the workbook names a sheet part it does not hold");

  {
    const pugi::xml_document shared = ParsePart(*zip_, "xl/sharedStrings.xml", name_, true);
    for (pugi::xml_node si : shared.first_child().children()) {
      if (Local(si.name()) != "si") continue;
      std::string text;
      AppendText(si, text);
      CheckValue(text, "shared string " + std::to_string(strings_.size()), 0);
      strings_.push_back(std::move(text));
    }
  }
  {
    const pugi::xml_document styles = ParsePart(*zip_, "xl/styles.xml", name_, true);
    const pugi::xml_node root = styles.first_child();
    std::vector<std::pair<long, Format>> custom;
    for (pugi::xml_node f : Child(root, "numFmts").children())
      custom.emplace_back(f.attribute("numFmtId").as_llong(-1),
                          FormatOfCode(f.attribute("formatCode").value()));
    for (pugi::xml_node xf : Child(root, "cellXfs").children()) {
      const long id = xf.attribute("numFmtId").as_llong(0);
      Format format = BuiltInFormat(id);
      for (const auto& [customId, customFormat] : custom)
        if (customId == id) format = customFormat;
      formats_.push_back(format);
    }
  }

  // The header: the first row that holds a value.
  ReadRows([&](std::size_t row, std::vector<std::string>& cells) {
    headerRow_ = row;
    while (!cells.empty() && cells.back().empty()) cells.pop_back();
    columns_ = cells;
    return false;
  });
  if (columns_.empty())
    throw RenderError(RenderError::kInvalidData, name_,
                      "the sheet is empty; its first row must name the columns");
  for (const auto& [first, last] : MergedRows(*zip_, sheetPart_))
    if (static_cast<std::size_t>(first) <= headerRow_ &&
        headerRow_ <= static_cast<std::size_t>(last))
      throw RenderError(RenderError::kInvalidData, name_,
                        "row " + std::to_string(headerRow_) +
                            ": the header has merged cells; give every column its own name");
}

XlsxSource::~XlsxSource() = default;

namespace {

// The state of one pass over the rows, fed by libxml2's SAX parser: a pull
// parser costs several times as much on sheets of many rows.
struct RowPass {
  using RowFunction = std::function<bool(std::size_t, std::vector<std::string>&)>;

  RowPass(const std::string& n, const std::vector<std::string>& s,
          const std::vector<XlsxSource::Format>& f, bool d, std::size_t w, const RowFunction& r)
      : name(n), strings(s), formats(f), from1904(d), width(w), row(r) {}

  const std::string& name;
  const std::vector<std::string>& strings;
  const std::vector<XlsxSource::Format>& formats;
  bool from1904;
  std::size_t width;  // the header's columns; 0 while reading the header
  const RowFunction& row;

  xmlParserCtxtPtr parser = nullptr;
  std::vector<std::string> cells;
  std::size_t rowNumber = 0;
  bool inRow = false, hasValue = false, done = false;
  long column = -1, nextColumn = 0, style = 0;
  char type = 'n';  // s shared, i inline, t formula text, b, e, d, n
  std::string text;
  bool inValue = false, inInline = false, inPhonetic = false;
  int textDepth = 0;
  // The first fault, raised once the parser has stopped.
  std::string fault;

  void Fail(const std::string& why) {
    if (fault.empty()) fault = name + ": row " + std::to_string(rowNumber) + ": " + why;
    xmlStopParser(parser);
  }

  void FinishCell() {
    std::string value;
    if (type == 's') {
      std::size_t index = 0;
      const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), index);
      if (ec != std::errc() || end != text.data() + text.size() || index >= strings.size())
        return Fail("cell " + ColumnName(static_cast<std::size_t>(column)) +
                    " names shared string '" + text.substr(0, 20) +
                    "', which the workbook does not hold");
      value = strings[index];
    } else if (type == 'i' || type == 't' || type == 'e') {
      value = std::move(text);
    } else if (type == 'b') {
      value = text == "1" ? "TRUE" : (text.empty() ? "" : "FALSE");
    } else if (type == 'd') {
      value = celltext::IsoDate(text);
    } else if (text.empty()) {
    } else if (IsPlainInteger(text) &&
               !(style > 0 && static_cast<std::size_t>(style) < formats.size() &&
                 (formats[static_cast<std::size_t>(style)].date ||
                  formats[static_cast<std::size_t>(style)].decimals >= 0))) {
      value = std::move(text);  // as it is shown: no exponent, no point
    } else {
      double number = 0;
      const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
      if (ec != std::errc() || end != text.data() + text.size())
        return Fail("cell " + ColumnName(static_cast<std::size_t>(column)) + " holds '" +
                    text.substr(0, 20) + "', which is no number");
      const XlsxSource::Format format =
          style >= 0 && static_cast<std::size_t>(style) < formats.size()
              ? formats[static_cast<std::size_t>(style)]
              : XlsxSource::Format{};
      std::optional<std::string> date;
      if (format.date) date = celltext::SerialDate(number, from1904);
      value = date ? *date : celltext::Number(number, format.decimals);
    }
    if (value.empty()) return;
    const auto at = static_cast<std::size_t>(column);
    if (width != 0 && at >= width)
      return Fail("a value in column " + ColumnName(at) + ", beyond the header's " +
                  std::to_string(width) + " columns");
    if (cells.size() <= at) cells.resize(at + 1);
    cells[at] = std::move(value);
    hasValue = true;
  }

  static std::string_view Attribute(const xmlChar** attributes, int count, std::string_view name) {
    for (int i = 0; i < count; ++i) {
      const xmlChar** a = attributes + 5 * i;  // name, prefix, URI, value, end
      if (name == reinterpret_cast<const char*>(a[0]))
        return std::string_view(reinterpret_cast<const char*>(a[3]),
                                static_cast<std::size_t>(a[4] - a[3]));
    }
    return {};
  }

  void Start(std::string_view local, const xmlChar** attributes, int count) {
    if (done) return;
    if (local == "row") {
      inRow = true;
      hasValue = false;
      for (std::string& c : cells) c.clear();
      const std::string_view r = Attribute(attributes, count, "r");
      std::size_t n = 0;
      const auto [end, ec] = std::from_chars(r.data(), r.data() + r.size(), n);
      rowNumber = ec == std::errc() && end == r.data() + r.size() && n > 0 ? n : rowNumber + 1;
      nextColumn = 0;
    } else if (local == "c" && inRow) {
      const std::string_view ref = Attribute(attributes, count, "r");
      column = ref.empty() ? nextColumn : ColumnOf(ref);
      if (column < 0 || column >= static_cast<long>(kMaxColumns))
        return Fail("a cell reference '" + std::string(ref.substr(0, 20)) +
                    "' outside the sheet's columns");
      nextColumn = column + 1;
      const std::string_view t = Attribute(attributes, count, "t");
      type = t == "s"           ? 's'
             : t == "inlineStr" ? 'i'
             : t == "str"       ? 't'
             : t == "b"         ? 'b'
             : t == "e"         ? 'e'
             : t == "d"         ? 'd'
                                : 'n';
      const std::string_view st = Attribute(attributes, count, "s");
      style = 0;
      std::from_chars(st.data(), st.data() + st.size(), style);
      text.clear();
    } else if (local == "v") {
      inValue = true;
    } else if (local == "is") {
      inInline = true;
    } else if (local == "rPh") {
      inPhonetic = true;
    } else if (local == "t" && inInline && !inPhonetic) {
      ++textDepth;
    }
  }

  void End(std::string_view local) {
    if (done) return;
    if (local == "v") {
      inValue = false;
    } else if (local == "t" && textDepth > 0) {
      --textDepth;
    } else if (local == "rPh") {
      inPhonetic = false;
    } else if (local == "is") {
      inInline = false;
    } else if (local == "c" && inRow) {
      FinishCell();
    } else if (local == "row") {
      inRow = false;
      if (hasValue && !row(rowNumber, cells)) {
        done = true;
        xmlStopParser(parser);
      }
    } else if (local == "sheetData") {
      done = true;  // what follows is layout, merges and the like
      xmlStopParser(parser);
    }
  }
};

}  // namespace

void XlsxSource::ReadRows(
    const std::function<bool(std::size_t, std::vector<std::string>&)>& row) const {
  RowPass pass{name_, strings_, formats_, from1904_, columns_.size(), row};
  xmlSAXHandler handler{};
  handler.initialized = XML_SAX2_MAGIC;
  handler.startElementNs = [](void* self, const xmlChar* local, const xmlChar*, const xmlChar*, int,
                              const xmlChar**, int count, int, const xmlChar** attributes) {
    static_cast<RowPass*>(self)->Start(reinterpret_cast<const char*>(local), attributes, count);
  };
  handler.endElementNs = [](void* self, const xmlChar* local, const xmlChar*, const xmlChar*) {
    static_cast<RowPass*>(self)->End(reinterpret_cast<const char*>(local));
  };
  handler.characters = [](void* self, const xmlChar* text, int length) {
    auto& p = *static_cast<RowPass*>(self);
    if (p.done || !(p.inValue || p.textDepth > 0)) return;
    if (p.text.size() + static_cast<std::size_t>(length) > kMaxCellBytes)
      return p.Fail("a cell holds more than 1 MiB");
    p.text.append(reinterpret_cast<const char*>(text), static_cast<std::size_t>(length));
  };
  handler.serror = [](void*, xmlErrorPtr) {};  // read from the parser when it stops
  struct Free {
    void operator()(xmlParserCtxtPtr p) const {
      xmlFreeDoc(p->myDoc);
      xmlFreeParserCtxt(p);
    }
  };
  std::unique_ptr<xmlParserCtxt, Free> parser(
      xmlCreatePushParserCtxt(&handler, &pass, nullptr, 0, nullptr));
  if (!parser) throw RenderError(RenderError::kInvalidData, name_, "out of memory");
  // No network, no entities from outside, no huge nodes.
  xmlCtxtUseOptions(parser.get(), XML_PARSE_NONET | XML_PARSE_NOWARNING | XML_PARSE_NOERROR);
  pass.parser = parser.get();
  auto broken = [&]() {
    const xmlError* error = xmlCtxtGetLastError(parser.get());
    std::string why = error && error->message ? error->message : "not well-formed";
    while (!why.empty() && (why.back() == '\n' || why.back() == ' ')) why.pop_back();
    throw RenderError(RenderError::kInvalidData, name_,
                      "the sheet's XML is broken at line " +
                          std::to_string(error ? error->line : 0) + ": " + why);
  };
  zip_->Stream(sheetPart_, [&](std::string_view chunk) {
    const int status = xmlParseChunk(parser.get(), chunk.data(), static_cast<int>(chunk.size()), 0);
    if (!pass.fault.empty()) throw RenderError(pass.fault);
    if (pass.done) return false;
    if (status != 0) broken();
    return true;
  });
  if (!pass.done) {
    xmlParseChunk(parser.get(), nullptr, 0, 1);
    if (!pass.fault.empty()) throw RenderError(pass.fault);
    if (!pass.done) {
      if (!parser->wellFormed) broken();
      throw RenderError(RenderError::kInvalidData, name_,
                        "the sheet ends in the middle of its rows");
    }
  }
}

void XlsxSource::ForEach(const RecordFunction& each) {
  // The values need no check of their own: the XML parser refuses what is
  // not UTF-8 (and NUL characters), and the shared strings were checked.
  Record record;
  record.values.resize(columns_.size());
  std::size_t number = 0;
  ReadRows([&](std::size_t row, std::vector<std::string>& cells) {
    if (row <= headerRow_) return true;
    record.number = ++number;
    record.where = "row " + std::to_string(row);
    for (std::size_t i = 0; i < columns_.size(); ++i) {
      if (i < cells.size())
        record.values[i].swap(cells[i]);
      else
        record.values[i].clear();
    }
    return each(record);
  });
}

}  // namespace render
