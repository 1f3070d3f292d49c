#pragma once

#include "tallycore_export.h"

#include <memory>
#include <string>
#include <string_view>

#include <pugixml.hpp>

#include "common/collections/pbErrorEnum.h"
#include "platform/automation/IErrorLog.h"
#include "platform/automation/IPropertyBag.h"
#include "platform/automation/Object.h"
#include "platform/automation/Variant.h"

namespace tallycore {

// A property bag stored as an XML document: the layout file format.
//
// Each value written into the bag is one child element of the current node,
// named after the value; a persistable object becomes an element with a
// "progid" attribute whose children are the object's own values, written and
// read through a nested bag on that element. Reading is sequential: a name is
// looked for as the element after the one the previous read found, so an
// object that reads its keys in writing order never searches.
//
// Errors (automation::Error):
//   -2147221504 a value of a kind the bag cannot store ("Invalid PropertyValue
//               Type."), also a text holding characters XML cannot carry, and
//               objects nested beyond MaxNesting while writing;
//   -2147221503 text that does not parse (the parser's reason and where),
//               text holding a character XML does not allow, raw or as a
//               character reference,
//               a document with more than one top-level element, a document
//               whose root is not a bag and that holds none, content marked
//               as base64 that is not, and objects nested beyond MaxNesting
//               while reading;
//   5           a name that is not an XML element name, on writing;
//   7           out of memory ("Out of memory"), also when the XML library runs
//               out; a save then writes nothing;
//   the registry's, the file system's and the code page's errors pass through.
//
// The document is shared by the bag and every bag nested in it (each holds a
// reference), and replacing the document clears the read cursor, so neither
// the cursor nor a nested bag can outlive the document it points into.
class TALLYCORE_EXPORT CXmlPropertyBag : public automation::Object,
                                         public automation::IPropertyBag,
                                         public automation::IErrorLog {
public:
  static constexpr const char* kProgId = "TallyCore.CXmlPropertyBag";
  // Objects nested deeper than this are refused. Real layouts nest three
  // levels; the limit keeps hostile files and object cycles off the stack.
  static constexpr int MaxNesting = 256;

  CXmlPropertyBag();
  ~CXmlPropertyBag() override;

  std::string ClassName() const override { return "CXmlPropertyBag"; }

  // The declaration, CR LF, and the document serialised without indentation;
  // empty text when the bag has no document.
  std::string Contents() const;
  // Replaces the document by the parse of `text` (UTF-8). On a parse error
  // the bag is left without a document.
  void setContents(std::string_view text);

  // Writes Contents in the layout files' code page, replacing the file
  // atomically; does nothing when the bag has no document.
  void SaveToFile(const std::string& fileName);
  // Reads the file in the layout files' code page, whatever its declaration
  // says, and sets Contents to it.
  void LoadFromFile(const std::string& fileName);

  // True (the default): reading never searches the document.
  void setSequenceMode(bool sequenceMode) { sequenceMode_ = sequenceMode; }

  // A missing default (the default argument) means none is given. A value
  // equal to a given default in kind and value is not written; objects are
  // always written.
  void WriteProperty(std::string_view propertyName, const automation::Variant& propertyValue,
                     const automation::Variant& defaultValue = automation::Variant::Missing());
  // The object, byte array or text stored under the name, or the default
  // (Empty when none is given) when the name is not found.
  automation::Variant ReadProperty(
      std::string_view propertyName,
      const automation::Variant& defaultValue = automation::Variant::Missing());

  // IPropertyBag: names arrive as UTF-8 and are used unchanged.
  void Read(std::string_view name, automation::Variant& value,
            automation::IErrorLog* errorLog) override;
  void Write(std::string_view name, const automation::Variant& value) override;

  // In sequential mode only the element after the cursor can be found, so
  // its number (when it is `prefix` and a number in range) is the answer;
  // without sequential mode, any key while the search budget lasts.
  std::int64_t NextNumberedKey(std::string_view prefix, std::int64_t from,
                               std::int64_t to) override;

  // IErrorLog: reports are dropped.
  void AddError(std::string_view propertyName, const automation::Error& error) override;

private:
  using Document = std::shared_ptr<pugi::xml_document>;

  // The operations of the interface, inside the translation of running out
  // of memory into error 7.
  std::string Serialised() const;
  // `file`: the file the text was read from, for the positions of errors.
  void Parse(std::string_view text, const std::string* file);
  void Save(const std::string& fileName);
  void Load(const std::string& fileName);

  void EnsureDocument();
  void ReplaceDocument(Document document);
  // Parses `text`, decoded from the code page, in place into the bag's
  // document when it makes one that setContents would accept; false, leaving
  // the bag as it was, otherwise.
  bool TryParseInPlace(std::string&& text);
  // Makes a nested bag on `element` of this bag's document.
  std::shared_ptr<CXmlPropertyBag> NestedBag(pugi::xml_node element) const;
  // WriteProperty with the default given, or none (null).
  void WriteValue(std::string_view propertyName, const automation::Variant& propertyValue,
                  const automation::Variant* defaultValue);
  pugi::xml_node FindSequential(std::string_view name) const;
  // The value found under the name into `value`; false, leaving `value` as it
  // was, when nothing is found or its object cannot be made.
  bool ReadInto(std::string_view propertyName, automation::Variant& value);
  pugi::xml_node FindByPath(std::string_view name) const;

  // The elements of the document by name, for the search of reading without
  // sequential mode, and what is left of its budget; shared with nested bags.
  struct SearchIndex;

  Document document_;
  std::shared_ptr<SearchIndex> index_;
  pugi::xml_node current_;
  std::string path_;  // where the bag stands, for reading without sequential mode
  bool sequenceMode_ = true;
  pugi::xml_node cursor_;
  int depth_ = 0;          // objects between this bag and the top-level one
  bool appended_ = false;  // a value element has been appended to current_
};

}  // namespace tallycore
