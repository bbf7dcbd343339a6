// Tests of conv.dat.elements: what it keeps, when it matches conv.dat, how a failure to write
// it leaves the old one, and the age classes of the elements.
#include "track/conv_dat_elements.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "tests/support/full_disk.h"
#include "tests/support/temp_folder.h"

namespace velmora {

namespace {

TrackElements Elements() {
  TrackElements elements;
  elements.satellite = "ISS (ZARYA)";
  elements.catalogNumber = 25544;
  elements.epochMjd = 56093.347339618056;
  elements.epochUtc = "2012-06-15T08:20:10.143Z";
  elements.perigeeKm = 401.25;
  elements.setText =
      "ISS (ZARYA)\n"
      "1 25544U 98067A   12167.34733962  .00012456  00000-0  21568-3 0  9990\n"
      "2 25544  51.6418 290.4471 0009748  52.4473  54.5497 15.55510218777612\n";
  return elements;
}

// Sets the modification time of a file, to the nanosecond.
void SetModified(const std::string& path, long seconds, long nanoseconds) {
  const timespec times[2] = {{seconds, nanoseconds}, {seconds, nanoseconds}};
  ASSERT_EQ(0, ::utimensat(AT_FDCWD, path.c_str(), times, 0));
}

class ConvDatElementsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_.Write("conv.dat", "a track\r\n");
    SetModified(folder_.File("conv.dat"), 1339748410, 123456789);
  }
  TempFolder folder_;
};

TEST_F(ConvDatElementsTest, WrittenAfterConvDatItMatchesItWithEveryValueKept) {
  TrackElements elements = Elements();
  elements.satellite = "ISS\r\n(ZARYA)";  // a name from a message may hold anything
  std::string error;
  ASSERT_TRUE(WriteConvDatElements(folder_.Path(), elements, error)) << error;
  const std::string text = folder_.Read("conv.dat.elements");
  EXPECT_NE(std::string::npos,
            text.find("\nconv_dat_size=9\nconv_dat_mtime_ns=1339748410123456789\n"));
  EXPECT_EQ("\nset:\n" + elements.setText + "\n", text.substr(text.find("\nset:\n")));

  const std::optional<TrackElements> read = MatchingConvDatElements(folder_.Path());
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(
      "ISS?"
      "?(ZARYA)",
      read->satellite);
  EXPECT_EQ(25544, read->catalogNumber);
  EXPECT_EQ(elements.epochMjd, read->epochMjd);
  EXPECT_EQ(elements.epochUtc, read->epochUtc);
  EXPECT_EQ(elements.perigeeKm, read->perigeeKm);
  EXPECT_EQ(elements.setText, read->setText);
}

TEST_F(ConvDatElementsTest, AnyOtherConvDatOrAFaultyFileMatchesNothing) {
  std::string error;
  ASSERT_TRUE(WriteConvDatElements(folder_.Path(), Elements(), error)) << error;
  const std::string written = folder_.Read("conv.dat.elements");
  ASSERT_TRUE(MatchingConvDatElements(folder_.Path()).has_value());

  SetModified(folder_.File("conv.dat"), 1339748410, 123456788);  // the same size, another time
  EXPECT_FALSE(MatchingConvDatElements(folder_.Path()).has_value());
  folder_.Write("conv.dat", "a track!\r\n");  // another size at the written time
  SetModified(folder_.File("conv.dat"), 1339748410, 123456789);
  EXPECT_FALSE(MatchingConvDatElements(folder_.Path()).has_value());

  folder_.Write("conv.dat", "a track\r\n");
  SetModified(folder_.File("conv.dat"), 1339748410, 123456789);
  ASSERT_TRUE(MatchingConvDatElements(folder_.Path()).has_value());
  for (const std::string& faulty : {written.substr(0, written.find("set:")), std::string(),
                                    "catalog_number=x" + written.substr(written.find('\n'))}) {
    folder_.Write("conv.dat.elements", faulty);
    EXPECT_FALSE(MatchingConvDatElements(folder_.Path()).has_value()) << faulty;
  }
  std::filesystem::remove(folder_.File("conv.dat.elements"));
  std::filesystem::create_directory(folder_.File("conv.dat.elements"));
  EXPECT_FALSE(MatchingConvDatElements(folder_.Path()).has_value());
  EXPECT_FALSE(RemoveConvDatElements(folder_.Path(), error));
  EXPECT_FALSE(error.empty());
}

TEST_F(ConvDatElementsTest, AFailedWriteLeavesTheOldFileAndRemovalIsQuiet) {
  std::string error;
  ASSERT_TRUE(WriteConvDatElements(folder_.Path(), Elements(), error)) << error;
  const std::string old = folder_.Read("conv.dat.elements");
  FullDiskFileLayer fullDisk("conv.dat.elements", 10);
  TrackElements other = Elements();
  other.catalogNumber = 1;
  EXPECT_FALSE(WriteConvDatElements(ProgramFolder(folder_.Path(), fullDisk), other, error));
  EXPECT_EQ("нет места на диске", error);
  EXPECT_EQ(old, folder_.Read("conv.dat.elements"));

  std::filesystem::remove(folder_.File("conv.dat"));
  error.clear();
  EXPECT_FALSE(WriteConvDatElements(folder_.Path(), Elements(), error));
  EXPECT_FALSE(error.empty());

  EXPECT_TRUE(RemoveConvDatElements(folder_.Path(), error));
  EXPECT_FALSE(folder_.Exists("conv.dat.elements"));
  EXPECT_TRUE(RemoveConvDatElements(folder_.Path(), error));
}

TEST(ElementsAgeTest, OldByThePerigeeOutOfDateBeyondAMonthEitherWay) {
  const struct {
    double perigeeKm;
    double ageDays;
    ElementsAge age;
  } cases[] = {
      {400, 3, ElementsAge::kCurrent},       {400, 3.01, ElementsAge::kOld},
      {400, -3.5, ElementsAge::kOld},        {1999, 10, ElementsAge::kOld},
      {2000, 10, ElementsAge::kCurrent},     {35786, 14, ElementsAge::kCurrent},
      {35786, 14.5, ElementsAge::kOld},      {35786, 30, ElementsAge::kOld},
      {400, 30.01, ElementsAge::kOutOfDate}, {35786, -31, ElementsAge::kOutOfDate},
  };
  for (const auto& c : cases) {
    TrackElements elements = Elements();
    elements.perigeeKm = c.perigeeKm;
    EXPECT_EQ(c.age, ElementsAgeClass(elements, c.ageDays)) << c.perigeeKm << " " << c.ageDays;
  }
  EXPECT_DOUBLE_EQ(1.5, ElementsAgeDays(Elements(), Elements().epochMjd + 1.5));
}

}  // namespace

}  // namespace velmora
