#pragma once

#include <ostream>
#include <string>

// Plain geometric values of the GIS database: points, angles, segments and
// axis-aligned bounding boxes.

class GISPoint {
  public:
    GISPoint() = default;
    GISPoint(double x, double y) : x_(x), y_(y) {}
    // The reader hands over the label of a line-string point; a point keeps no label.
    GISPoint(double x, double y, const std::string& /*label*/) : x_(x), y_(y) {}

    double getX() const { return x_; }
    double getY() const { return y_; }

    bool operator==(const GISPoint& other) const { return x_ == other.x_ && y_ == other.y_; }
    // Orders points within each half-plane of x = 0 by y (downwards on the right,
    // upwards on the left); points on the left come first.
    bool operator<(const GISPoint& other) const;
    GISPoint& operator/=(double divisor);

  private:
    double x_ = 0;
    double y_ = 0;
};

GISPoint operator-(const GISPoint& a, const GISPoint& b);
GISPoint operator+(const GISPoint& a, const GISPoint& b);
GISPoint operator*(const GISPoint& a, const GISPoint& b);
GISPoint GISAbsDifference(const GISPoint& a, const GISPoint& b);
GISPoint GISMin(const GISPoint& a, const GISPoint& b);
GISPoint GISMax(const GISPoint& a, const GISPoint& b);
std::ostream& operator<<(std::ostream& stream, const GISPoint& point);

class GISAngle {
  public:
    GISAngle(int degrees, int minutes, double seconds)
        : degrees_(degrees), minutes_(minutes), seconds_(seconds) {}

    double toDegrees() const { return degrees_ + minutes_ / 60 + seconds_ / 3600; }

  private:
    double degrees_;
    double minutes_;
    double seconds_;
};

class GISSegment {
  public:
    GISSegment() = default;
    GISSegment(const GISPoint& first, const GISPoint& second) : first_(first), second_(second) {}

    const GISPoint& getFirst() const { return first_; }
    GISPoint& getFirst() { return first_; }
    const GISPoint& getSecond() const { return second_; }
    GISPoint& getSecond() { return second_; }

    double getLength() const;
    // Turns the segment into its direction vector of length 1, starting at (0, 0).
    void toUnitDirection();

  private:
    GISPoint first_;
    GISPoint second_;
};

std::ostream& operator<<(std::ostream& stream, const GISSegment& segment);

// The empty flag matters only to isValid and extend; everywhere else an empty
// box is the single point (0, 0).
class GISBoundingBox {
  public:
    GISBoundingBox() = default;
    GISBoundingBox(const GISPoint& p, const GISPoint& q)
        : lower_(GISMin(p, q)), upper_(GISMax(p, q)), empty_(0) {}

    bool isValid() const { return !empty_; }
    const GISPoint& getMin() const { return lower_; }
    const GISPoint& getMax() const { return upper_; }
    double getWidth() const { return upper_.getX() - lower_.getX(); }
    double getHeight() const { return upper_.getY() - lower_.getY(); }
    bool isPoint() const { return getWidth() == 0 && getHeight() == 0; }

    bool contains(const GISPoint& point) const;
    // Boxes that only touch intersect.
    bool intersects(const GISBoundingBox& other) const;
    void extend(const GISBoundingBox& other);
    // Doubles the box around its centre.
    void enlarge();

  private:
    GISPoint lower_;
    GISPoint upper_;
    int empty_ = 1;
};
