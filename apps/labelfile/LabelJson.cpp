#include "apps/labelfile/LabelJson.h"

#include <cmath>
#include <limits>

#include "designer/model/CStrings.h"
#include "platform/automation/Currency.h"
#include "platform/automation/Error.h"
#include "platform/automation/Font.h"

namespace lumerak {

namespace {

using nlohmann::json;
using nlohmann::ordered_json;
using tfcanvas::CEntityElement;
using tfcanvas::CStrings;

// What a layout file without "BackColor" gives an element.
constexpr std::int32_t kFileBackColor = 0xFFFFFF;

ordered_json ScalesToJson(CStrings& scales) {
  ordered_json list = ordered_json::array();
  for (std::int32_t i = 0; i < scales.Count(); ++i) list.push_back(scales.Item(i));
  return list;
}

ordered_json FontSizeToJson(automation::Currency size) {
  // Whole sizes print as integers (9, not 9.0); others as their decimal.
  if (size.scaled % automation::Currency::Scale == 0)
    return size.scaled / automation::Currency::Scale;
  return size.toDouble();
}

ordered_json ElementToJson(CEntityElement& element) {
  const automation::FontPtr font = element.Font();
  return ordered_json{
      {"Name", element.Name()},
      {"TypeCode", static_cast<std::int32_t>(element.TypeCode())},
      {"Value", element.value()},
      {"DataSource", element.DataSource()},
      {"Left", element.Left()},
      {"Top", element.Top()},
      {"Width", element.Width()},
      {"Height", element.Height()},
      {"Align", element.Align()},
      {"Border", element.Border()},
      {"TabIndex", element.TabIndex()},
      {"FontName", font->Name()},
      {"FontSize", FontSizeToJson(font->Size())},
      {"FontBold", font->Bold()},
      {"FontItalic", font->Italic()},
      {"FontColor", element.FontColor()},
      {"BackColor", element.BackColor()},
  };
}

// Reads the keys of one JSON object, each checked for its type; `where` names
// the object in messages ("BillElements[3]").
class Reader {
public:
  Reader(const json& object, std::string where) : object_(object), where_(std::move(where)) {
    if (!object_.is_object())
      Fail(where_.empty() ? "the label must be a JSON object" : "expected an object");
  }

  // Rejects keys outside `known`, so a misspelt key does not go unnoticed.
  void OnlyKeys(std::initializer_list<const char*> known) const {
    for (auto it = object_.begin(); it != object_.end(); ++it) {
      bool ok = false;
      for (const char* k : known) ok = ok || it.key() == k;
      if (!ok)
        throw LabelJsonError(Name(it.key()) + ": unknown key",
                             automation::err::InvalidProcedureCall);
    }
  }

  const json* Find(const char* key) const {
    auto it = object_.find(key);
    return it == object_.end() ? nullptr : &*it;
  }

  void Int(const char* key, std::int64_t low, std::int64_t high, auto&& store) const {
    const json* v = Find(key);
    if (!v) return;
    if (!v->is_number_integer()) Fail(key, "expected an integer");
    // Unsigned values above the signed range come out negative here; the
    // range check below then refuses them.
    const std::int64_t n =
        v->is_number_unsigned() && v->get<std::uint64_t>() > std::uint64_t(INT64_MAX)
            ? std::numeric_limits<std::int64_t>::min()
            : v->get<std::int64_t>();
    if (n < low || n > high)
      Fail(key, "out of range (" + std::to_string(low) + " to " + std::to_string(high) + ")",
           automation::err::Overflow);
    store(n);
  }

  void Int32(const char* key, auto&& store) const {
    Int(key, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max(),
        [&](std::int64_t n) { store(static_cast<std::int32_t>(n)); });
  }

  void Text(const char* key, auto&& store) const {
    const json* v = Find(key);
    if (!v) return;
    if (!v->is_string()) Fail(key, "expected a text");
    store(v->get<std::string>());
  }

  void Bool(const char* key, auto&& store) const {
    const json* v = Find(key);
    if (!v) return;
    if (!v->is_boolean()) Fail(key, "expected true or false");
    store(v->get<bool>());
  }

  void Number(const char* key, auto&& store) const {
    const json* v = Find(key);
    if (!v) return;
    if (!v->is_number()) Fail(key, "expected a number");
    store(v->get<double>());
  }

  void TextList(const char* key, CStrings& into) const {
    const json* v = Find(key);
    if (!v) return;
    if (!v->is_array()) Fail(key, "expected a list of texts");
    for (std::size_t i = 0; i < v->size(); ++i) {
      if (!(*v)[i].is_string())
        throw LabelJsonError(Name(key) + "[" + std::to_string(i) + "]: expected a text");
      into.Add((*v)[i].get<std::string>());
    }
  }

  std::string Name(const std::string& key) const {
    return where_.empty() ? key : where_ + "." + key;
  }
  [[noreturn]] void Fail(const char* key, const std::string& why,
                         long number = automation::err::TypeMismatch) const {
    throw LabelJsonError(Name(key) + ": " + why, number);
  }
  [[noreturn]] void Fail(const std::string& why) const {
    throw LabelJsonError(where_.empty() ? why : where_ + ": " + why);
  }

private:
  const json& object_;
  std::string where_;
};

// Runs a setter of the runtime that may refuse its value (a font size out of
// range, an empty font name), naming the key in the message.
template <class F>
void Apply(const Reader& reader, const char* key, F&& set) {
  try {
    set();
  } catch (const automation::Error& e) {
    reader.Fail(key, e.Description(), e.Number());
  }
}

std::shared_ptr<CEntityElement> ElementFromJson(const json& object, const std::string& where) {
  const Reader r(object, where);
  r.OnlyKeys({"Name", "TypeCode", "Value", "DataSource", "Left", "Top", "Width", "Height", "Align",
              "Border", "TabIndex", "FontName", "FontSize", "FontBold", "FontItalic", "FontColor",
              "BackColor"});
  auto e = std::make_shared<CEntityElement>();
  // An absent key means what it means in a layout file: a new element's
  // background (black) differs from the file's default, white.
  e->setBackColor(kFileBackColor);
  r.Text("Name", [&](std::string v) { e->setName(v); });
  r.Int32("TypeCode",
          [&](std::int32_t v) { e->setTypeCode(static_cast<tfcanvas::EnumBillElementType>(v)); });
  r.Text("Value", [&](std::string v) { e->setValue(v); });
  r.Text("DataSource", [&](std::string v) { e->setDataSource(v); });
  r.Int32("Left", [&](std::int32_t v) { e->setLeft(v); });
  r.Int32("Top", [&](std::int32_t v) { e->setTop(v); });
  r.Int32("Width", [&](std::int32_t v) { e->setWidth(v); });
  r.Int32("Height", [&](std::int32_t v) { e->setHeight(v); });
  r.Int32("Align", [&](std::int32_t v) { e->setAlign(v); });
  r.Int("Border", 0, 255, [&](std::int64_t v) { e->setBorder(static_cast<std::uint8_t>(v)); });
  r.Int32("TabIndex", [&](std::int32_t v) { e->setTabIndex(v); });
  // The font starts as the platform default (宋体, 9 points, regular).
  const automation::FontPtr font = e->Font();
  r.Text("FontName", [&](std::string v) { Apply(r, "FontName", [&] { font->setName(v); }); });
  r.Number("FontSize", [&](double v) {
    Apply(r, "FontSize", [&] { font->setSize(automation::Currency::fromDouble(v)); });
  });
  r.Bool("FontBold", [&](bool v) { font->setBold(v); });
  r.Bool("FontItalic", [&](bool v) { font->setItalic(v); });
  r.Int32("FontColor", [&](std::int32_t v) { e->setFontColor(v); });
  r.Int32("BackColor", [&](std::int32_t v) { e->setBackColor(v); });
  return e;
}

}  // namespace

nlohmann::ordered_json LabelToJson(tfcanvas::CEntityLabel& label) {
  ordered_json elements = ordered_json::array();
  const automation::CollectionPtr items = label.BillElements();
  for (std::int32_t i = 1; i <= items->Count(); ++i)
    elements.push_back(ElementToJson(*label.BillElement(i)));
  ordered_json out = ordered_json::object();
  out["BillWidth"] = label.BillWidth();
  out["BillHeight"] = label.BillHeight();
  out["ColScales"] = ScalesToJson(*label.ColScales());
  out["RowScales"] = ScalesToJson(*label.RowScales());
  out["BillElements"] = std::move(elements);
  return out;
}

std::shared_ptr<tfcanvas::CEntityLabel> LabelFromJson(const nlohmann::json& object) {
  const Reader r(object, "");
  r.OnlyKeys({"BillWidth", "BillHeight", "ColScales", "RowScales", "BillElements"});
  auto label = std::make_shared<tfcanvas::CEntityLabel>();
  r.Int32("BillWidth", [&](std::int32_t v) { label->setBillWidth(v); });
  r.Int32("BillHeight", [&](std::int32_t v) { label->setBillHeight(v); });
  Apply(r, "ColScales", [&] { r.TextList("ColScales", *label->ColScales()); });
  Apply(r, "RowScales", [&] { r.TextList("RowScales", *label->RowScales()); });
  if (const json* list = r.Find("BillElements")) {
    if (!list->is_array()) r.Fail("BillElements", "expected a list of elements");
    for (std::size_t i = 0; i < list->size(); ++i) {
      auto element = ElementFromJson((*list)[i], "BillElements[" + std::to_string(i) + "]");
      label->BillElements()->Add(automation::Variant(element));
    }
  }
  return label;
}

}  // namespace lumerak
