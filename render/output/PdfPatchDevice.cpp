#include "render/output/PdfPatchDevice.h"

#include <QChar>
#include <QString>
#include <algorithm>
#include <cstdio>
#include <string_view>

namespace render {
namespace {

const QByteArray kBox = "/MediaBox [";
// How Qt's writer starts a text map object's stream, and the map itself.
const QByteArray kMapHead = "<< /Length ";
const QByteArray kMapStart = "/CIDInit /ProcSet findresource begin";
const QByteArray kMapEnd = "endcmap";
const QByteArray kXref = "\nxref\n";
const QByteArray kStartXref = "startxref\n";
// Enough to hold back a marker cut between two writes.
constexpr qsizetype kHoldBack = 64;

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The value of a token "<XXXX>" (four hex digits), or -1.
int Code(std::string_view token) {
  if (token.size() != 6 || token.front() != '<' || token.back() != '>') return -1;
  int code = 0;
  for (char c : token.substr(1, 4)) {
    const int v = HexValue(c);
    if (v < 0) return -1;
    code = code * 16 + v;
  }
  return code;
}

QByteArray Token(int code) {
  char text[16];
  std::snprintf(text, sizeof text, "<%04X>", static_cast<unsigned>(code) & 0xFFFFu);
  return QByteArray(text, 6);
}

// A number as short as it goes: 112.5, not 112.500000.
QByteArray Short(double value) {
  QByteArray text = QByteArray::number(value, 'f', 4);
  while (text.endsWith('0')) text.chop(1);
  if (text.endsWith('.')) text.chop(1);
  return text == "-0" ? QByteArray("0") : text;
}

std::vector<std::string_view> Tokens(std::string_view line) {
  std::vector<std::string_view> tokens;
  std::size_t at = 0;
  while (at < line.size()) {
    if (line[at] == ' ' || line[at] == '[' || line[at] == ']') {
      ++at;
      continue;
    }
    const std::size_t end = line.find_first_of(" []", at);
    tokens.push_back(line.substr(at, end == std::string_view::npos ? line.size() - at : end - at));
    at = end == std::string_view::npos ? line.size() : end;
  }
  return tokens;
}

}  // namespace

PdfPatchDevice::PdfPatchDevice(QIODevice& target, QSizeF pagePoints)
    : target_(target), page_(pagePoints) {}

PdfPatchDevice::~PdfPatchDevice() = default;

char16_t PdfPatchDevice::Extracted(char16_t code) {
  // CJK Radicals Supplement and Kangxi Radicals.
  if (code < 0x2E80 || code > 0x2FDF) return code;
  const QString ideograph = QChar(code).decomposition();
  if (ideograph.size() != 1) return code;
  return ideograph.at(0).unicode();
}

QByteArray PdfPatchDevice::MendTextMap(QByteArrayView map) {
  // Lines "<glyph> <char>" within bfchar, "<first> <last> [<char> ...]" or
  // "<first> <last> <char>" (counting up from the character) within bfrange.
  enum class Section { None, Char, Range } section = Section::None;
  QByteArray out;
  out.reserve(map.size());
  const std::string_view all(map.data(), static_cast<std::size_t>(map.size()));
  for (std::size_t at = 0; at < all.size();) {
    std::size_t end = all.find('\n', at);
    end = end == std::string_view::npos ? all.size() : end + 1;
    const std::string_view whole = all.substr(at, end - at);
    const std::string_view line = whole.substr(0, whole.find('\n'));
    at = end;
    QByteArray mended(whole.data(), static_cast<qsizetype>(whole.size()));
    if (line.ends_with("beginbfchar")) {
      section = Section::Char;
    } else if (line.ends_with("beginbfrange")) {
      section = Section::Range;
    } else if (line.starts_with("end")) {
      section = Section::None;
    } else if (section != Section::None) {
      const std::vector<std::string_view> tokens = Tokens(line);
      const bool array = line.find('[') != std::string_view::npos;
      const int first = tokens.size() >= 2 ? Code(tokens[0]) : -1;
      const int last = tokens.size() >= 2 ? Code(tokens[1]) : -1;
      if (section == Section::Range && !array && tokens.size() == 3 && first >= 0 &&
          last >= first && Code(tokens[2]) >= 0) {
        // A run of characters that holds a radical becomes a list.
        const int base = Code(tokens[2]);
        bool changes = false;
        for (int i = 0; i <= last - first; ++i)
          changes = changes || Extracted(static_cast<char16_t>(base + i)) != base + i;
        if (changes) {
          mended = Token(first) + " " + Token(last) + " [";
          for (int i = 0; i <= last - first; ++i)
            mended += (i ? " " : "") + Token(Extracted(static_cast<char16_t>(base + i)));
          mended += "]" + QByteArray(whole.substr(line.size()).data(),
                                     static_cast<qsizetype>(whole.size() - line.size()));
        }
      } else {
        // Characters are mended in place: the same four digits.
        const std::size_t from = section == Section::Char ? 1 : 2;
        for (std::size_t t = from; t < tokens.size(); ++t) {
          const int code = Code(tokens[t]);
          if (code < 0) continue;
          const char16_t target = Extracted(static_cast<char16_t>(code));
          if (target != code)
            mended.replace(static_cast<qsizetype>(tokens[t].data() - line.data()), 6,
                           Token(target));
        }
      }
    }
    out += mended;
  }
  return out;
}

qint64 PdfPatchDevice::writeData(const char* data, qint64 size) {
  if (!ok_) return -1;
  pending_.append(data, static_cast<qsizetype>(size));
  original_ += size;
  Patch(false);
  // Pass on what nothing can change any more: all but a marker that may be
  // cut, and nothing from what waits for its end.
  const qsizetype safe = std::min(pending_.size() - kHoldBack, held_);
  if (safe > 0) Pass(safe);
  return ok_ ? size : -1;
}

void PdfPatchDevice::Patch(bool atEnd) {
  held_ = pending_.size();
  for (;;) {
    const qsizetype box = pending_.indexOf(kBox, patched_);
    const qsizetype map = pending_.indexOf(kMapHead, patched_);
    // The cross-reference table needs mending only when a map changed size.
    const qsizetype xref = shifts_.empty() ? -1 : pending_.indexOf(kXref, patched_);
    qsizetype next = pending_.size();
    for (qsizetype at : {box, map, xref})
      if (at >= 0) next = std::min(next, at);
    if (next == pending_.size()) return;
    // What is not whole yet waits, and holds back what follows it.
    if (next == box) {
      if (!PatchBox(box)) {
        held_ = box;
        return;
      }
    } else if (next == map) {
      if (!PatchMap(map)) {
        held_ = map;
        return;
      }
    } else {
      if (atEnd)
        PatchXref(xref + 1);
      else
        held_ = xref;
      return;
    }
  }
}

bool PdfPatchDevice::PatchBox(qsizetype box) {
  const qsizetype open = box + kBox.size();
  const qsizetype close = pending_.indexOf(']', open);
  if (close < 0) return false;
  const QList<QByteArray> numbers = pending_.mid(open, close - open).simplified().split(' ');
  bool ok = numbers.size() == 4;
  const double top = ok ? numbers[3].toDouble(&ok) : 0;
  // The writer draws from the top of its rounded box down.
  if (ok && page_.width() > 0 && page_.height() > 0) {
    QByteArray exact =
        "0 " + Short(top - page_.height()) + " " + Short(page_.width()) + " " + Short(top);
    if (exact.size() <= close - open) {
      exact.append(QByteArray(close - open - exact.size(), ' '));
      pending_.replace(open, close - open, exact);
    }
  }
  patched_ = close + 1;
  return true;
}

bool PdfPatchDevice::PatchMap(qsizetype head) {
  // "<< /Length N >>\nstream\n" and the map's N bytes.
  const qsizetype digits = head + kMapHead.size();
  const qsizetype headEnd = pending_.indexOf("stream\n", digits);
  if (headEnd < 0) {
    if (pending_.size() - digits < 32) return false;
    patched_ = digits;  // another object
    return true;
  }
  const qsizetype start = headEnd + 7;
  if (pending_.size() - start < kMapStart.size()) return false;
  bool ok = false;
  const qsizetype length =
      pending_.mid(digits, headEnd - digits).split(' ').value(0).toLongLong(&ok);
  if (!ok || !pending_.mid(start, kMapStart.size()).startsWith(kMapStart) ||
      pending_.mid(digits, headEnd - digits) != QByteArray::number(length) + " >>\n") {
    patched_ = digits;  // another stream
    return true;
  }
  if (pending_.size() - start < length) return false;
  const QByteArray mended = MendTextMap(QByteArrayView(pending_).sliced(start, length));
  const qsizetype oldEnd = start + length;
  const qint64 originalEnd = original_ - pending_.size() + oldEnd;
  const QByteArray object = kMapHead + QByteArray::number(mended.size()) + " >>\nstream\n" + mended;
  pending_.replace(head, oldEnd - head, object);
  const qint64 delta = object.size() - (oldEnd - head);
  patched_ = head + object.size();
  if (delta != 0) {
    // Offsets past the map move; the table of them is mended at the end.
    shifts_.push_back({originalEnd, (shifts_.empty() ? 0 : shifts_.back().second) + delta});
    Pass(patched_);
  }
  return true;
}

qint64 PdfPatchDevice::Moved(qint64 offset) const {
  qint64 delta = 0;
  for (const auto& [at, total] : shifts_)
    if (offset >= at) delta = total;
  return offset + delta;
}

void PdfPatchDevice::PatchXref(qsizetype table) {
  const qint64 originalTable = original_ - pending_.size() + table;
  // "xref\n", then sections "FIRST COUNT\n" of 20-byte entries
  // "OOOOOOOOOO GGGGG n \n", then "trailer".
  qsizetype at = pending_.indexOf('\n', table) + 1;
  while (at > 0 && at < pending_.size() && !pending_.mid(at).startsWith("trailer")) {
    const qsizetype lineEnd = pending_.indexOf('\n', at);
    if (lineEnd < 0) return;
    const QList<QByteArray> section = pending_.mid(at, lineEnd - at).simplified().split(' ');
    const qsizetype count = section.value(1).toLongLong();
    at = lineEnd + 1;
    for (qsizetype i = 0; i < count && at + 20 <= pending_.size(); ++i, at += 20) {
      if (pending_.at(at + 17) != 'n') continue;
      bool ok = false;
      const qint64 offset = pending_.mid(at, 10).toLongLong(&ok);
      if (!ok) continue;
      char text[32];
      const int written =
          std::snprintf(text, sizeof text, "%010lld", static_cast<long long>(Moved(offset)));
      if (written == 10) pending_.replace(at, 10, QByteArray(text, 10));
    }
  }
  const qsizetype start = pending_.indexOf(kStartXref, at);
  if (start < 0) return;
  const qsizetype number = start + kStartXref.size();
  qsizetype end = number;
  while (end < pending_.size() && pending_.at(end) >= '0' && pending_.at(end) <= '9') ++end;
  if (pending_.mid(number, end - number).toLongLong() == originalTable)
    pending_.replace(number, end - number, QByteArray::number(Moved(originalTable)));
  patched_ = pending_.size();
}

void PdfPatchDevice::Pass(qsizetype bytes) {
  if (target_.write(pending_.constData(), bytes) != bytes) ok_ = false;
  pending_.remove(0, bytes);
  patched_ = std::max<qsizetype>(0, patched_ - bytes);
}

void PdfPatchDevice::close() {
  if (isOpen()) {
    Patch(true);
    if (ok_ && !pending_.isEmpty()) Pass(pending_.size());
  }
  QIODevice::close();
}

}  // namespace render
