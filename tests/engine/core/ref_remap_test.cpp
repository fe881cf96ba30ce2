// RefRemap: the table a copy remaps its references through, also once it outgrows its reserve.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/ref_remap.h"

namespace {

// Both overrides return a constant, so a thousand of these are alike in content and differ only by
// address, which is what the table is searched by.
class Thing final : public engine::Object {
 public:
  const std::string& Name() const override { return name_; }
  std::string_view TypeName() const override { return "Thing"; }

 private:
  std::string name_ = "thing";
};

TEST(RefRemap, FindsEveryCopyPastItsReserveAndNothingOutsideTheCopy) {
  constexpr size_t kCount = 1000;
  std::vector<std::unique_ptr<Thing>> sources;
  std::vector<std::unique_ptr<Thing>> copies;
  for (size_t i = 0; i < kCount; ++i) {
    sources.push_back(std::make_unique<Thing>());
    copies.push_back(std::make_unique<Thing>());
  }
  // Lives through the whole test but is not added as a source, so looking it up must give null
  // both before and after the table fills.
  Thing outside;
  engine::RefRemap remap;
  EXPECT_EQ(remap.Find(&outside), nullptr) << "an empty table finds nothing";
  // Ten against the thousand adds below, so most entries arrive after the reserve is used up.
  remap.Reserve(10);
  for (size_t i = 0; i < kCount; ++i) remap.Add(sources[i].get(), copies[i].get());
  EXPECT_EQ(remap.Size(), kCount);
  for (size_t i = 0; i < kCount; ++i) ASSERT_EQ(remap.Find(sources[i].get()), copies[i].get()) << i;
  EXPECT_EQ(remap.Find(&outside), nullptr);
  EXPECT_EQ(remap.Find(nullptr), nullptr);

  // Adding a source again replaces its copy.
  remap.Add(sources[7].get(), &outside);
  // An unchanged size shows the second Add overwrote the entry instead of leaving two for one
  // source.
  EXPECT_EQ(remap.Size(), kCount);
  EXPECT_EQ(remap.Find(sources[7].get()), &outside);
}

}  // namespace
