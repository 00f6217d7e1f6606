/*
 * Checks that the two-letter layer and feature-type codes convert in both directions, and what
 * unknown input turns into.
 */
#include "gis/layer_codes.h"

#include <gtest/gtest.h>

namespace {

TEST(GISLayerCodesTest, LayersBothWays) {
    const char* kCodes[] = {"PO", "HS", "HY", "RD", "RR", "PP"};
    for (int layer = 0; layer < 6; ++layer) {
        SCOPED_TRACE(layer);
        EXPECT_EQ(GISLayerToCode(layer), kCodes[layer]);
        EXPECT_EQ(GISLayerFromCode(kCodes[layer]), layer);
    }
    EXPECT_EQ(GISLayerToCode(-1), "");
    EXPECT_EQ(GISLayerToCode(6), "");
    // Reading is case-sensitive: an empty or lower-case code falls back to layer 0, the same layer
    // that "PO" gives.
    EXPECT_EQ(GISLayerFromCode(""), 0);
    EXPECT_EQ(GISLayerFromCode("hy"), 0);
}

TEST(GISLayerCodesTest, FeatureTypesBothWaysAndAsLayers) {
    struct Case {
        int featureType;
        const char* code;
        int layer;
    };
    const Case kCases[] = {
        {0, "", 0},   {1, "", 0},   {2, "HY", 2}, {3, "HS", 1},
        {4, "RD", 3}, {5, "RR", 4}, {6, "PP", 5}, {7, "", 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.featureType);
        EXPECT_EQ(GISFeatureTypeToCode(c.featureType), c.code);
        // Feature types and layers are numbered differently: type 3 writes "HS", which reads as
        // layer 1. Types that have no code read as layer 0.
        EXPECT_EQ(GISLayerFromCode(GISFeatureTypeToCode(c.featureType)), c.layer);
        if (*c.code) {
            EXPECT_EQ(GISFeatureTypeFromCode(c.code), c.featureType);
        }
    }
    // "PO" names a layer but no feature type, so it reads as feature type 0.
    EXPECT_EQ(GISFeatureTypeFromCode("PO"), 0);
}

}  // namespace
