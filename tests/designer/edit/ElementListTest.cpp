// Elements that leave the label and come back through undo (a delete
// undone, an insert redone) take their old places in the label's keyed
// collection: the same index and the same key, so that the collection and
// the saved file are as they were.
#include <gtest/gtest.h>

#include <QUndoStack>
#include <string>
#include <utility>
#include <vector>

#include "common/xmlbag/CXmlPropertyBag.h"
#include "designer/edit/EditModel.h"
#include "designer/model/CEntityLabel.h"

namespace {

using tfcanvas::CEntityElement;
using tfcanvas::CEntityElementPtr;
using tfcanvas::CEntityLabel;
using tfcanvas::CEntityLabelPtr;

std::string Saved(const CEntityLabelPtr& label) {
  tallycore::CXmlPropertyBag bag;
  bag.WriteProperty("Label", automation::Variant(label));
  return bag.Contents();
}

CEntityElementPtr MakeElement(const std::string& name) {
  auto e = std::make_shared<CEntityElement>();
  e->setName(name);
  e->setTypeCode(tfcanvas::betLabel);
  e->setValue("text of " + name);
  e->SetBound(15, 15, 600, 300);
  return e;
}

// Key and element of every entry, in order.
using Entries = std::vector<std::pair<std::string, const CEntityElement*>>;
Entries EntriesOf(const CEntityLabelPtr& label) {
  Entries entries;
  const automation::CollectionPtr elements = label->BillElements();
  for (std::int32_t i = 1; i <= elements->Count(); ++i)
    entries.emplace_back(elements->KeyAt(i), label->BillElement(i).get());
  return entries;
}

class ElementListTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Keys as a host gives them, one entry without.
    const char* keys[] = {"first", "", "Third", "fourth", "fifth"};
    for (int i = 0; i < 5; ++i) {
      const auto e = MakeElement("e" + std::to_string(i + 1));
      label_->BillElements()->Add(
          automation::Variant(e),
          *keys[i] ? automation::Variant(std::string(keys[i])) : automation::Variant::Missing());
    }
    model_.setLabel(label_);
  }
  CEntityElementPtr at(std::int32_t i) { return label_->BillElement(i); }

  CEntityLabelPtr label_ = std::make_shared<CEntityLabel>();
  tfcanvas::EditModel model_;
};

TEST_F(ElementListTest, AnUndoneDeleteGivesBackIndicesAndKeys) {
  const std::vector<std::vector<std::int32_t>> deletes = {{3}, {1}, {5}, {2, 4}, {1, 2, 3, 4, 5}};
  QUndoStack* stack = model_.UndoStack();
  for (const auto& indices : deletes) {
    SCOPED_TRACE(::testing::PrintToString(indices));
    const Entries e0 = EntriesOf(label_);
    const std::string b0 = Saved(label_);
    std::vector<CEntityElementPtr> gone;
    for (std::int32_t i : indices) gone.push_back(at(i));
    model_.RemoveElements(gone, "delete");
    const Entries e1 = EntriesOf(label_);
    const std::string b1 = Saved(label_);
    ASSERT_EQ(e1.size(), e0.size() - indices.size());
    for (int round = 0; round < 2; ++round) {
      stack->undo();
      EXPECT_EQ(EntriesOf(label_), e0);
      EXPECT_EQ(Saved(label_), b0);
      stack->redo();
      EXPECT_EQ(EntriesOf(label_), e1);
      EXPECT_EQ(Saved(label_), b1);
    }
    stack->undo();
    // The keys still find their elements.
    EXPECT_EQ(label_->BillElements()->Item(automation::Variant(std::string("third"))).ToObject(),
              std::static_pointer_cast<automation::Object>(at(3)));
  }
}

TEST_F(ElementListTest, ARedoneInsertTakesItsIndexAndTheStepsAroundItKeepTheirKeys) {
  const Entries e0 = EntriesOf(label_);
  model_.InsertElement(MakeElement("new"), 2, "create");
  const Entries e1 = EntriesOf(label_);
  ASSERT_EQ(e1.at(1).second->Name(), "new");
  model_.RemoveElements({at(3)}, "delete");  // "" moved to 3 by the insert
  model_.RemoveElements({at(1)}, "delete");
  QUndoStack* stack = model_.UndoStack();
  stack->undo();
  stack->undo();
  EXPECT_EQ(EntriesOf(label_), e1);
  stack->undo();
  EXPECT_EQ(EntriesOf(label_), e0);
  stack->redo();
  EXPECT_EQ(EntriesOf(label_), e1);
}

// A host that took the key meanwhile keeps it; the element comes back to
// its place without one, and nothing raises.
TEST_F(ElementListTest, AKeyTakenMeanwhileIsNotGivenTwice) {
  const CEntityElementPtr third = at(3);
  model_.RemoveElements({third}, "delete");
  const auto other = MakeElement("other");
  label_->BillElements()->Add(automation::Variant(other),
                              automation::Variant(std::string("THIRD")));
  model_.UndoStack()->undo();
  EXPECT_EQ(at(3), third);
  EXPECT_EQ(label_->BillElements()->KeyAt(3), "");
  EXPECT_EQ(label_->BillElements()->KeyAt(6), "THIRD");
  model_.UndoStack()->redo();
  EXPECT_EQ(label_->BillElements()->Count(), 5);
}

}  // namespace
