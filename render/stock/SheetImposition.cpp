#include "render/stock/SheetImposition.h"

#include "render/RenderError.h"

namespace render {

SheetImposition::SheetImposition(Stock stock, int startAt, int copies)
    : stock_(std::move(stock)), startAt_(startAt), copies_(copies) {
  const int positions = stock_.LabelsPerPage();
  if (startAt < 1 || startAt > positions)
    throw RenderError("--start-at " + std::to_string(startAt) + " is not a position of " +
                      stock_.Name() + ", which has " +
                      (positions == 1 ? std::string("one label a page")
                                      : "positions 1-" + std::to_string(positions)));
  if (copies < 1 || copies > MaxCopies)
    throw RenderError("--copies " + std::to_string(copies) + " must be from 1 to " +
                      std::to_string(MaxCopies));
}

SheetImposition::Place SheetImposition::PlaceOf(std::size_t index) const {
  const auto positions = static_cast<std::size_t>(stock_.LabelsPerPage());
  const std::size_t slot = index + static_cast<std::size_t>(startAt_ - 1);
  Place place;
  place.page = slot / positions;
  place.position = static_cast<int>(slot % positions);
  place.label = stock_.LabelRect(place.position);
  return place;
}

std::size_t SheetImposition::PageCount(std::size_t records) const {
  if (records == 0) return 0;
  return PlaceOf(records * static_cast<std::size_t>(copies_) - 1).page + 1;
}

}  // namespace render
