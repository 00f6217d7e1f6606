#pragma once

#include <string>

// The two-letter codes of the "fc" attribute. Codes are compared exactly; an
// unknown layer has the empty code and an unknown code reads as layer 0.
std::string GISLayerToCode(int layer);
int GISLayerFromCode(const std::string& code);

// The codes of the feature types of logical locations; an unknown code reads as 0.
std::string GISFeatureTypeToCode(int featureType);
int GISFeatureTypeFromCode(const std::string& code);
