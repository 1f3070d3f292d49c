#include "render/output/ZplFormat.h"

#include <QImage>
#include <cstdio>

namespace render {

std::uint16_t ZplFormat::Crc16(std::string_view text) {
  std::uint16_t crc = 0;
  for (const char c : text) {
    crc = static_cast<std::uint16_t>(crc ^ (static_cast<unsigned char>(c) << 8));
    for (int bit = 0; bit < 8; ++bit)
      crc = static_cast<std::uint16_t>((crc & 0x8000) ? (crc << 1) ^ 0x1021 : crc << 1);
  }
  return crc;
}

std::string ZplFormat::Z64(const QByteArray& bytes) {
  // qCompress puts the length as four bytes before a plain zlib stream.
  // zlib's default level: its best makes a label 5% smaller and takes eight
  // times as long.
  const QByteArray compressed = qCompress(bytes, 6).mid(4);
  const std::string base64 = compressed.toBase64().toStdString();
  char crc[8];
  std::snprintf(crc, sizeof crc, "%04X", static_cast<unsigned>(Crc16(base64)));
  return ":Z64:" + base64 + ":" + crc;
}

QByteArray ZplFormat::Bits(const QImage& image, int* bytesPerRow) {
  // Straight from 32-bit pixels: Qt's conversion to grey goes through its
  // colour-space machinery and took longer than drawing the label.
  const bool direct =
      image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32;
  const QImage rgb = direct ? image : image.convertToFormat(QImage::Format_RGB32);
  const int width = rgb.width();
  const int row = (width + 7) / 8;
  QByteArray bits(static_cast<qsizetype>(row) * rgb.height(), '\0');
  auto* out = reinterpret_cast<unsigned char*>(bits.data());
  for (int y = 0; y < rgb.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
    unsigned char* target = out + static_cast<qsizetype>(y) * row;
    for (int x = 0; x < width; ++x) {
      const QRgb pixel = line[x];
      if (pixel == 0xFFFFFFFFu) continue;
      if (qGray(pixel) < 128)
        target[x >> 3] = static_cast<unsigned char>(target[x >> 3] | (0x80 >> (x & 7)));
    }
  }
  if (bytesPerRow) *bytesPerRow = row;
  return bits;
}

std::string ZplFormat::GraphicField(const QImage& image) {
  int row = 0;
  const QByteArray bits = Bits(image, &row);
  return GraphicField(bits, row);
}

std::string ZplFormat::GraphicField(const QByteArray& bits, int bytesPerRow) {
  const std::string total = std::to_string(bits.size());
  return "^GFA," + total + "," + total + "," + std::to_string(bytesPerRow) + "," + Z64(bits);
}

std::string ZplFormat::Label(const QImage& image, const ZplSettings& settings) {
  std::string zpl = Begin(image.width(), image.height(), settings);
  zpl += "^FO0,0" + GraphicField(image) + "^FS\n";
  zpl += "^XZ\n";
  return zpl;
}

std::string ZplFormat::Begin(int width, int height, const ZplSettings& settings) {
  std::string zpl = "^XA\n";
  if (settings.darkness >= 0 && settings.darkness <= 30) {
    char darkness[8];
    std::snprintf(darkness, sizeof darkness, "~SD%02d\n", settings.darkness);
    zpl += darkness;
  }
  if (settings.mediaType == 'D' || settings.mediaType == 'T')
    zpl += std::string("^MT") + settings.mediaType + "\n";
  if (settings.speed > 0) {
    const std::string s = std::to_string(settings.speed);
    zpl += "^PR" + s + "," + s + "," + s + "\n";
  }
  zpl += "^PW" + std::to_string(width) + "\n";
  zpl += "^LL" + std::to_string(height) + "\n";
  zpl += "^LH" + std::to_string(settings.homeX) + "," + std::to_string(settings.homeY) + "\n";
  return zpl;
}

}  // namespace render
