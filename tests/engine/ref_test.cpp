/*
 * Checks reference counting with an object that reports its own destruction. The counter belongs
 * to the test, so it can still be read once the object is gone.
 */
#include <gtest/gtest.h>

#include "engine/core/Ref.h"

namespace {

struct Counted : vl::Ref {
    explicit Counted(int* deaths) : deaths_(deaths) {}
    ~Counted() override { ++*deaths_; }
    int* deaths_;
};

TEST(Ref, PoolReleasesAutoreleasedObjectsAtDrain) {
    int deaths = 0;
    auto* kept = vl::make<Counted>(&deaths);
    vl::make<Counted>(&deaths);
    // This extra reference carries the object through the drain, while the other one has only the
    // pool's and dies there.
    kept->retain();
    vl::ReleasePool::getInstance().drain();
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(kept->getReferenceCount(), 1);
    kept->release();
    EXPECT_EQ(deaths, 2);
}

TEST(Ref, RefPtrRetainsAndSurvivesSelfAssignment) {
    int deaths = 0;
    vl::RefPtr<Counted> a = vl::make<Counted>(&deaths);
    vl::ReleasePool::getInstance().drain();
    EXPECT_EQ(a->getReferenceCount(), 1);
    vl::RefPtr<Counted> b = a;
    EXPECT_EQ(a->getReferenceCount(), 2);
    b = a.get();
    EXPECT_EQ(a->getReferenceCount(), 2);
    b.reset();
    a = nullptr;
    EXPECT_EQ(deaths, 1);
}

}  // namespace
