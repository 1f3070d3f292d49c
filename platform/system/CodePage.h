#pragma once

#include "sysplat_export.h"

#include <string>
#include <string_view>

namespace sys {

// Conversion between our UTF-8 text and the simplified-Chinese multi-byte code
// page of layout files: GBK, code page 936 (GB2312 plus its extension; 0x80 is
// the euro sign). Files declare "GB2312" but hold GBK, so decoding always
// accepts the full GBK range whatever a file says about itself.
//
// Nothing is changed silently: text the code page cannot hold and bytes that
// are not GBK raise automation::Error 5 ("Invalid procedure call or argument")
// with a description that names the offending character or byte and where it
// is. The only lossy conversion is WideToCodePageText, which exists to mimic
// how the classic platform narrowed wide names.
class SYSPLAT_EXPORT CodePage {
public:
  // UTF-8 -> GBK bytes. Fails on a character outside the code page or on
  // malformed UTF-8.
  static std::string ToGbk(std::string_view utf8);
  // ToGbk over `text` itself, sparing a second buffer the size of the text.
  // False where ToGbk fails; `text` is then spoilt, and ToGbk of the original
  // names the fault.
  static bool TryToGbkInPlace(std::string& text);

  // GBK bytes -> UTF-8. Fails on a byte sequence that is not GBK, including a
  // lead byte cut off at the end.
  static std::string FromGbk(std::string_view gbk);

  // UTF-16 -> UTF-8, keeping only what survives a round trip through the code
  // page: every character the code page lacks (and every unpaired surrogate)
  // becomes one '?'. Never fails.
  static std::string WideToCodePageText(std::u16string_view wide);
};

}  // namespace sys
