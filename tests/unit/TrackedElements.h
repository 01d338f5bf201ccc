#pragma once

#include <gtest/gtest.h>

#include <vector>

// An element that records its life, so that sizing and freeing can be
// checked for building and destroying each element exactly once.
class Tracked {
public:
    inline static std::vector<int> destroyed;
    inline static int built = 0;

    Tracked() : id(built++) {}
    virtual ~Tracked() { destroyed.push_back(id); }
    int id;
};

// Every test starts with no element built or destroyed.
class TrackedElements : public ::testing::Test {
protected:
    void SetUp() override {
        Tracked::destroyed.clear();
        Tracked::built = 0;
    }
};
