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
      {"ean8", Symbology::Ean8},
      {"upca", Symbology::UpcA},
      {"itf14", Symbology::Itf14},
      {"gs1-128", Symbology::Gs1_128},
      {"gs1-datamatrix", Symbology::Gs1DataMatrix},
      {"aztec", Symbology::Aztec},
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
  if (folded == "ean128") folded = "gs1128";
  for (const auto& [known, symbology] : SymbologyNames()) {
    std::string plain;
    for (char c : known)
      if (c != '-') plain += c;
    if (folded == plain) return symbology;
  }
  return std::nullopt;
}

std::string SymbologyName(Symbology symbology) {
  for (const auto& [name, s] : SymbologyNames())
    if (s == symbology) return name;
  return "code128";
}

bool IsGs1(Symbology symbology) {
  return symbology == Symbology::Gs1_128 || symbology == Symbology::Gs1DataMatrix;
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
    case Symbology::Ean8:
      return "EAN-8";
    case Symbology::UpcA:
      return "UPC-A";
    case Symbology::Itf14:
      return "ITF-14";
    case Symbology::Gs1_128:
      return "GS1-128";
    case Symbology::Gs1DataMatrix:
      return "GS1 DataMatrix";
    case Symbology::Aztec:
      return "Aztec Code";
  }
  return "?";
}

}  // namespace render
