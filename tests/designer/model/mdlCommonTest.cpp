#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "designer/model/CStrings.h"
#include "designer/model/mdlCommon.h"
#include "platform/automation/Error.h"
#include "platform/system/CodePage.h"
#include "platform/system/FileAccess.h"
#include "platform/system/FileSystemOps.h"

namespace fs = std::filesystem;
using automation::Currency;
using automation::Variant;
using lumerak::LoadLabelFile;
using lumerak::SaveLabelFile;
using tfcanvas::CEntityElement;
using tfcanvas::CEntityLabel;

namespace {

std::string Fixture(const std::string& name) {
  return std::string(LDS_TEST_DATA_DIR) + "/layouts/" + name;
}

class LabelFileTest : public ::testing::Test {
protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("labelhost-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_))
      names.push_back(e.path().filename().string());
    return names;
  }

  fs::path dir_;
};

std::shared_ptr<CEntityLabel> WorkedExample() {
  auto label = std::make_shared<CEntityLabel>();
  label->setBillWidth(300);
  label->setBillHeight(150);
  label->ColScales()->AddItems("-1,54,109");
  label->RowScales()->AddItems("-1,22");
  auto e = std::make_shared<CEntityElement>();
  e->setName("制表元素_1");
  e->setTypeCode(tfcanvas::betLabel);
  e->setValue("数量");
  e->SetBound(150, 150, 1500, 345);
  e->setBorder(1);
  e->setFontColor(0);
  e->setBackColor(16777215);
  label->BillElements()->Add(Variant(e));
  return label;
}

// A label that uses every stored property, with texts that test the file's
// escaping and code page.
std::shared_ptr<CEntityLabel> RichLabel() {
  auto label = WorkedExample();
  auto e = std::make_shared<CEntityElement>();
  e->setName("条码_們");
  e->setTypeCode(tfcanvas::betBarcode);
  e->setValue("<b>007</b> & ]]> 00123");
  e->setDataSource("ItemCode");
  e->SetBound(-15, 0, 0, 3000);
  e->setAlign(2);
  e->setBorder(2);
  e->setTabIndex(7);
  e->Font()->setName("黑体");
  e->Font()->setSize(Currency::fromString("10.5"));
  e->Font()->setBold(true);
  e->Font()->setItalic(true);
  e->setFontColor(255);
  e->setBackColor(static_cast<std::int32_t>(0x8000000F));
  label->BillElements()->Add(Variant(e));
  label->BillElements()->Add(Variant(std::make_shared<CEntityElement>()));
  return label;
}

void ExpectSameLabel(CEntityLabel& a, CEntityLabel& b) {
  EXPECT_EQ(a.BillWidth(), b.BillWidth());
  EXPECT_EQ(a.BillHeight(), b.BillHeight());
  EXPECT_EQ(a.ColScales()->Items(), b.ColScales()->Items());
  EXPECT_EQ(a.RowScales()->Items(), b.RowScales()->Items());
  ASSERT_EQ(a.BillElements()->Count(), b.BillElements()->Count());
  for (std::int32_t i = 1; i <= a.BillElements()->Count(); ++i) {
    SCOPED_TRACE("element " + std::to_string(i));
    auto x = a.BillElement(i);
    auto y = b.BillElement(i);
    EXPECT_EQ(x->Name(), y->Name());
    EXPECT_EQ(x->TypeCode(), y->TypeCode());
    EXPECT_EQ(x->value(), y->value());
    EXPECT_EQ(x->DataSource(), y->DataSource());
    EXPECT_EQ(x->Left(), y->Left());
    EXPECT_EQ(x->Top(), y->Top());
    EXPECT_EQ(x->Width(), y->Width());
    EXPECT_EQ(x->Height(), y->Height());
    EXPECT_EQ(x->Align(), y->Align());
    EXPECT_EQ(x->Border(), y->Border());
    EXPECT_EQ(x->TabIndex(), y->TabIndex());
    EXPECT_EQ(x->Font()->Name(), y->Font()->Name());
    EXPECT_EQ(x->Font()->Size(), y->Font()->Size());
    EXPECT_EQ(x->Font()->Bold(), y->Font()->Bold());
    EXPECT_EQ(x->Font()->Italic(), y->Font()->Italic());
    EXPECT_EQ(x->FontColor(), y->FontColor());
    EXPECT_EQ(x->BackColor(), y->BackColor());
  }
}

long ErrorNumberOf(auto&& call) {
  try {
    call();
  } catch (const automation::Error& e) {
    return e.Number();
  }
  return 0;
}

}  // namespace

TEST_F(LabelFileTest, WorkedExampleWritesExactlyTheKnownDocumentAndReadsBack) {
  auto label = WorkedExample();
  SaveLabelFile(label, Path("label.xml"));
  const std::string written = sys::FileAccess::ReadWholeFile(Path("label.xml"));
  EXPECT_EQ(sys::CodePage::FromGbk(written),
            sys::CodePage::FromGbk(sys::FileAccess::ReadWholeFile(Fixture("worked-example.xml"))));
  EXPECT_EQ(written, sys::FileAccess::ReadWholeFile(Fixture("worked-example.xml")));

  auto loaded = LoadLabelFile(Path("label.xml"));
  ASSERT_NE(loaded, nullptr);
  ExpectSameLabel(*label, *loaded);
  EXPECT_EQ(loaded->BillElement(1)->Font()->Name(), "宋体");
  EXPECT_EQ(loaded->BillElement(1)->BackColor(), 16777215);
}

TEST_F(LabelFileTest, SaveLoadSaveGivesTheSameBytes) {
  auto label = RichLabel();
  SaveLabelFile(label, Path("a.xml"));
  auto loaded = LoadLabelFile(Path("a.xml"));
  ASSERT_NE(loaded, nullptr);
  ExpectSameLabel(*label, *loaded);
  SaveLabelFile(loaded, Path("b.xml"));
  EXPECT_EQ(sys::FileAccess::ReadWholeFile(Path("a.xml")),
            sys::FileAccess::ReadWholeFile(Path("b.xml")));
}

TEST_F(LabelFileTest, LoadFailuresCarryTheirErrorNumbers) {
  struct Case {
    std::string path;
    long number;
  };
  const Case cases[] = {
      {Path("missing.xml"), 53},
      {Fixture("not-well-formed.xml"), -2147221503},
      {Fixture("no-property-bag.xml"), -2147221503},
      {Fixture("unregistered-class.xml"), automation::err::InvalidClassString},
      {Fixture("bad-gbk.xml"), automation::err::InvalidProcedureCall},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ErrorNumberOf([&] { LoadLabelFile(c.path); }), c.number) << c.path;
}

TEST_F(LabelFileTest, NotWellFormedNamesTheParsersReason) {
  try {
    LoadLabelFile(Fixture("not-well-formed.xml"));
    FAIL() << "no error";
  } catch (const automation::Error& e) {
    EXPECT_FALSE(e.Description().empty());
  }
}

TEST_F(LabelFileTest, DocumentWithoutLabelFirstGivesNoLabel) {
  EXPECT_EQ(LoadLabelFile(Fixture("no-label.xml")), nullptr);
}

// The reader takes each key as the next sibling of the last one found, so a
// file whose keys stand in another order than they are written loads without
// error, each key out of order taking its default: here BillWidth (asked
// first, but second in the file), and everything after it, since the cursor
// stays on BillHeight, whose next sibling is BillWidth again.
TEST_F(LabelFileTest, KeysOutOfWritingOrderTakeTheirDefaults) {
  const std::string path = Path("reordered.xml");
  sys::FileAccess::WriteFileAtomic(
      path,
      "<?xml version=\"1.0\" encoding=\"GB2312\"?>\r\n<PropertyBag><CEntityLabel "
      "progid=\"tfcanvas.CEntityLabel\">"
      "<BillHeight>150</BillHeight><BillWidth>300</BillWidth>"
      "<ColScales progid=\"tfcanvas.CStrings\"><Count>1</Count><Item0>-1</Item0></ColScales>"
      "<BillElementsCount>1</BillElementsCount>"
      "<BillElements1 progid=\"tfcanvas.CEntityElement\"><Name>a</Name></BillElements1>"
      "</CEntityLabel></PropertyBag>");
  auto label = LoadLabelFile(path);
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->BillWidth(), 0);
  EXPECT_EQ(label->BillHeight(), 150);
  EXPECT_EQ(label->ColScales()->Count(), 0);
  EXPECT_EQ(label->BillElements()->Count(), 0);
}

TEST_F(LabelFileTest, ElementOfAnUnknownClassIsLeftOut) {
  auto label = LoadLabelFile(Fixture("unregistered-element.xml"));
  ASSERT_NE(label, nullptr);
  ASSERT_EQ(label->BillElements()->Count(), 2);
  EXPECT_EQ(label->BillElement(1)->Name(), "a");
  EXPECT_EQ(label->BillElement(2)->Name(), "c");
}

// Entries are found as a reader of every key up to the count would find
// them (any letter case; after 65536 absent ones in a row none), however far
// the stored count reaches.
TEST_F(LabelFileTest, ElementEntriesAreFoundWhateverCountTheFileClaims) {
  auto element = [](const std::string& key, const std::string& name) {
    return "<" + key + " progid=\"tfcanvas.CEntityElement\"><Name>" + name + "</Name></" + key +
           ">";
  };
  const std::string path = Path("claims.xml");
  sys::FileAccess::WriteFileAtomic(
      path,
      "<?xml version=\"1.0\" encoding=\"GB2312\"?>\r\n<PropertyBag><CEntityLabel "
      "progid=\"tfcanvas.CEntityLabel\">"
      "<BillElementsCount>2147483647</BillElementsCount>" +
          element("BillElements1", "a") + element("BILLELEMENTS3", "c") +
          element("BillElements65540", "far") + "</CEntityLabel></PropertyBag>");
  auto label = LoadLabelFile(path);
  ASSERT_NE(label, nullptr);
  ASSERT_EQ(label->BillElements()->Count(), 2);
  EXPECT_EQ(label->BillElement(2)->Name(), "c");

  // A gap within the count does not pull in the entry after it: count 2
  // with entries 1 and 3 is one element.
  sys::FileAccess::WriteFileAtomic(
      path,
      "<?xml version=\"1.0\" encoding=\"GB2312\"?>\r\n<PropertyBag><CEntityLabel "
      "progid=\"tfcanvas.CEntityLabel\"><BillElementsCount>2</BillElementsCount>" +
          element("BillElements1", "a") + element("BillElements3", "c") +
          "</CEntityLabel></PropertyBag>");
  label = LoadLabelFile(path);
  ASSERT_NE(label, nullptr);
  ASSERT_EQ(label->BillElements()->Count(), 1);
  EXPECT_EQ(label->BillElement(1)->Name(), "a");
}

// Every error of a load names the file and places a fault by the file's own
// bytes (GBK, shorter than the text it decodes to), never past its end.
TEST_F(LabelFileTest, LoadErrorsNameTheFileAndTheByteOfTheFault) {
  const std::string decl = "<?xml version=\"1.0\" encoding=\"GB2312\"?>\r\n";
  const std::string gbk = "\xCA\xFD\xC1\xBF";  // 数量
  struct Case {
    std::string bytes;
    long number;
    std::string atFault;  // what the file holds at the byte named; empty: no byte named
  };
  const Case cases[] = {
      {decl + "<PropertyBag><A>" + gbk + "</A><B x=1/></PropertyBag>", -2147221503, "1/>"},
      {decl + "<PropertyBag><A>" + gbk + "</A></PropertyBag><Second/>", -2147221503, "<Second/>"},
      {decl + "<PropertyBag><A>" + gbk + "&#1;</A></PropertyBag>", -2147221503, "&#1;"},
      {decl + "<PropertyBag><A>" + gbk + "\x01</A></PropertyBag>", -2147221503, "\x01"},
      {decl + "<PropertyBag><A>\xCA\xFD", -2147221503,
       "\xCA\xFD"},  // cut short: the last character
      {decl + "<PropertyBag><A>\x81\x20</A></PropertyBag>", 5, ""},
      {decl + "<PropertyBag><CEntityLabel progid=\"No.Such\"/></PropertyBag>", -2147221005, ""},
  };
  const std::string path = Path("faulty.xml");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    sys::FileAccess::WriteFileAtomic(path, c.bytes);
    try {
      LoadLabelFile(path);
      ADD_FAILURE() << "no error";
    } catch (const automation::Error& e) {
      EXPECT_EQ(e.Number(), c.number) << e.Description();
      EXPECT_NE(e.Description().find(path), std::string::npos) << e.Description();
      if (c.atFault.empty()) continue;
      const std::size_t at = e.Description().find("(byte ");
      ASSERT_NE(at, std::string::npos) << e.Description();
      const std::size_t byte = std::stoul(e.Description().substr(at + 6));
      ASSERT_LT(byte, c.bytes.size());
      EXPECT_EQ(c.bytes.substr(byte, c.atFault.size()), c.atFault) << e.Description();
    }
  }
}

// Text the code page cannot hold is named by its key, and nothing is written.
TEST_F(LabelFileTest, AnUnencodableTextNamesItsKey) {
  auto label = WorkedExample();
  label->BillElement(1)->setValue("ok\xF0\x9F\x98\x80");
  const std::string path = Path("smile.xml");
  try {
    SaveLabelFile(label, path);
    ADD_FAILURE() << "no error";
  } catch (const automation::Error& e) {
    EXPECT_EQ(e.Number(), 5);
    EXPECT_NE(e.Description().find("\"CEntityLabel/BillElements1/Value\""), std::string::npos)
        << e.Description();
    EXPECT_NE(e.Description().find(path), std::string::npos) << e.Description();
  }
  EXPECT_TRUE(Entries().empty());
}

TEST_F(LabelFileTest, FailedSaveKeepsTheOldFileWhole) {
  const std::string target = Path("label.xml");
  SaveLabelFile(WorkedExample(), target);
  const std::string before = sys::FileAccess::ReadWholeFile(target);

  // The disk fills up half way through the new content.
  {
    sys::FileSystemOps ops = sys::FileSystemOps::System();
    ops.write = [](int, const void*, std::size_t count) -> ssize_t {
      if (count > 100) return 100;
      errno = ENOSPC;
      return -1;
    };
    sys::FileSystemOps::Scoped scoped(ops);
    EXPECT_NE(ErrorNumberOf([&] { SaveLabelFile(RichLabel(), target); }), 0);
  }
  EXPECT_EQ(sys::FileAccess::ReadWholeFile(target), before);

  // The rename over the old file fails.
  {
    sys::FileSystemOps ops = sys::FileSystemOps::System();
    ops.rename = [](const char*, const char*) {
      errno = EACCES;
      return -1;
    };
    sys::FileSystemOps::Scoped scoped(ops);
    EXPECT_EQ(ErrorNumberOf([&] { SaveLabelFile(RichLabel(), target); }),
              automation::err::PathFileAccess);
  }
  EXPECT_EQ(sys::FileAccess::ReadWholeFile(target), before);

  // A text that the code page cannot hold.
  auto label = WorkedExample();
  label->BillElement(1)->setValue("数量 😀");
  EXPECT_EQ(ErrorNumberOf([&] { SaveLabelFile(label, target); }),
            automation::err::InvalidProcedureCall);
  EXPECT_EQ(sys::FileAccess::ReadWholeFile(target), before);

  EXPECT_EQ(Entries(), std::vector<std::string>{"label.xml"}) << "no temporary file is left behind";
}

// A file with a second hard link is saved in place. A save killed half-way
// through that leaves the file neither old nor new on both links; the next
// open or save of the file says so and puts the old content back.
TEST_F(LabelFileTest, AKilledInPlaceSaveIsRestoredAndReportedByTheNextOpenOrSave) {
  const std::string target = Path("label.xml");
  for (const bool open : {true, false}) {
    SaveLabelFile(WorkedExample(), target);
    fs::remove(Path("link.xml"));
    fs::create_hard_link(target, Path("link.xml"));
    const std::string before = sys::FileAccess::ReadWholeFile(target);
    const pid_t child = ::fork();
    if (child == 0) {
      sys::FileSystemOps ops = sys::FileSystemOps::System();
      auto written = std::make_shared<int>(-1);
      ops.open = [real = ops.open, written, target](const char* p, int flags, mode_t mode) {
        const int fd = real(p, flags, mode);
        if (p == target && (flags & O_ACCMODE) == O_WRONLY) *written = fd;
        return fd;
      };
      ops.write = [real = ops.write, written](int fd, const void* buf, std::size_t n) -> ssize_t {
        if (fd != *written) return real(fd, buf, n);
        real(fd, buf, n / 2);
        ::raise(SIGKILL);
        return -1;
      };
      sys::FileSystemOps::Scoped scope(ops);
      SaveLabelFile(RichLabel(), target);
      ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_NE(sys::FileAccess::ReadWholeFile(Path("link.xml")), before) << "the save was cut off";

    std::string message;
    try {
      if (open)
        LoadLabelFile(target);
      else
        SaveLabelFile(RichLabel(), target);
    } catch (const automation::Error& e) {
      message = std::to_string(e.Number()) + " " + e.Description();
    }
    EXPECT_NE(message.find("75 Path/File access error: " + target + " (an earlier save"),
              std::string::npos)
        << message;
    EXPECT_EQ(sys::FileAccess::ReadWholeFile(target), before);
    EXPECT_EQ(sys::FileAccess::ReadWholeFile(Path("link.xml")), before);
    EXPECT_EQ(LoadLabelFile(target)->BillWidth(), 300);
    EXPECT_EQ(Entries().size(), 2u) << "no backup is left";
  }
}

TEST_F(LabelFileTest, SaveIntoMissingFolderFailsAndNoLabelIsRefused) {
  EXPECT_EQ(ErrorNumberOf([&] { SaveLabelFile(WorkedExample(), Path("no/such/label.xml")); }),
            automation::err::PathFileAccess);
  EXPECT_EQ(ErrorNumberOf([&] { SaveLabelFile(nullptr, Path("x.xml")); }),
            automation::err::ObjectRequired);
  EXPECT_TRUE(Entries().empty());
}
