/*
 * Shared base for the overview cache tests. It reaches the single GUI workspace through the
 * ZuvGuiContext singleton, looks up view records by type and number, and sets object properties
 * directly on the object's property bag.
 */
#pragma once

#include "base/value.h"
#include "timeline/model/object.h"
#include "timeline/model/property_bag.h"
#include "timeline/views/gui_context.h"
#include "timeline/views/overview_cache_repository.h"
#include "timeline/views/workspace.h"

#include <gtest/gtest.h>

#include <string>

namespace urdal::test {

// Every test starts and ends with an empty GUI workspace and no cache repository.
class OverviewCacheFixture : public ::testing::Test {
  protected:
    void SetUp() override { workspace().clear(); }
    void TearDown() override {
        ZuvOVCacheRepository::releaseInstance();
        workspace().clear();
    }

    static ZuvWorkspace& workspace() { return ZuvGuiContext::getInstance()->getWorkspace(); }
    static ZuvWorkspaceView& record(const std::string& type, int number) {
        // operator[] on both levels creates a missing record, so calling record() also makes the
        // view exist.
        return workspace().getViews()[type][number];
    }
    static void setProperty(ZuvObject& object, const std::string& name, const std::string& value) {
        object.getProperties().set(name, ZuvPropertyValue(VwValue(value), false, true, false),
                                   true);
    }
};

}  // namespace urdal::test
