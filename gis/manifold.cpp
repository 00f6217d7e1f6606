/*
 * Assigns a manifold by copying its container part and then its label.
 */
#include "gis/manifold.h"

GISManifold& GISManifold::operator=(const GISManifold& other) {
    GISContainer::operator=(other);
    label_ = other.label_;
    return *this;
}
