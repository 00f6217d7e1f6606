#pragma once

// Integer pixel geometry of drawn views: the origin is the top-left corner and
// y grows downwards.

// A computed length or coordinate as whole pixels, truncated towards zero.
// Values that no picture holds (not a number, beyond a billion pixels either
// way, as far-away dates at fine units give) are held at the nearest bound, so
// that the conversion to int is always defined.
int GToPixel(double value);

// A position or a size.
class GPoint {
  public:
    GPoint() = default;
    GPoint(int x, int y) : x_(x), y_(y) {}

    int& x() { return x_; }
    int& y() { return y_; }
    int x() const { return x_; }
    int y() const { return y_; }
    void setX(int x) { x_ = x; }
    void setY(int y) { y_ = y; }

    bool operator==(const GPoint& other) const = default;

    // Each product is truncated towards zero.
    void scale(double factor);
    void negate();

  private:
    int x_ = 0;
    int y_ = 0;
};

GPoint operator+(const GPoint& left, const GPoint& right);
GPoint operator-(const GPoint& left, const GPoint& right);

// A rectangle of two corners. Both corners at (0, 0) make the empty rectangle,
// which stands for "no clipping" wherever a clip is expected.
class GRect {
  public:
    GRect() = default;
    GRect(const GPoint& topLeft, const GPoint& bottomRight)
        : topLeft_(topLeft), bottomRight_(bottomRight) {}

    const GPoint& getTopLeft() const { return topLeft_; }
    const GPoint& getBottomRight() const { return bottomRight_; }
    bool isEmpty() const { return topLeft_ == GPoint() && bottomRight_ == GPoint(); }

    bool operator==(const GRect& other) const = default;

  private:
    GPoint topLeft_;
    GPoint bottomRight_;
};
