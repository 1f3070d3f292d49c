#pragma once

#include <zlib.h>

#include <QByteArray>
#include <QImage>
#include <cstdint>
#include <regex>
#include <string>
#include <vector>

// A reader of ZPL of our own, written from the printer manual rather than
// from our writer: formats, numeric commands, and Z64 graphic fields
// (base64, zlib, then rows of bits, 1 printing).
namespace zpltest {

struct Graphic {
  QImage image;
  std::string error;
};

inline Graphic ReadGraphicField(const std::string& format) {
  static const std::regex field(
      "\\^GFA,(\\d+),(\\d+),(\\d+),:Z64:([A-Za-z0-9+/=]+):([0-9A-Fa-f]{4})");
  std::smatch m;
  if (!std::regex_search(format, m, field)) return {{}, "no Z64 graphic field"};
  const std::size_t total = std::stoul(m[1]), row = std::stoul(m[3]);
  const std::string base64 = m[4];
  std::uint16_t crc = 0;
  for (unsigned char c : base64) {
    crc ^= static_cast<std::uint16_t>(c << 8);
    for (int i = 0; i < 8; ++i)
      crc = static_cast<std::uint16_t>(crc & 0x8000 ? (crc << 1) ^ 0x1021 : crc << 1);
  }
  if (crc != std::stoul(m[5].str(), nullptr, 16)) return {{}, "CRC mismatch"};
  const QByteArray packed = QByteArray::fromBase64(QByteArray::fromStdString(base64));
  std::vector<unsigned char> bits(total);
  uLongf size = static_cast<uLongf>(total);
  if (row == 0 || total % row != 0 ||
      ::uncompress(bits.data(), &size, reinterpret_cast<const Bytef*>(packed.constData()),
                   static_cast<uLong>(packed.size())) != Z_OK ||
      size != total)
    return {{}, "bad zlib data or sizes"};
  const int width = static_cast<int>(row * 8), height = static_cast<int>(total / row);
  QImage image(width, height, QImage::Format_Grayscale8);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const bool dot = bits[static_cast<std::size_t>(y) * row + static_cast<std::size_t>(x / 8)] &
                       (0x80 >> (x % 8));
      image.scanLine(y)[x] = dot ? 0 : 255;
    }
  return {image, {}};
}

inline std::vector<std::string> Formats(const std::string& zpl) {
  std::vector<std::string> formats;
  std::size_t at = 0;
  while ((at = zpl.find("^XA", at)) != std::string::npos) {
    const std::size_t end = zpl.find("^XZ", at);
    if (end == std::string::npos) break;
    formats.push_back(zpl.substr(at, end + 3 - at));
    at = end + 3;
  }
  return formats;
}

// The first number after `command` ("^PW"), -1 when there is none.
inline int Command(const std::string& format, const std::string& command) {
  std::smatch m;
  return std::regex_search(format, m, std::regex("\\" + command + "(\\d+)")) ? std::stoi(m[1]) : -1;
}

}  // namespace zpltest
