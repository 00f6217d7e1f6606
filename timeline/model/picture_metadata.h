#pragma once

#include "base/value.h"

#include <map>
#include <string>

// Tag values of a picture, by tag name. Implementations are values: never
// deleted through this interface.
class ZuvPictureMetadata {
  public:
    virtual const VwValue& getValue(const std::string& name) const = 0;
    virtual void setValue(const std::string& name, const VwValue& value) = 0;

  protected:
    ZuvPictureMetadata() = default;
    ZuvPictureMetadata(const ZuvPictureMetadata&) = default;
    ZuvPictureMetadata& operator=(const ZuvPictureMetadata&) = default;
    ~ZuvPictureMetadata() = default;
};

// The EXIF tags of the first image directory of a JPEG file, read once when
// the reader is built. A file that cannot be opened, is not a JPEG file or
// whose directory is damaged gives the values read before the damage.
class ZuvExifReader final : public ZuvPictureMetadata {
  public:
    explicit ZuvExifReader(const std::string& path);

    // The value stored under the name, or an empty value.
    const VwValue& getValue(const std::string& name) const override;
    void setValue(const std::string& name, const VwValue& value) override;

    const std::string& getPath() const { return path; }
    const std::map<std::string, VwValue>& getValues() const { return values; }

  private:
    std::string path;
    std::map<std::string, VwValue> values;
};
