#pragma once

// One modified flag for the containers that a database saves with itself; the
// owning database asks them whether anything changed since the last save.
class ZuvModifiable {
  public:
    void setModified() { modified_ = 1; }
    void clearModified() { modified_ = 0; }
    bool isModified() const { return modified_ != 0; }

  private:
    int modified_ = 0;
};
