#pragma once

#include <QByteArray>
#include <cstdint>
#include <string>
#include <string_view>

#include "labelrender_export.h"

class QImage;

namespace render {

// What a label printer is told besides the picture. Unset values (-1, or a
// media type of 0) leave the printer's own setting alone.
struct ZplSettings {
  int dpi = 203;
  int darkness = -1;   // 0 to 30 (~SD)
  int speed = -1;      // inches per second (^PR)
  char mediaType = 0;  // 'D' direct thermal, 'T' thermal transfer (^MT)
  int homeX = 0;       // label home in dots (^LH), from the printer's offsets
  int homeY = 0;
};

// ZPL II text for labels drawn as raster: one "^XA ... ^XZ" format per label
// whose picture is one ^GF graphic field in Z64 (zlib, then base64, then the
// CRC of the base64 text). Every ZPL printer prints such a field the same,
// whatever fonts or barcodes it has. The text depends on nothing but its
// inputs, so the same label gives the same bytes on any machine.
class LABELRENDER_EXPORT ZplFormat {
public:
  // CRC-16 with polynomial 0x1021 and initial value 0, as Z64 fields carry.
  static std::uint16_t Crc16(std::string_view text);
  // ":Z64:<base64 of the zlib stream of bytes>:<CRC as four hex digits>".
  static std::string Z64(const QByteArray& bytes);
  // The image's dots as rows of bits, most significant first, 1 for a dot
  // that prints (darker than middle grey), each row padded to whole bytes.
  static QByteArray Bits(const QImage& image, int* bytesPerRow);
  // "^GFA,total,total,row,:Z64:...:crc" for the image.
  static std::string GraphicField(const QImage& image);
  // The same for rows of bits as Bits gives them.
  static std::string GraphicField(const QByteArray& bits, int bytesPerRow);
  // What every format of a label of `width` by `height` dots begins with:
  // ^XA, the settings, ^PW, ^LL and ^LH, each on a line of its own.
  static std::string Begin(int width, int height, const ZplSettings& settings);
  // A whole label: ^XA, settings, ^PW/^LL from the image, the graphic field
  // at the home position, ^XZ; lines end in "\n".
  static std::string Label(const QImage& image, const ZplSettings& settings);
};

}  // namespace render
