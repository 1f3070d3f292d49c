#include "common/xmlbag/CXmlPropertyBag.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <new>
#include <optional>
#include <unordered_map>
#include <vector>

#include "common/xmlbag/Base64.h"
#include "common/xmlbag/XmlCharacters.h"
#include "platform/automation/Collection.h"
#include "platform/automation/ComponentRegistry.h"
#include "platform/automation/Error.h"
#include "platform/automation/IPersistPropertyBag.h"
#include "platform/system/CodePage.h"
#include "platform/system/FileAccess.h"

namespace tallycore {

using automation::Error;
using automation::Variant;

namespace {

constexpr long kInvalidPropType = ErrorNumber(eeInvalidPropType);
constexpr long kInvalidXmlFile = ErrorNumber(eeInvalidXMLFile);
constexpr const char* kInvalidPropTypeText = "Invalid PropertyValue Type.";

constexpr const char* kDeclaration = "<?xml version=\"1.0\" encoding=\"GB2312\"?>";
constexpr const char* kRootName = "PropertyBag";
constexpr const char* kDataTypesNamespace = "urn:schemas-microsoft-com:datatypes";
constexpr const char* kBase64Type = "bin.base64";

// Whitespace-only text between elements is dropped (it would stop the
// sequential reader), but kept as an element's only content, so that a value
// of blanks reads back as written. Line ends are kept as they are in the text
// rather than normalised: the bag writes CR as a raw byte, and texts from the
// older tools carry the CR LF of their multi-line edit boxes, so this is what
// round-trips exactly. The text that starts an element is kept in the
// element itself rather than in a node of its own: nearly every element of a
// layout file is a key holding one text, so this halves the nodes a load
// makes and the steps a read takes; the document serialises the same.
constexpr unsigned kParseOptions =
    ((pugi::parse_default | pugi::parse_ws_pcdata_single) & ~pugi::parse_eol) |
    pugi::parse_embed_pcdata;

enum class Kind { Empty, Null, Nothing, Persistable, Invalid, Number, Date, Bytes, Markup, Text };

struct Classified {
  Kind kind;
  automation::IPersistPropertyBag* persistable = nullptr;
};

Classified Classify(const Variant& value) {
  if (value.IsEmpty()) return {Kind::Empty};
  if (value.IsNull()) return {Kind::Null};
  if (value.IsObject()) {
    automation::ObjectPtr object = value.ToObject();
    if (!object) return {Kind::Nothing};
    if (auto* p = dynamic_cast<automation::IPersistPropertyBag*>(object.get()))
      return {Kind::Persistable, p};
    return {Kind::Invalid};
  }
  if (value.IsError()) return {Kind::Invalid};
  if (value.IsArray()) {
    // Arrays are neither numbers nor dates; only arrays of bytes are stored.
    return {(value.ArrayElementKind() & 0x11) == 0x11 ? Kind::Bytes : Kind::Invalid};
  }
  // Text that reads as a number or a date is written as its own text like any
  // other and holds no markup, so telling it apart (parsing every text twice)
  // would change nothing.
  if (value.IsString()) return {Kind::Text};
  if (value.IsNumeric()) return {Kind::Number};
  if (value.IsDate()) return {Kind::Date};
  return {Kind::Text};  // markup is told apart once the text is known
}

std::optional<std::vector<std::uint8_t>> BytesOf(const Variant& value) {
  if (value.VarType() == (automation::vtArray | automation::vtByte)) {
    try {
      return value.Bytes();
    } catch (const Error&) {
      // an array of values that reports byte elements: converted below
    }
  }
  try {
    std::vector<std::uint8_t> bytes;
    for (const Variant& item : value.Items()) bytes.push_back(item.ToByte());
    return bytes;
  } catch (const Error&) {
    return std::nullopt;
  }
}

[[noreturn]] void RaiseInvalidPropType() {
  automation::Raise(kInvalidPropType, kInvalidPropTypeText);
}

// The XML library reports running out of memory by a null node or a false
// result instead of an exception; both become the exception the rest of the
// program throws, which the bag's own operations report as error 7.
template <class Node>
Node Made(Node node) {
  if (!node) throw std::bad_alloc();
  return node;
}

void Done(bool ok) {
  if (!ok) throw std::bad_alloc();
}

// Runs one operation of the bag's own interface: whatever runs out of memory
// inside it is error 7 "Out of memory". Nested bags let it pass, so that a
// reader that takes each key on its own does not take it for a bad key.
template <class Operation>
auto OutOfMemoryAsError(bool outermost, Operation&& operation) -> decltype(operation()) {
  if (!outermost) return operation();
  try {
    return operation();
  } catch (const std::bad_alloc&) {
    automation::Raise(automation::err::OutOfMemory);
  }
}

std::string CodePointText(char32_t c) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(c));
  return buffer;
}

void CheckWritable(std::string_view name, std::string_view text) {
  if (auto fault = XmlCharacters::FindUnwritable(text)) {
    const std::string what = fault->character == 0xFFFFFFFF
                                 ? std::string("malformed UTF-8")
                                 : "the character " + CodePointText(fault->character);
    automation::Raise(kInvalidPropType, std::string(kInvalidPropTypeText) + " The value of \"" +
                                            std::string(name) + "\" holds " + what + " at byte " +
                                            std::to_string(fault->offset) +
                                            ", which an XML document cannot carry.");
  }
}

void CheckName(std::string_view name) {
  if (!XmlCharacters::IsElementName(name)) {
    automation::Raise(automation::err::InvalidProcedureCall,
                      "Invalid procedure call or argument: \"" + std::string(name) +
                          "\" is not a valid XML element name, so it cannot name a property.");
  }
}

[[noreturn]] void RaiseTooDeep(long number) {
  automation::Raise(number, (number == kInvalidPropType ? std::string(kInvalidPropTypeText) + " "
                                                        : std::string()) +
                                "Objects are nested more than " +
                                std::to_string(CXmlPropertyBag::MaxNesting) + " levels deep.");
}

bool IsAscii(std::string_view s) {
  for (char c : s)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

// Compares names without regard to case. `wanted` is the name as asked and
// `wantedFolded` its folded form (computed once per read, and only when a
// name is not ASCII).
bool NamesMatch(std::string_view element, std::string_view wanted,
                const std::string& wantedFolded) {
  if (IsAscii(element) && IsAscii(wanted)) {
    if (element.size() != wanted.size()) return false;
    for (std::size_t i = 0; i < element.size(); ++i)
      if (automation::AsciiLower(element[i]) != automation::AsciiLower(wanted[i])) return false;
    return true;
  }
  return automation::FoldCase(element) == wantedFolded;
}

// NamesMatch for an ASCII `wanted` without NUL, in one pass over the
// element's name as the parser keeps it: an ASCII name matches only an ASCII
// name of its length (the folded form of any other is not ASCII), so any byte
// that differs after lowering, the name's end or a byte of 0x80 and above
// (which lowering leaves as it is) decides. Bytes equal as they are, the usual
// case, need no lowering; the name's end never equals a byte of `wanted`.
bool AsciiNameMatches(const char* element, std::string_view wanted) {
  for (std::size_t i = 0; i < wanted.size(); ++i) {
    const char c = element[i];
    if (c != wanted[i] &&
        (c == '\0' || automation::AsciiLower(c) != automation::AsciiLower(wanted[i])))
      return false;
  }
  return element[wanted.size()] == '\0';
}

bool HoldsText(pugi::xml_node node) {
  const pugi::xml_node_type type = node.type();
  return type == pugi::node_element || type == pugi::node_pcdata || type == pugi::node_cdata;
}

// Text of an element: its character data and that of every descendant, in
// document order. Adjacent CDATA sections join up again, which is how a text
// holding "]]>" comes back whole. An element's value is the text the parser
// kept in it, which comes before its children. Walks without recursion.
std::string TextOf(pugi::xml_node element) {
  pugi::xml_node first = element.first_child();
  if (!first) return element.value();
  std::string text = element.value();
  if (text.empty() && HoldsText(first) && !first.next_sibling() && !first.first_child())
    return first.value();
  pugi::xml_node node = first;
  while (node && node != element) {
    if (HoldsText(node)) text += node.value();
    if (node.first_child()) {
      node = node.first_child();
      continue;
    }
    while (node != element && !node.next_sibling()) node = node.parent();
    if (node != element) node = node.next_sibling();
  }
  return text;
}

// The namespace URI bound to `prefix` where `element` stands, or nothing.
std::optional<std::string_view> NamespaceOf(pugi::xml_node element, std::string_view prefix) {
  const std::string declaration = "xmlns:" + std::string(prefix);
  for (pugi::xml_node n = element; n; n = n.parent()) {
    if (n.type() != pugi::node_element) continue;
    if (pugi::xml_attribute a = n.attribute(declaration.c_str()))
      return std::string_view(a.value());
  }
  return std::nullopt;
}

// True when the element's data type, the attribute "dt" in the data-types
// namespace under whatever prefix, is base64. An undeclared "dt:" prefix is
// taken as that namespace too, since it can only mean it.
bool IsBase64(pugi::xml_node element) {
  for (pugi::xml_attribute a = element.first_attribute(); a; a = a.next_attribute()) {
    const std::string_view name = a.name();
    if (name.size() < 4 || name.substr(name.size() - 3) != ":dt") continue;
    if (std::string_view(a.value()) != kBase64Type) continue;
    const std::string_view prefix = name.substr(0, name.size() - 3);
    const auto uri = NamespaceOf(element, prefix);
    if (uri ? *uri == kDataTypesNamespace : prefix == "dt") return true;
  }
  return false;
}

// Appends the element of a value. A blank text that the parser kept as the
// only content of the bag's element (a file's "<PropertyBag>\r\n</PropertyBag>")
// is layout, not a value: it goes, so that it ends up neither in front of the
// values written now, where the sequential reader would stop at it, nor
// between them in the saved document. Once an element has been appended the
// parent holds more than that text, so `firstAppend` false skips the look.
pugi::xml_node AppendValueElement(pugi::xml_node parent, std::string_view name, bool firstAppend) {
  if (firstAppend) {
    auto blank = [](const char* text) {
      return std::string_view(text).find_first_not_of(" \t\r\n") == std::string_view::npos;
    };
    const pugi::xml_node only = parent.first_child();
    if (!only && *parent.value() && blank(parent.value())) {
      Done(parent.text().set(""));
    } else if (only && only.type() == pugi::node_pcdata && !only.next_sibling() &&
               blank(only.value())) {
      parent.remove_child(only);
    }
  }
  // The parser takes terminated names (a checked name holds no NUL); names
  // are short, so most need no allocation for that.
  char terminated[64];
  if (name.size() >= sizeof terminated) return Made(parent.append_child(std::string(name).c_str()));
  std::memcpy(terminated, name.data(), name.size());
  terminated[name.size()] = '\0';
  return Made(parent.append_child(terminated));
}

// The first element named `name` in document order, without recursion.
pugi::xml_node FirstElementNamed(const pugi::xml_document& document, std::string_view name) {
  pugi::xml_node node = document.first_child();
  while (node) {
    if (node.type() == pugi::node_element && name == node.name()) return node;
    if (node.first_child()) {
      node = node.first_child();
      continue;
    }
    while (node && !node.next_sibling()) node = node.parent();
    if (node) node = node.next_sibling();
  }
  return {};
}

// Where in the text an offset lies, for parse errors: "line L, column C
// (offset O)", columns counted in characters. For text read from a file the
// offset is that of the file's bytes, which are GBK (the text is their UTF-8),
// and the file is named: "line L, column C (byte B of FILE)".
std::string Position(std::string_view text, std::ptrdiff_t offset, const std::string* file) {
  if (offset < 0) return file ? "an unknown position of " + *file : "an unknown position";
  std::size_t end = std::min(static_cast<std::size_t>(offset), text.size());
  while (end > 0 && end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
    --end;
  std::size_t line = 1;
  std::size_t column = 1;
  for (std::size_t i = 0; i < end; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '\n') {
      ++line;
      column = 1;
    } else if ((c & 0xC0) != 0x80) {
      ++column;
    }
  }
  std::string where = "line " + std::to_string(line) + ", column " + std::to_string(column);
  if (!file) return where + " (offset " + std::to_string(end) + ")";
  std::size_t byte = end;
  try {
    byte = sys::CodePage::ToGbk(text.substr(0, end)).size();
  } catch (const Error&) {
    // text decoded from the file encodes again; kept as counted otherwise
  }
  return where + " (byte " + std::to_string(byte) + " of " + *file + ")";
}

// The key of an element, its path below the document's first bag element.
std::string KeyOf(pugi::xml_node element) {
  std::string key;
  for (pugi::xml_node n = element; n && n.type() == pugi::node_element; n = n.parent()) {
    if (!n.parent() || n.parent().type() != pugi::node_element) break;  // the bag element itself
    key = key.empty() ? std::string(n.name()) : std::string(n.name()) + "/" + key;
  }
  return key;
}

// The first name or text of the document that the code page cannot hold, as
// an error naming its key; a save calls it once the document failed to encode.
[[noreturn]] void RaiseUnencodable(const pugi::xml_document& document,
                                   const std::string& fileName) {
  auto check = [&](pugi::xml_node element, std::string_view what, const char* text) {
    try {
      sys::CodePage::ToGbk(text);
    } catch (const Error& e) {
      automation::Raise(e.Number(), e.Description() + ", in " + std::string(what) + " \"" +
                                        KeyOf(element) + "\"; " + fileName + " was not written");
    }
  };
  pugi::xml_node node = document.first_child();
  while (node) {
    if (node.type() == pugi::node_element) {
      check(node, "the name of the key", node.name());
      check(node, "the value of the key", node.value());
      for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
        check(node, "an attribute name of the key", a.name());
        check(node, "an attribute of the key", a.value());
      }
    } else {
      check(node.parent(), "the value of the key", node.value());
    }
    if (node.first_child()) {
      node = node.first_child();
      continue;
    }
    while (node && !node.next_sibling()) node = node.parent();
    if (node) node = node.next_sibling();
  }
  automation::Raise(automation::err::InvalidProcedureCall,
                    automation::StandardDescription(automation::err::InvalidProcedureCall) +
                        ": the document cannot be held by code page 936 (GBK); " + fileName +
                        " was not written");
}

struct StringWriter : pugi::xml_writer {
  std::string& out;
  explicit StringWriter(std::string& o) : out(o) {}
  void write(const void* data, std::size_t size) override {
    out.append(static_cast<const char*>(data), size);
  }
};

}  // namespace

// Without sequential mode every key that is not next is searched for in the
// whole document. The search looks the name up here and checks the path of
// each element of that name, and all searches of one document together check
// at most a budget proportional to its size; a file that would need more
// (reading counts far beyond what it holds) reads on as in sequential mode.
struct CXmlPropertyBag::SearchIndex {
  bool built = false;
  std::unordered_map<std::string_view, std::vector<pugi::xml_node>> byName;
  std::int64_t budget = 0;

  void Build(const pugi::xml_document& document) {
    built = true;
    std::int64_t elements = 0;
    pugi::xml_node node = document.first_child();
    while (node) {
      if (node.type() == pugi::node_element) {
        byName[node.name()].push_back(node);
        ++elements;
      }
      if (node.first_child()) {
        node = node.first_child();
        continue;
      }
      while (node && !node.next_sibling()) node = node.parent();
      if (node) node = node.next_sibling();
    }
    budget = 64 * elements + 65536;
  }
};

CXmlPropertyBag::CXmlPropertyBag() = default;
CXmlPropertyBag::~CXmlPropertyBag() = default;

std::string CXmlPropertyBag::Contents() const {
  return OutOfMemoryAsError(depth_ == 0, [&] { return Serialised(); });
}

std::string CXmlPropertyBag::Serialised() const {
  if (!document_) return {};
  std::string out = kDeclaration;
  out += "\r\n";
  StringWriter writer(out);
  document_->save(writer, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
  return out;
}

void CXmlPropertyBag::setContents(std::string_view text) {
  OutOfMemoryAsError(depth_ == 0, [&] { Parse(text, nullptr); });
}

void CXmlPropertyBag::Parse(std::string_view text, const std::string* file) {
  // The parser passes any byte through; text that is not UTF-8, or holds a
  // character no XML document may hold, would only fail later, far from its
  // cause (at the latest when the bag writes it again).
  if (auto fault = XmlCharacters::FindUnwritable(text)) {
    ReplaceDocument(nullptr);
    const bool malformed = fault->character == 0xFFFFFFFF ||
                           (fault->character >= 0xD800 && fault->character <= 0xDFFF);
    automation::Raise(
        kInvalidXmlFile,
        (malformed ? std::string("The text is not valid UTF-8")
                   : "The text holds the character " + CodePointText(fault->character) +
                         ", which XML does not allow,") +
            " at " + Position(text, static_cast<std::ptrdiff_t>(fault->offset), file));
  }
  auto document = std::make_shared<pugi::xml_document>();
  const pugi::xml_parse_result result =
      document->load_buffer(text.data(), text.size(), kParseOptions, pugi::encoding_utf8);
  if (!result) {
    ReplaceDocument(nullptr);
    if (result.status == pugi::status_out_of_memory) throw std::bad_alloc();
    automation::Raise(kInvalidXmlFile, std::string(result.description()) + " at " +
                                           Position(text, result.offset, file));
  }
  if (auto fault = XmlCharacters::FindIllegalReference(text)) {
    ReplaceDocument(nullptr);
    const std::size_t end = text.find(';', fault->offset);
    automation::Raise(kInvalidXmlFile,
                      "The character reference \"" +
                          std::string(text.substr(fault->offset, end - fault->offset + 1)) +
                          "\" names a character that XML does not allow, at " +
                          Position(text, static_cast<std::ptrdiff_t>(fault->offset), file));
  }
  int roots = 0;
  for (pugi::xml_node n : document->children()) {
    if (n.type() != pugi::node_element) continue;
    if (++roots == 2) {
      ReplaceDocument(nullptr);
      automation::Raise(kInvalidXmlFile,
                        "Only one top-level element is allowed, but a second one, \"" +
                            std::string(n.name()) + "\", starts at " +
                            Position(text, n.offset_debug() - 1, file));
    }
  }
  ReplaceDocument(std::move(document));
}

void CXmlPropertyBag::ReplaceDocument(Document document) {
  document_ = std::move(document);
  index_.reset();
  current_ = {};
  appended_ = false;
  cursor_ = {};
}

void CXmlPropertyBag::SaveToFile(const std::string& fileName) {
  OutOfMemoryAsError(depth_ == 0, [&] { Save(fileName); });
}

void CXmlPropertyBag::Save(const std::string& fileName) {
  if (!document_) return;
  // Converted where it was serialised, a buffer the size of the file less.
  std::string text = Serialised();
  if (sys::CodePage::TryToGbkInPlace(text)) {
    sys::FileAccess::WriteFileAtomic(fileName, text);
    return;
  }
  // Text the code page cannot hold: the key that holds it is named.
  RaiseUnencodable(*document_, fileName);
}

bool CXmlPropertyBag::TryParseInPlace(std::string&& text) {
  // The text was decoded from the code page: well-formed, and outside XML's
  // characters only where it holds a control.
  if (XmlCharacters::FindControl(text) || XmlCharacters::FindIllegalReference(text)) return false;
  // The document keeps the text it was parsed from; members go in reverse
  // order, so the document goes before its text.
  struct ParsedText {
    std::string text;
    pugi::xml_document document;
  };
  auto parsed = std::make_shared<ParsedText>();
  parsed->text = std::move(text);
  const pugi::xml_parse_result result = parsed->document.load_buffer_inplace(
      parsed->text.data(), parsed->text.size(), kParseOptions, pugi::encoding_utf8);
  if (result.status == pugi::status_out_of_memory) throw std::bad_alloc();
  if (!result) return false;
  int roots = 0;
  for (pugi::xml_node n = parsed->document.first_child(); n; n = n.next_sibling())
    if (n.type() == pugi::node_element && ++roots == 2) return false;
  ReplaceDocument(Document(parsed, &parsed->document));
  return true;
}

void CXmlPropertyBag::LoadFromFile(const std::string& fileName) {
  OutOfMemoryAsError(depth_ == 0, [&] { Load(fileName); });
}

void CXmlPropertyBag::Load(const std::string& fileName) {
  // A file is parsed where it was decoded, without the parser's copy of it: a
  // large file costs a large buffer less. Parsing in place changes the text,
  // and a fault is told by its place in the text as read, so a file that
  // does not make a document is read again and judged as contents.
  if (TryParseInPlace(sys::FileAccess::ReadTextFile(fileName))) return;
  Parse(sys::FileAccess::ReadTextFile(fileName), &fileName);
}

void CXmlPropertyBag::EnsureDocument() {
  if (!document_) document_ = std::make_shared<pugi::xml_document>();
  // A bag with a current node has its index: both are set and cleared
  // together (nested bags get their parent's).
  if (current_) return;
  if (!index_) index_ = std::make_shared<SearchIndex>();
  current_ = FirstElementNamed(*document_, kRootName);
  if (current_) return;
  if (pugi::xml_node root = document_->document_element()) {
    automation::Raise(kInvalidXmlFile,
                      "The document holds no \"PropertyBag\" element, and a \"PropertyBag\" "
                      "cannot be added beside its root element \"" +
                          std::string(root.name()) + "\".");
  }
  current_ = Made(document_->append_child(kRootName));
}

std::shared_ptr<CXmlPropertyBag> CXmlPropertyBag::NestedBag(pugi::xml_node element) const {
  auto bag = std::make_shared<CXmlPropertyBag>();
  bag->document_ = document_;
  bag->index_ = index_;
  bag->current_ = element;
  bag->depth_ = depth_ + 1;
  return bag;
}

void CXmlPropertyBag::WriteProperty(std::string_view propertyName, const Variant& propertyValue,
                                    const Variant& defaultValue) {
  OutOfMemoryAsError(depth_ == 0, [&] {
    WriteValue(propertyName, propertyValue, defaultValue.IsMissing() ? nullptr : &defaultValue);
  });
}

void CXmlPropertyBag::WriteValue(std::string_view propertyName, const Variant& propertyValue,
                                 const Variant* defaultValue) {
  EnsureDocument();
  const Classified classified = Classify(propertyValue);

  switch (classified.kind) {
    case Kind::Invalid:
      RaiseInvalidPropType();

    case Kind::Persistable: {
      if (depth_ >= MaxNesting) RaiseTooDeep(kInvalidPropType);
      CheckName(propertyName);
      pugi::xml_node element = AppendValueElement(current_, propertyName, !appended_);
      appended_ = true;
      const std::string classId = classified.persistable->ClassId();
      std::optional<std::string> progId;
      if (!classId.empty())
        progId = automation::ComponentRegistry::Instance().TryProgIdFromClassId(classId);
      if (!progId || progId->empty()) RaiseInvalidPropType();
      CheckWritable(propertyName, *progId);
      Done(Made(element.append_attribute("progid")).set_value(progId->c_str()));
      // Keeps the object alive while it saves, whatever it does to the value.
      const automation::ObjectPtr keep = propertyValue.ToObject();
      auto nested = NestedBag(element);
      classified.persistable->Save(*nested, false, true);
      return;
    }

    default:
      break;
  }

  if (defaultValue && automation::SameTypeAndValue(propertyValue, *defaultValue)) return;
  CheckName(propertyName);

  // A String value's own text is used where it is; other kinds are formatted
  // into `formatted`. Either way `text` ends in a NUL.
  std::string formatted;
  std::string_view text;
  Kind kind = classified.kind;
  if (kind == Kind::Bytes) {
    const auto bytes = BytesOf(propertyValue);
    if (!bytes) RaiseInvalidPropType();
    formatted = Base64::Encode(*bytes);
    text = formatted;
  } else if (kind == Kind::Number || kind == Kind::Date || kind == Kind::Text) {
    if (const std::string* own = propertyValue.StringIfText()) {
      text = *own;
    } else {
      try {
        formatted = propertyValue.ToString();
      } catch (const Error&) {
        RaiseInvalidPropType();
      }
      text = formatted;
    }
    // Two scans for one character each are far cheaper than find_first_of,
    // which looks up every character of the text in the set.
    if (kind == Kind::Text &&
        (text.find('<') != std::string_view::npos || text.find('>') != std::string_view::npos))
      kind = Kind::Markup;
    CheckWritable(propertyName, text);
  }

  pugi::xml_node element = AppendValueElement(current_, propertyName, !appended_);
  appended_ = true;
  switch (kind) {
    case Kind::Empty:
      Done(Made(element.append_attribute("vartype")).set_value("empty"));
      break;
    case Kind::Null:
      Done(Made(element.append_attribute("vartype")).set_value("null"));
      break;
    case Kind::Nothing:
      Done(Made(element.append_attribute("vartype")).set_value("nothing"));
      break;
    case Kind::Bytes:
      // The prefix is declared on the element itself, so the element stays
      // namespace-well-formed wherever it ends up.
      Done(Made(element.append_attribute("xmlns:dt")).set_value(kDataTypesNamespace));
      Done(Made(element.append_attribute("dt:dt")).set_value(kBase64Type));
      if (!text.empty()) Done(Made(element.append_child(pugi::node_pcdata)).set_value(text.data()));
      break;
    case Kind::Markup:
      // The serialiser splits a section at every "]]>"; reading joins them.
      Done(Made(element.append_child(pugi::node_cdata)).set_value(text.data()));
      break;
    default:
      // The text was checked: it holds no NUL, so its length is its end.
      if (!text.empty())
        Done(Made(element.append_child(pugi::node_pcdata)).set_value(text.data(), text.size()));
      break;
  }
}

pugi::xml_node CXmlPropertyBag::FindSequential(std::string_view name) const {
  const pugi::xml_node candidate = cursor_ ? cursor_.next_sibling() : current_.first_child();
  // No node at all is of type node_null.
  if (candidate.type() != pugi::node_element) return {};
  const char* element = candidate.name();
  // The name as written, the usual case, matches however it folds. The
  // element's name ends at its NUL, so a NUL stops the comparison.
  std::size_t same = 0;
  while (same < name.size() && element[same] == name[same] && name[same] != '\0') ++same;
  if (same == name.size()) return element[same] == '\0' ? candidate : pugi::xml_node();
  // The usual miss, the next key being another one, is told at the first
  // byte that differs: where the element's name ends, or the name holds a
  // NUL (no element name does), or two ASCII letters differ however they
  // fold, the rest cannot match, since the bytes before are the same whole
  // characters.
  const unsigned char e = static_cast<unsigned char>(element[same]);
  const unsigned char n = static_cast<unsigned char>(name[same]);
  if (e == 0 || n == 0 ||
      (e < 0x80 && n < 0x80 &&
       automation::AsciiLower(static_cast<char>(e)) !=
           automation::AsciiLower(static_cast<char>(n))))
    return {};
  if (name.find('\0') != std::string_view::npos) return {};
  if (IsAscii(name)) return AsciiNameMatches(element, name) ? candidate : pugi::xml_node();
  const std::string folded = automation::FoldCase(name);
  return NamesMatch(element, name, folded) ? candidate : pugi::xml_node();
}

pugi::xml_node CXmlPropertyBag::FindByPath(std::string_view name) const {
  SearchIndex& index = *index_;
  if (!index.built) index.Build(*document_);
  // Every search costs, a miss too: readers of counts search for each key.
  if (--index.budget < 0) return {};
  // The expression "//" + path + "/" + name finds the first element, in
  // document order, of that name whose parent, grandparent... bear the
  // path's names. Plain names are matched as such; anything else (a name or
  // path that does not make a simple expression) goes to the XPath engine,
  // charged as a visit of every element.
  bool plain = XmlCharacters::IsElementName(name);
  std::vector<std::string_view> steps;
  for (std::size_t start = 0; plain;) {
    const std::size_t slash = path_.find('/', start);
    steps.push_back(std::string_view(path_).substr(start, slash - start));
    plain = XmlCharacters::IsElementName(steps.back());
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  if (plain) {
    const auto found = index.byName.find(name);
    if (found == index.byName.end()) return {};
    for (const pugi::xml_node candidate : found->second) {
      if (--index.budget < 0) return {};
      pugi::xml_node up = candidate.parent();
      auto step = steps.rbegin();
      while (step != steps.rend() && up.type() == pugi::node_element && *step == up.name()) {
        up = up.parent();
        ++step;
      }
      if (step == steps.rend()) return candidate;
    }
    return {};
  }
  index.budget -= static_cast<std::int64_t>(index.byName.size()) + 1;
  // The name and the path come from callers and files: anything that does
  // not make a valid expression simply finds nothing.
  const std::string expression = "//" + path_ + "/" + std::string(name);
  if (expression.find('\0') != std::string::npos) return {};
  try {
    const pugi::xpath_query query(expression.c_str());
    if (query.return_type() != pugi::xpath_type_node_set) return {};
    const pugi::xml_node found = query.evaluate_node(current_).node();
    return found.type() == pugi::node_element ? found : pugi::xml_node();
  } catch (const pugi::xpath_exception&) {
    return {};
  }
}

std::int64_t CXmlPropertyBag::NextNumberedKey(std::string_view prefix, std::int64_t from,
                                              std::int64_t to) {
  if (from >= to) return -1;
  EnsureDocument();
  if (!sequenceMode_ && (!index_->built || index_->budget > 0)) return from;
  const pugi::xml_node candidate = cursor_ ? cursor_.next_sibling() : current_.first_child();
  if (candidate.type() != pugi::node_element) return -1;
  // The candidate is found by the key it equals without regard to case.
  const std::string_view name = candidate.name();
  std::string folded;
  std::string_view digits;
  if (name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0) {
    digits = name.substr(prefix.size());  // the key as written, the usual case
  } else if (IsAscii(name) && IsAscii(prefix)) {
    if (name.size() <= prefix.size()) return -1;
    for (std::size_t i = 0; i < prefix.size(); ++i)
      if (automation::AsciiLower(name[i]) != automation::AsciiLower(prefix[i])) return -1;
    digits = name.substr(prefix.size());
  } else {
    folded = automation::FoldCase(name);
    const std::string foldedPrefix = automation::FoldCase(prefix);
    if (folded.size() <= foldedPrefix.size() ||
        folded.compare(0, foldedPrefix.size(), foldedPrefix) != 0)
      return -1;
    digits = std::string_view(folded).substr(foldedPrefix.size());
  }
  // Keys carry their number in plain decimal, without leading zeros.
  if (digits.size() > 1 && digits.front() == '0') return -1;
  std::int64_t number = 0;
  const auto parsed = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  if (parsed.ec != std::errc() || parsed.ptr != digits.data() + digits.size()) return -1;
  return number >= from && number < to ? number : -1;
}

Variant CXmlPropertyBag::ReadProperty(std::string_view propertyName, const Variant& defaultValue) {
  return OutOfMemoryAsError(depth_ == 0, [&] {
    Variant result = defaultValue.IsMissing() ? Variant() : defaultValue;
    ReadInto(propertyName, result);
    return result;
  });
}

bool CXmlPropertyBag::ReadInto(std::string_view propertyName, Variant& value) {
  EnsureDocument();
  if (!sequenceMode_ && path_.empty()) path_ = kRootName;
  // A cursor is a child of the current element, so only without one can the
  // element be empty.
  if (!cursor_ && !current_.first_child()) return false;

  pugi::xml_node found = FindSequential(propertyName);
  if (!found && !sequenceMode_) found = FindByPath(propertyName);
  if (!found) return false;
  cursor_ = found;
  // Without attributes it is neither an object nor base64: plain text.
  if (!found.first_attribute()) {
    value.AssignString(TextOf(found));
    return true;
  }

  if (pugi::xml_attribute progId = found.attribute("progid")) {
    if (depth_ >= MaxNesting) RaiseTooDeep(kInvalidXmlFile);
    automation::ObjectPtr object;
    try {
      object = automation::ComponentRegistry::Instance().CreateObject(progId.value());
    } catch (const Error& e) {
      if (e.Number() == automation::err::CannotCreateObject) return false;
      throw;
    }
    auto* persistable = dynamic_cast<automation::IPersistPropertyBag*>(object.get());
    if (!persistable) return false;
    auto nested = NestedBag(found);
    nested->sequenceMode_ = sequenceMode_;
    if (!sequenceMode_) {
      nested->path_.reserve(path_.size() + 1 + propertyName.size());
      nested->path_.append(path_).append(1, '/').append(propertyName);
    }
    persistable->Load(*nested, nested.get());
    value = Variant(std::move(object));
    return true;
  }

  if (IsBase64(found)) {
    auto bytes = Base64::Decode(TextOf(found));
    if (!bytes) {
      automation::Raise(kInvalidXmlFile, "The content of \"" + std::string(found.name()) +
                                             "\" is marked as base64 but is not valid base64.");
    }
    value = Variant(std::move(*bytes));
    return true;
  }
  value.AssignString(TextOf(found));
  return true;
}

// Whatever is found is never Empty, so this leaves `value` alone exactly when
// ReadProperty would give Empty.
void CXmlPropertyBag::Read(std::string_view name, Variant& value, automation::IErrorLog*) {
  ReadInto(name, value);
}

void CXmlPropertyBag::Write(std::string_view name, const Variant& value) {
  WriteValue(name, value, nullptr);
}

void CXmlPropertyBag::AddError(std::string_view, const Error&) {}

}  // namespace tallycore
