#pragma once

#include <memory>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "designer/model/CEntityLabel.h"

namespace lumerak {

// JSON that is well-formed but not of the label's shape: a key of the wrong
// type, a number out of range, a key that the shape does not have.
// It carries the number of the error it stands for: 13 for a value of the
// wrong type, 6 for a number out of range, 5 for a key the shape lacks, or
// the number of the runtime's refusal.
class LabelJsonError : public std::runtime_error {
public:
  explicit LabelJsonError(const std::string& what, long number = 13)
      : std::runtime_error(what), number_(number) {}
  long Number() const { return number_; }

private:
  long number_;
};

// The label in the tool's JSON shape; every key is always present:
// {"BillWidth", "BillHeight", "ColScales": [text], "RowScales": [text],
//  "BillElements": [{"Name", "TypeCode", "Value", "DataSource", "Left", "Top",
//  "Width", "Height", "Align", "Border", "TabIndex", "FontName", "FontSize",
//  "FontBold", "FontItalic", "FontColor", "BackColor"}]}
// Keys come in the order above.
nlohmann::ordered_json LabelToJson(tfcanvas::CEntityLabel& label);

// A new label from JSON of that shape. An absent key means what it means in a
// layout file: BackColor white, the font 宋体, 9 points, regular, every other
// value 0 or empty.
// LabelJsonError names the offending key ("BillElements[2].Left").
std::shared_ptr<tfcanvas::CEntityLabel> LabelFromJson(const nlohmann::json& json);

}  // namespace lumerak
