// Internal header: not installed. Part of TallyCore's own code and its tests.
#pragma once

#include "tallycore_export.h"

#include <cstddef>
#include <optional>
#include <string_view>

namespace tallycore {

// What XML 1.0 can carry, checked before the bag writes, so that a document
// it produces always parses again.
class TALLYCORE_EXPORT XmlCharacters {
public:
  struct Fault {
    std::size_t offset;  // byte offset in the checked text
    char32_t character;  // the offending code point; 0xFFFFFFFF for malformed UTF-8
  };

  // An element name that a namespace-aware reader accepts: an XML Name
  // without a colon (a colon would declare a namespace prefix).
  static bool IsElementName(std::string_view utf8);

  // The first place where the text is not well-formed UTF-8 or holds a
  // character outside XML 1.0's Char production: controls other than tab,
  // CR and LF, surrogates, U+FFFE and U+FFFF.
  static std::optional<Fault> FindUnwritable(std::string_view utf8);

  // The byte offset of the first control other than tab, CR and LF: all
  // that FindUnwritable can find in text known to be well-formed and to hold
  // no surrogate, U+FFFE or U+FFFF, as text decoded from the code page is.
  static std::optional<std::size_t> FindControl(std::string_view utf8);

  // The byte offset of the first sequence that is not well-formed UTF-8
  // (encoded surrogates included).
  static std::optional<std::size_t> FindMalformed(std::string_view utf8);

  // The first character reference of a document ("&#1;", "&#xD800;") to a
  // character outside XML 1.0's Char production; `offset` is that of its '&'.
  // The parser decodes references without checking them, so such a reference
  // would put into a value what no document may carry ("&#0;" would even cut
  // the value short). CDATA sections, comments and processing instructions
  // hold no references and are passed over.
  static std::optional<Fault> FindIllegalReference(std::string_view xml);
};

}  // namespace tallycore
