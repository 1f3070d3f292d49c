// Internal header: not installed.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace tfcanvas {

// Heap bytes a text holds beside the string object itself: none while it
// fits the string's own buffer.
inline std::size_t HeapBytesOf(const std::string& text) {
  const void* data = text.data();
  const void* self = &text;
  const void* end = reinterpret_cast<const char*>(&text) + sizeof(text);
  const bool inside = !std::less<const void*>()(data, self) && std::less<const void*>()(data, end);
  return inside ? 0 : text.capacity() + 1;
}

}  // namespace tfcanvas
