#pragma once

class GView;

// The width that the view needs for its texts to lie whole in it, at least
// its own width and at most `most` (the device's limit): every name of its
// event items, then every label of its rulers, each ruler being made anew
// from where it lies to the view's right edge, as a view built again at the
// wider width makes it.
int GViewWidthForTexts(GView& view, int most);
