#include "render/paint/Symbology.h"

#include <cctype>

namespace render {

const std::vector<std::pair<std::string, Symbology>>& SymbologyNames() {
  static const std::vector<std::pair<std::string, Symbology>> names = {
      {"code128", Symbology::Code128},
      {"code39", Symbology::Code39},
      {"code39ext", Symbology::Code39Extended},
      {"ean13", Symbology::Ean13},
      {"qr", Symbology::QrCode},
      {"datamatrix", Symbology::DataMatrix},
      {"pdf417", Symbology::Pdf417},
  };
  return names;
}

std::optional<Symbology> SymbologyFromName(std::string_view name) {
  std::string folded;
  for (char c : name) {
    if (c == '-' || c == '_' || c == ' ') continue;
    folded += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  if (folded == "qrcode") folded = "qr";
  for (const auto& [known, symbology] : SymbologyNames())
    if (folded == known) return symbology;
  return std::nullopt;
}

std::string SymbologyTitle(Symbology symbology) {
  switch (symbology) {
    case Symbology::Code128:
      return "Code 128";
    case Symbology::Code39:
      return "Code 39";
    case Symbology::Code39Extended:
      return "Code 39 Extended";
    case Symbology::Ean13:
      return "EAN-13";
    case Symbology::QrCode:
      return "QR Code";
    case Symbology::DataMatrix:
      return "Data Matrix";
    case Symbology::Pdf417:
      return "PDF417";
  }
  return "?";
}

}  // namespace render
