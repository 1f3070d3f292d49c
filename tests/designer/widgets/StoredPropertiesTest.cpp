#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <memory>

#include "common/xmlbag/CXmlPropertyBag.h"
#include "designer/widgets/SplitBar.h"
#include "designer/widgets/epHeader.h"
#include "designer/widgets/epScrollBar.h"
#include "platform/automation/MemoryPropertyBag.h"
#include "platform/ui/DesignMode.h"

namespace tfcanvas {
namespace {

// The controls a host form keeps the stored properties of.
struct Form {
  Form() {
    window = std::make_unique<QWidget>();
    window->resize(600, 400);
    header = new epHeader(window.get());
    header->resize(380, 40);
    scroll = new epScrollBar(window.get());
    split = new SplitBar(window.get());
    for (ui::StoredProperties* c : Controls())
      c->setChangeSink([this](std::string_view name) { changed.emplace_back(name); });
  }
  std::vector<ui::StoredProperties*> Controls() const { return {header, scroll, split}; }
  void Save(automation::IPropertyBag& bag) {
    for (ui::StoredProperties* c : Controls()) ui::SaveStoredProperties(*c, bag);
  }
  void Load(automation::IPropertyBag& bag) {
    for (ui::StoredProperties* c : Controls()) ui::LoadStoredProperties(*c, bag);
  }

  std::unique_ptr<QWidget> window;
  epHeader* header;
  epScrollBar* scroll;
  SplitBar* split;
  std::vector<std::string> changed;
};

TEST(StoredProperties, RoundTripThroughALayoutBagFile) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::string file = QDir(dir.path()).filePath("form.xml").toStdString();

  Form saved;
  ui::SetDesignMode(saved.window.get(), true);
  saved.header->setHeaderType(THeaderType::htVer);
  saved.scroll->setOrientation(0);
  saved.scroll->setAutoSize(false);
  saved.split->setHorOrVer(true);
  EXPECT_EQ(saved.changed,
            (std::vector<std::string>{"HeaderType", "Orientation", "AutoSize", "HorOrVer"}));
  tallycore::CXmlPropertyBag out;
  saved.Save(out);
  out.SaveToFile(file);

  tallycore::CXmlPropertyBag in;
  in.LoadFromFile(file);
  Form loaded;
  loaded.Load(in);
  EXPECT_EQ(loaded.header->HeaderType(), THeaderType::htVer);
  EXPECT_EQ(loaded.header->size(), QSize(40, 380));
  ui::SetDesignMode(loaded.window.get(), true);
  EXPECT_EQ(loaded.scroll->Orientation(), 0);
  EXPECT_FALSE(loaded.scroll->AutoSize());
  EXPECT_TRUE(loaded.split->HorOrVer());

  // Saving again gives the same document.
  tallycore::CXmlPropertyBag again;
  loaded.Save(again);
  EXPECT_EQ(again.Contents(), out.Contents());
}

TEST(StoredProperties, DefaultsAreLeftOutAndBadValuesLeaveTheProperty) {
  Form fresh;
  automation::MemoryPropertyBag bag;
  fresh.Save(bag);
  EXPECT_TRUE(bag.Names().empty());

  automation::MemoryPropertyBag bad(true);
  bad.Write("HeaderType", "sideways");
  bad.Write("Orientation", "up");
  bad.Write("m_AutoSize", "maybe");
  bad.Write("HorOrVer", "both");
  Form loaded;
  loaded.Load(bad);
  EXPECT_EQ(loaded.header->HeaderType(), THeaderType::htHor);
  EXPECT_TRUE(loaded.scroll->AutoSize());
  EXPECT_FALSE(loaded.split->HorOrVer());
  ui::SetDesignMode(loaded.window.get(), true);
  EXPECT_EQ(loaded.scroll->Orientation(), 1);
}

}  // namespace
}  // namespace tfcanvas
