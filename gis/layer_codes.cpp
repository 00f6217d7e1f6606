/*
 * Maps numeric layers and feature types to and from two-letter codes by a linear search of two
 * fixed tables. A code can stand for different numbers in the two tables: HS is layer 1 but
 * feature type 3.
 */
#include "gis/layer_codes.h"

#include <algorithm>
#include <iterator>

namespace {

struct CodeEntry {
    int value;
    const char* code;
};

constexpr CodeEntry kLayerCodes[] = {
    {0, "PO"}, {1, "HS"}, {2, "HY"}, {3, "RD"}, {4, "RR"}, {5, "PP"},
};

constexpr CodeEntry kFeatureTypeCodes[] = {
    {2, "HY"}, {3, "HS"}, {4, "RD"}, {5, "RR"}, {6, "PP"},
};

template <size_t N>
std::string codeOf(const CodeEntry (&table)[N], int value) {
    const auto found =
        std::find_if(std::begin(table), std::end(table),
                     [value](const CodeEntry& entry) { return entry.value == value; });
    // A value with no row gives the empty string.
    return found == std::end(table) ? std::string() : found->code;
}

template <size_t N>
int valueOf(const CodeEntry (&table)[N], const std::string& code) {
    const auto found = std::find_if(std::begin(table), std::end(table),
                                    [&code](const CodeEntry& entry) { return entry.code == code; });
    // An unknown code gives 0, which in the layer table is also the value of PO.
    return found == std::end(table) ? 0 : found->value;
}

}  // namespace

std::string GISLayerToCode(int layer) { return codeOf(kLayerCodes, layer); }

int GISLayerFromCode(const std::string& code) { return valueOf(kLayerCodes, code); }

std::string GISFeatureTypeToCode(int featureType) { return codeOf(kFeatureTypeCodes, featureType); }

int GISFeatureTypeFromCode(const std::string& code) { return valueOf(kFeatureTypeCodes, code); }
